#pragma once
#include <QDBusConnection>
#include <QString>

// Names on a D-Bus bus, for the probes that tell which desktop runs.
namespace BusNames {

enum class Presence {
    Owned,
    NotOwned,
    // The bus did not answer in time: the name may be owned all the same.
    Unanswered,
};

// Whether the name has an owner: one short question to the bus daemon. A bus
// that is not connected does not offer the name; one that does not answer
// within a few milliseconds leaves it unanswered, so that the GUI thread is
// never kept, and is not asked again for a moment.
Presence presence(const QDBusConnection &bus, const QString &name);
// Only an answered "owned" counts.
bool hasOwner(const QDBusConnection &bus, const QString &name);

} // namespace BusNames

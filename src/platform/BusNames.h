#pragma once
#include <QDBusConnection>
#include <QString>

// Names on a D-Bus bus, for the probes that tell which desktop runs.
namespace BusNames {

// Whether the name has an owner: one short question to the bus daemon. A bus
// that is not connected or does not answer within a few milliseconds is
// taken as not offering the name, so that the GUI thread is never kept; one
// that left a question unanswered is not asked again for a moment.
bool hasOwner(const QDBusConnection &bus, const QString &name);

} // namespace BusNames

#include "BusNames.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QHash>

namespace BusNames {

namespace {

constexpr int answerTimeoutMs = 40;
// How long a bus that left a question unanswered is taken as silent.
constexpr qint64 silenceMs = 2000;

// The buses (by connection name) that lately left a question unanswered: the
// probes of the several desktops would otherwise each wait out their time.
QHash<QString, QElapsedTimer> &silentBuses()
{
    static QHash<QString, QElapsedTimer> buses;
    return buses;
}

} // namespace

Presence presence(const QDBusConnection &bus, const QString &name)
{
    if (!bus.isConnected())
        return Presence::NotOwned;
    const QDBusMessage question =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
        << name;
    const auto silent = silentBuses().constFind(bus.name());
    if (silent != silentBuses().cend() && silent->elapsed() < silenceMs)
        return Presence::Unanswered;
    const QDBusMessage reply = bus.call(question, QDBus::Block, answerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage && QDBusError(reply).type() == QDBusError::NoReply) {
        silentBuses()[bus.name()].start();
        return Presence::Unanswered;
    }
    silentBuses().remove(bus.name());
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   && reply.arguments().constFirst().toBool()
               ? Presence::Owned
               : Presence::NotOwned;
}

bool hasOwner(const QDBusConnection &bus, const QString &name)
{
    return presence(bus, name) == Presence::Owned;
}

} // namespace BusNames

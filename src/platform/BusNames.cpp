#include "BusNames.h"

#include <QDBusMessage>

namespace BusNames {

namespace {

constexpr int answerTimeoutMs = 40;

} // namespace

bool hasOwner(const QDBusConnection &bus, const QString &name)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage question =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
        << name;
    const QDBusMessage reply = bus.call(question, QDBus::Block, answerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().constFirst().toBool();
}

} // namespace BusNames

#include "SwayWindowSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray magic = QByteArrayLiteral("i3-ipc");
constexpr int headerSize = 6 + 4 + 4;
// Far above any real tree; a length beyond it means the framing is lost.
constexpr quint32 maximumPayload = 64 * 1024 * 1024;

constexpr quint32 subscribeType = 2;
constexpr quint32 getTreeType = 4;
constexpr quint32 eventBit = 0x80000000u;
constexpr quint32 windowEventType = eventBit | 3;

// How long a question waits for the first tree when nothing is cached yet.
constexpr int firstTreeWaitMs = 25;
constexpr int retryIntervalMs = 500;

// Whether a unix socket at path takes a connection now, without waiting.
bool accepts(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// The windows below a node, depth first, tiled before floating ones.
void collectWindows(const QJsonObject &node, QVector<WindowSystem::WindowId> &windows,
                    QHash<WindowSystem::WindowId, quint32> &processes, WindowSystem::WindowId &focused)
{
    const auto id = WindowSystem::WindowId(node.value(QLatin1String("id")).toDouble());
    if (node.contains(QLatin1String("shell")) && id != 0) {
        windows.append(id);
        processes.insert(id, quint32(qMax(0.0, node.value(QLatin1String("pid")).toDouble())));
        if (node.value(QLatin1String("focused")).toBool())
            focused = id;
    }
    for (const char *list : {"nodes", "floating_nodes"}) {
        const QJsonArray children = node.value(QLatin1String(list)).toArray();
        for (const QJsonValue &child : children)
            collectWindows(child.toObject(), windows, processes, focused);
    }
}

} // namespace

SwayWindowSystem::SwayWindowSystem(const QString &socketPath, QObject *parent)
    : WindowSystem(parent)
    , configuredPath(socketPath.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : socketPath)
{
    retryTimer.setInterval(retryIntervalMs);
    connect(&retryTimer, &QTimer::timeout, this, &SwayWindowSystem::connectToCompositor);
}

SwayWindowSystem::~SwayWindowSystem()
{
    if (socket)
        socket->disconnect(this);
}

bool SwayWindowSystem::available()
{
    return accepts(qEnvironmentVariable("SWAYSOCK"));
}

WindowSystem::WindowId SwayWindowSystem::activeWindow()
{
    ensureTree();
    return active;
}

quint32 SwayWindowSystem::windowProcessId(WindowId window)
{
    ensureTree();
    return processes.value(window);
}

QVector<WindowSystem::WindowId> SwayWindowSystem::descendants(WindowId)
{
    return {};
}

QVector<WindowSystem::WindowId> SwayWindowSystem::topLevelWindows()
{
    ensureTree();
    return windows;
}

void SwayWindowSystem::close()
{
    closed = true;
    retryTimer.stop();
    if (socket) {
        // A connection that ends while its messages are read ends inside the
        // socket's own signal.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }
    windows.clear();
    processes.clear();
    active = 0;
    haveTree = false;
}

void SwayWindowSystem::startWatching()
{
    if (watching)
        return;
    watching = true;
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        connectToCompositor();
}

void SwayWindowSystem::stopWatching()
{
    watching = false;
    retryTimer.stop();
}

bool SwayWindowSystem::ensureTree()
{
    if (haveTree)
        return true;
    if (!socket || socket->state() == QLocalSocket::UnconnectedState)
        connectToCompositor();
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return false;
    // Nothing cached yet: a short wait for the tree, asked for on connecting
    // or now again after a reply that could not be read.
    if (!treePending)
        requestTree();
    QDeadlineTimer deadline(firstTreeWaitMs);
    while (!haveTree && socket && socket->state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        if (!socket->waitForReadyRead(int(deadline.remainingTime())))
            break;
        readMessages();
    }
    return haveTree;
}

QStringList SwayWindowSystem::socketsToTry() const
{
    if (configuredPath.isEmpty())
        return {};
    // A restarted compositor listens on a socket of a new name in the same
    // folder, "sway-ipc.<user id>.<process id>.sock": the newest of the same
    // user's come after the one named.
    QStringList paths{configuredPath};
    const QFileInfo configured(configuredPath);
    static const QRegularExpression named(QStringLiteral("^sway-ipc\\.(\\d+)\\.\\d+\\.sock$"));
    const QRegularExpressionMatch match = named.match(configured.fileName());
    const uint user = match.hasMatch() ? match.captured(1).toUInt() : uint(::getuid());
    const QFileInfoList found =
        configured.dir().entryInfoList({QStringLiteral("sway-ipc.%1.*.sock").arg(user)}, QDir::System, QDir::Time);
    for (const QFileInfo &candidate : found) {
        if (candidate.filePath() != configuredPath && candidate.ownerId() == user)
            paths.append(candidate.filePath());
    }
    return paths;
}

void SwayWindowSystem::connectToCompositor()
{
    if (socket && socket->state() != QLocalSocket::UnconnectedState)
        return;
    if (configuredPath.isEmpty()) {
        logOnce(QStringLiteral("no socket"), QStringLiteral("SwayWindowSystem: SWAYSOCK is not set"));
        return;
    }
    if (closed)
        return;
    if (!socket) {
        socket = new QLocalSocket(this);
        connect(socket, &QLocalSocket::readyRead, this, &SwayWindowSystem::readMessages);
        connect(socket, &QLocalSocket::disconnected, this, &SwayWindowSystem::onDisconnected);
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, this, &SwayWindowSystem::close);
    }
    buffer.clear();
    const QStringList paths = socketsToTry();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        // A local socket connects at once or not at all.
        socket->connectToServer(path);
        if (socket->state() == QLocalSocket::ConnectedState || socket->waitForConnected(firstTreeWaitMs)) {
            connectedPath = path;
            onConnected();
            return;
        }
        socket->abort();
    }
    if (watching && !retryTimer.isActive())
        retryTimer.start();
}

void SwayWindowSystem::onConnected()
{
    retryTimer.stop();
    if (wasConnected) {
        qDebug().noquote() << "SwayWindowSystem: connected again through" << connectedPath;
        announceNextTree = true;
    }
    wasConnected = true;
    treePending = false;
    treeStale = false;
    send(subscribeType, QByteArrayLiteral("[\"window\"]"));
    requestTree();
}

void SwayWindowSystem::onDisconnected()
{
    // Unknown until the compositor answers again.
    windows.clear();
    processes.clear();
    active = 0;
    haveTree = false;
    treePending = false;
    buffer.clear();
    qWarning().noquote() << "SwayWindowSystem: lost the connection to" << connectedPath;
    if (watching)
        retryTimer.start();
}

void SwayWindowSystem::dropConnection()
{
    // disconnected follows, which empties the cache and tries again.
    if (socket)
        socket->abort();
}

void SwayWindowSystem::send(quint32 type, const QByteArray &payload)
{
    QByteArray message = magic;
    message.resize(headerSize);
    qToLittleEndian(quint32(payload.size()), message.data() + 6);
    qToLittleEndian(type, message.data() + 10);
    socket->write(message + payload);
}

void SwayWindowSystem::requestTree()
{
    if (treePending) {
        treeStale = true;
        return;
    }
    treePending = true;
    send(getTreeType, QByteArray());
}

void SwayWindowSystem::readMessages()
{
    if (!socket)
        return;
    buffer.append(socket->readAll());
    while (buffer.size() >= headerSize) {
        if (!buffer.startsWith(magic)) {
            logOnce(QStringLiteral("framing"),
                    QStringLiteral("SwayWindowSystem: a message without the header, reconnecting"));
            buffer.clear();
            dropConnection();
            return;
        }
        const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 6);
        const quint32 type = qFromLittleEndian<quint32>(buffer.constData() + 10);
        if (length > maximumPayload) {
            logOnce(QStringLiteral("length"),
                    QStringLiteral("SwayWindowSystem: a message of %1 bytes, reconnecting").arg(length));
            buffer.clear();
            dropConnection();
            return;
        }
        if (quint32(buffer.size() - headerSize) < length)
            return;
        const QByteArray payload = buffer.mid(headerSize, int(length));
        buffer.remove(0, headerSize + int(length));
        handleMessage(type, payload);
        // A handler may have ended the connection.
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            return;
    }
}

void SwayWindowSystem::handleMessage(quint32 type, const QByteArray &payload)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logOnce(
            QStringLiteral("json %1").arg(type),
            QStringLiteral("SwayWindowSystem: ignored a message of type %1 that is no JSON object").arg(type, 0, 16));
        if (type == getTreeType && treePending) {
            treePending = false;
            if (treeStale) {
                treeStale = false;
                requestTree();
            }
        }
        return;
    }
    const QJsonObject object = document.object();
    switch (type) {
    case subscribeType:
        if (!object.value(QLatin1String("success")).toBool())
            logOnce(QStringLiteral("subscribe"),
                    QStringLiteral("SwayWindowSystem: the compositor refused the window events"));
        break;
    case getTreeType:
        treePending = false;
        readTree(object);
        if (treeStale) {
            treeStale = false;
            requestTree();
        }
        break;
    case windowEventType:
        readWindowEvent(object);
        break;
    default:
        logOnce(QStringLiteral("type %1").arg(type),
                QStringLiteral("SwayWindowSystem: ignored a message of unexpected type %1").arg(type, 0, 16));
        break;
    }
}

void SwayWindowSystem::readTree(const QJsonObject &root)
{
    QVector<WindowId> list;
    QHash<WindowId, quint32> owners;
    WindowId focused = 0;
    collectWindows(root, list, owners, focused);
    windows = list;
    processes = owners;
    const bool first = !haveTree;
    haveTree = true;
    // The first tree only tells what is there; one after a lost connection
    // announces its focus, which may have moved meanwhile.
    if (first && !announceNextTree) {
        active = focused;
        return;
    }
    const bool announce = announceNextTree || focused != active;
    announceNextTree = false;
    if (announce)
        setActive(focused);
}

void SwayWindowSystem::readWindowEvent(const QJsonObject &event)
{
    const QString change = event.value(QLatin1String("change")).toString();
    const QJsonObject container = event.value(QLatin1String("container")).toObject();
    const auto id = WindowId(container.value(QLatin1String("id")).toDouble());
    if (change.isEmpty() || id == 0) {
        logOnce(QStringLiteral("window event"),
                QStringLiteral("SwayWindowSystem: ignored a window event without a change or window"));
        return;
    }
    if (change == QLatin1String("focus")) {
        // The event carries the window's process: no tree needed to announce it.
        if (container.contains(QLatin1String("shell"))) {
            processes.insert(id, quint32(qMax(0.0, container.value(QLatin1String("pid")).toDouble())));
            if (!windows.contains(id))
                windows.append(id);
        }
        setActive(id);
    } else if (change == QLatin1String("new") || change == QLatin1String("close") || change == QLatin1String("move")) {
        requestTree();
    }
}

void SwayWindowSystem::setActive(WindowId window)
{
    active = window;
    if (watching)
        emit activeWindowChanged(window);
}


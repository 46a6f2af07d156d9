#include "SwayWindowSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QtEndian>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray magic = QByteArrayLiteral("i3-ipc");
constexpr int headerSize = 6 + 4 + 4;
// The longest message read. The tree is by far the longest a compositor
// sends, about 2 KiB of JSON a window (its rectangles, properties and marks),
// so a desktop of thousands of windows stays below a few MiB. A longer frame
// means the framing is lost or the peer is hostile: it is refused from its
// header on, and no parse of a frame this size keeps the GUI thread long.
constexpr quint32 maximumPayload = 8 * 1024 * 1024;
// A message at least this long is read on a worker thread: reading it on the
// GUI thread could keep it for more than a few milliseconds.
constexpr quint32 threadedPayload = 256 * 1024;

constexpr quint32 subscribeType = 2;
constexpr quint32 getTreeType = 4;
constexpr quint32 eventBit = 0x80000000u;
constexpr quint32 windowEventType = eventBit | 3;

// How long a question waits for the first tree when nothing is cached yet.
constexpr int firstTreeWaitMs = 25;
// The wait before opening the socket again after the connection was lost;
// it doubles up to the longest while the peer keeps dropping connections
// that never held, so that a flapping socket is tried (and logged) seldom.
constexpr int shortestRetryMs = 500;
constexpr int longestRetryMs = 60 * 1000;
// A connection up this long has held: its loss is logged again and it is
// opened again after the shortest wait.
constexpr qint64 heldMs = longestRetryMs;

const QRegularExpression &socketName()
{
    static const QRegularExpression named(QStringLiteral("^sway-ipc\\.(\\d+)\\.\\d+\\.sock$"));
    return named;
}

// The user whose compositor's socket the path names ("sway-ipc.<user id>.
// <process id>.sock"); our own for a name of another form.
uid_t compositorUser(const QString &path)
{
    const QRegularExpressionMatch match = socketName().match(QFileInfo(path).fileName());
    return match.hasMatch() ? uid_t(match.captured(1).toUInt()) : ::getuid();
}

// Whether the process at the other end of a connected unix socket runs as
// our user or as the one whose socket the session names: anyone else may
// have put the socket (or a link to it) where a stale one was.
bool trustedPeer(int descriptor, const QString &path, uid_t *peer = nullptr)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    if (peer)
        *peer = credentials.uid;
    return credentials.uid == ::getuid() || credentials.uid == compositorUser(path);
}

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
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0
                           && trustedPeer(fd, path);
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

SwayWindowSystem::Reading SwayWindowSystem::read(quint32 type, const QByteArray &payload)
{
    Reading reading;
    reading.type = type;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    reading.valid = error.error == QJsonParseError::NoError && document.isObject();
    if (!reading.valid)
        return reading;
    reading.object = document.object();
    if (type == getTreeType) {
        collectWindows(reading.object, reading.windows, reading.processes, reading.focused);
        // The tree itself is of no further use.
        reading.object = QJsonObject();
    }
    return reading;
}

SwayWindowSystem::SwayWindowSystem(const QString &socketPath, QObject *parent)
    : WindowSystem(parent)
    , configuredPath(socketPath.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : socketPath)
    , retryDelayMs(shortestRetryMs)
{
    retryTimer.setSingleShot(true);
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
    forgetReading();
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
    if (socket && socket->state() == QLocalSocket::ConnectedState)
        return;
    if (nextAttempt.hasExpired())
        connectToCompositor();
    else
        retryTimer.start(int(nextAttempt.remainingTime()));
}

void SwayWindowSystem::stopWatching()
{
    watching = false;
    retryTimer.stop();
}

void SwayWindowSystem::retryLater()
{
    nextAttempt.setRemainingTime(retryDelayMs);
    if (watching)
        retryTimer.start(retryDelayMs);
    retryDelayMs = qMin(2 * retryDelayMs, longestRetryMs);
}

bool SwayWindowSystem::ensureTree()
{
    if (haveTree)
        return true;
    // Questions do not open the socket sooner than the watch would.
    if ((!socket || socket->state() == QLocalSocket::UnconnectedState) && nextAttempt.hasExpired())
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
    // Only sockets themselves count, not links: where the folder is shared
    // (the temporary folder, without a runtime folder), anyone may put a link
    // there and turn it to whatever socket they like.
    QStringList paths{configuredPath};
    const QFileInfo configured(configuredPath);
    const uid_t user = compositorUser(configuredPath);
    const QFileInfoList found =
        configured.dir().entryInfoList({QStringLiteral("sway-ipc.%1.*.sock").arg(user)}, QDir::System, QDir::Time);
    for (const QFileInfo &candidate : found) {
        struct stat status {};
        if (candidate.filePath() != configuredPath
            && ::lstat(QFile::encodeName(candidate.filePath()).constData(), &status) == 0 && S_ISSOCK(status.st_mode)
            && status.st_uid == user)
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
        // What is taken from the peer while a message is read on the worker.
        socket->setReadBufferSize(qint64(maximumPayload) + headerSize);
        connect(socket, &QLocalSocket::readyRead, this, &SwayWindowSystem::readMessages);
        connect(socket, &QLocalSocket::disconnected, this, &SwayWindowSystem::onDisconnected);
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, this, &SwayWindowSystem::close);
    }
    buffer.clear();
    bool refusedPeer = false;
    const QStringList paths = socketsToTry();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        // A local socket connects at once or not at all.
        socket->connectToServer(path);
        if (socket->state() == QLocalSocket::ConnectedState || socket->waitForConnected(firstTreeWaitMs)) {
            uid_t peer = 0;
            if (trustedPeer(int(socket->socketDescriptor()), path, &peer)) {
                connectedPath = path;
                onConnected();
                return;
            }
            logOnce(QStringLiteral("stranger"),
                    QStringLiteral("SwayWindowSystem: %1 is served by user %2, not ours; not followed")
                        .arg(path)
                        .arg(peer));
            refusedPeer = true;
        }
        // Not a loss: nothing was connected for the program.
        const QSignalBlocker quiet(socket);
        socket->abort();
    }
    if (refusedPeer) {
        // As a peer that drops the connection.
        retryLater();
    } else if (watching && !retryTimer.isActive()) {
        retryTimer.start(retryDelayMs);
    }
}

void SwayWindowSystem::onConnected()
{
    retryTimer.stop();
    connectedFor.start();
    if (wasConnected) {
        if (!reconnectLogged)
            qDebug().noquote() << "SwayWindowSystem: connected again through" << connectedPath;
        reconnectLogged = true;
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
    forgetReading();
    if (connectedFor.isValid() && connectedFor.elapsed() >= heldMs) {
        logOnce.reset();
        reconnectLogged = false;
        retryDelayMs = shortestRetryMs;
    }
    connectedFor.invalidate();
    logOnce(QStringLiteral("lost"), QStringLiteral("SwayWindowSystem: lost the connection to ") + connectedPath);
    retryLater();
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
    // Messages are handled in order: the rest waits for the worker's reading.
    if (!socket || reading)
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
        if (length >= threadedPayload) {
            readOnWorker(type, payload);
            return;
        }
        handleMessage(read(type, payload));
        // A handler may have ended the connection.
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            return;
    }
}

void SwayWindowSystem::readOnWorker(quint32 type, const QByteArray &payload)
{
    QFutureInterface<Reading> promise;
    promise.reportStarted();
    auto *watcher = new QFutureWatcher<Reading>(this);
    reading = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Not for a connection that ended meanwhile.
        if (reading != watcher)
            return;
        reading = nullptr;
        handleMessage(watcher->result());
        if (socket && socket->state() == QLocalSocket::ConnectedState)
            readMessages();
    });
    watcher->setFuture(promise.future());
    QThreadPool::globalInstance()->start([promise, type, payload]() mutable {
        promise.reportResult(read(type, payload));
        promise.reportFinished();
    });
}

void SwayWindowSystem::forgetReading()
{
    if (reading)
        reading->deleteLater();
    reading = nullptr;
}

void SwayWindowSystem::handleMessage(const Reading &message)
{
    const quint32 type = message.type;
    if (!message.valid) {
        logOnce(
            QStringLiteral("json"),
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
    const QJsonObject &object = message.object;
    switch (type) {
    case subscribeType:
        if (!object.value(QLatin1String("success")).toBool())
            logOnce(QStringLiteral("subscribe"),
                    QStringLiteral("SwayWindowSystem: the compositor refused the window events"));
        break;
    case getTreeType:
        treePending = false;
        readTree(message);
        if (treeStale) {
            treeStale = false;
            requestTree();
        }
        break;
    case windowEventType:
        readWindowEvent(object);
        break;
    default:
        logOnce(QStringLiteral("type"),
                QStringLiteral("SwayWindowSystem: ignored a message of unexpected type %1").arg(type, 0, 16));
        break;
    }
}

void SwayWindowSystem::readTree(const Reading &tree)
{
    windows = tree.windows;
    processes = tree.processes;
    const WindowId focused = tree.focused;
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


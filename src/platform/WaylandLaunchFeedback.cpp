/*
 * Ends a launch's startup feedback by speaking the Wayland wire protocol directly over the
 * compositor's socket. endLaunch gets the registry and syncs, and awaitDone collects the name and
 * version of gtk_shell1 while waiting for the first done event. If the shell is offered, endLaunch
 * binds it, sends set_startup_id with the given id and syncs again. Message builds requests,
 * Arguments parses event bodies, and Connection owns one nonblocking socket. A single deadline in
 * Connection bounds every send and read of the exchange together.
 */
#include "WaylandLaunchFeedback.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace WaylandLaunchFeedback {

namespace {

// Object ids: the display is 1 by the protocol; the client numbers its own.
constexpr quint32 displayId = 1;
// Ids for the objects this client creates, numbered in the order its requests create them: the
// registry, the first sync callback, the bound shell, then the second sync callback.
constexpr quint32 registryId = 2;
constexpr quint32 firstSyncId = 3;
constexpr quint32 shellId = 4;
constexpr quint32 secondSyncId = 5;

// Requests and events by opcode.
constexpr quint16 displaySync = 0;
constexpr quint16 displayGetRegistry = 1;
constexpr quint16 displayErrorEvent = 0;
constexpr quint16 registryBind = 0;
constexpr quint16 registryGlobalEvent = 0;
constexpr quint16 callbackDoneEvent = 0;
constexpr quint16 shellSetStartupId = 1;

const QByteArray shellInterface = QByteArrayLiteral("gtk_shell1");
// set_startup_id is in the interface's first version.
constexpr quint32 shellVersion = 1;

// A message is at most 4096 bytes, as libwayland sends and takes them; a
// compositor's whole answer here is a few kilobytes, its list of interfaces.
constexpr int largestMessage = 4096;
// Caps the total bytes read over the connection, so a compositor that keeps sending events ends
// the exchange as failed.
constexpr int mostRead = 256 * 1024;

class Message
{
public:
    // The second header word starts as the opcode alone; finished() adds the size once every
    // argument is appended.
    Message(quint32 object, quint16 opcode)
    {
        words(object);
        words(opcode);
    }
    Message &words(quint32 value)
    {
        // Host byte order, which the wire protocol uses over the local socket.
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
        return *this;
    }
    // Its length with the closing zero byte, the bytes, padded to 32 bits.
    Message &string(const QByteArray &text)
    {
        // For example, "gtk_shell1" (10 bytes) gives a length word of 11, the 10 bytes and a zero,
        // then one padding byte to reach 12.
        words(quint32(text.size() + 1));
        bytes.append(text).append('\0');
        while (bytes.size() % 4)
            bytes.append('\0');
        return *this;
    }
    // The header's second word: the size in its upper half.
    QByteArray finished() const
    {
        QByteArray result = bytes;
        quint32 second = 0;
        std::memcpy(&second, result.constData() + 4, 4);
        // For example, get_registry is two header words plus the registry id, 12 bytes, so its
        // second word becomes (12 << 16) | 1.
        second |= quint32(result.size()) << 16;
        std::memcpy(result.data() + 4, &second, 4);
        return result;
    }

private:
    QByteArray bytes;
};

// Reads 32-bit words and strings of one event's arguments, never past its end.
class Arguments
{
public:
    explicit Arguments(const QByteArray &body)
        : body(body)
    {}
    bool word(quint32 *value)
    {
        if (at + 4 > body.size())
            return false;
        std::memcpy(value, body.constData() + at, 4);
        at += 4;
        return true;
    }
    bool string(QByteArray *text)
    {
        quint32 length = 0;
        // The length counts the closing zero, so 0 is malformed. Bounding it by the remaining
        // bytes first keeps the padding sum below from overflowing.
        if (!word(&length) || length == 0 || length > quint32(body.size() - at))
            return false;
        // For example, a length of 11 pads to 12, so at moves 12 bytes past the length word.
        const quint32 padded = (length + 3) & ~3u;
        if (padded > quint32(body.size() - at))
            return false;
        *text = body.mid(at, int(length) - 1);
        at += int(padded);
        return true;
    }

private:
    const QByteArray body;
    int at = 0;
};

class Connection
{
public:
    explicit Connection(int timeoutMs)
        : deadline(timeoutMs)
    {}
    ~Connection()
    {
        if (socket >= 0)
            ::close(socket);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool open(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // sun_path needs room for the closing zero that the zeroed address supplies; an empty or
        // overlong path is refused before any socket is made.
        if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // Nonblocking, so every wait goes through poll and the shared deadline; a connect that
        // would block counts as a failure.
        socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        return socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }

    bool send(const QByteArray &bytes)
    {
        int sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes a closed peer give EPIPE, which returns false, instead of raising
            // SIGPIPE.
            const ssize_t written = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (written > 0) {
                sent += int(written);
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && errno == EAGAIN) {
                // A full socket buffer waits for room until the deadline.
                if (!wait(POLLOUT))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // The next event: its object, opcode and arguments. False when none
    // came in time, the connection closed or what came is not an event.
    bool next(quint32 *object, quint16 *opcode, QByteArray *body)
    {
        while (true) {
            if (buffer.size() >= 8) {
                quint32 header[2];
                std::memcpy(header, buffer.constData(), sizeof header);
                // The size, in the upper half, covers the 8 header bytes.
                const int size = int(header[1] >> 16);
                // A size smaller than the header, above 4096 or not a multiple of 4 leaves the
                // stream unframeable, so reading stops.
                if (size < 8 || size > largestMessage || size % 4)
                    return false;
                // A partial message stays in the buffer until more bytes arrive.
                if (buffer.size() >= size) {
                    *object = header[0];
                    *opcode = quint16(header[1] & 0xffff);
                    *body = buffer.mid(8, size - 8);
                    buffer.remove(0, size);
                    return true;
                }
            }
            // Checked before each read, so the total may pass mostRead by at most one chunk.
            if (read > mostRead || !wait(POLLIN))
                return false;
            char chunk[largestMessage];
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            // A spurious wake-up or an interrupted call goes back to poll.
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // Zero bytes means the compositor closed the connection.
            if (got <= 0)
                return false;
            buffer.append(chunk, int(got));
            read += int(got);
        }
    }

private:
    // True only when one of the asked events is ready. A hang-up or error alone gives false.
    bool wait(short events)
    {
        pollfd watched = {socket, events, 0};
        while (true) {
            // The remaining time is recomputed on each pass, so an interrupted poll never extends
            // the deadline. A negative timeoutMs gives a deadline that never expires;
            // remainingTime() is then -1, which poll takes as no limit.
            const int left = int(deadline.remainingTime());
            if (left == 0)
                return false;
            const int ready = ::poll(&watched, 1, left);
            if (ready > 0)
                return (watched.revents & events) != 0;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    QDeadlineTimer deadline;
    int socket = -1;
    QByteArray buffer;
    int read = 0;
};

// Waits for the callback's done event; on the way, notes the name and
// version of the shell interface where the registry announces it.
bool awaitDone(Connection &connection, quint32 callback, quint32 *shellName, quint32 *advertised)
{
    quint32 object = 0;
    quint16 opcode = 0;
    QByteArray body;
    while (connection.next(&object, &opcode, &body)) {
        // Any protocol error from the compositor fails the exchange.
        if (object == displayId && opcode == displayErrorEvent)
            return false;
        if (object == callback && opcode == callbackDoneEvent)
            return true;
        // shellName is null on the second wait, so globals are ignored then. If gtk_shell1 is
        // announced more than once, the last announcement wins.
        if (object == registryId && opcode == registryGlobalEvent && shellName) {
            Arguments arguments(body);
            quint32 name = 0;
            quint32 version = 0;
            QByteArray interface;
            // A malformed global is skipped rather than failing the wait.
            if (arguments.word(&name) && arguments.string(&interface) && arguments.word(&version)
                && interface == shellInterface) {
                *shellName = name;
                *advertised = version;
            }
        }
    }
    // The deadline, the read cap, a closed connection or a bad frame ends the loop without a done
    // event.
    return false;
}

} // namespace

// An absolute WAYLAND_DISPLAY is used as it stands. A name such as "wayland-0" is joined to
// XDG_RUNTIME_DIR, and the result is empty when either variable is missing.
QString socketPath(const QProcessEnvironment &environment)
{
    const QString display = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(display))
        return display;
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + display;
}

Result endLaunch(const QByteArray &startupId, int timeoutMs, const QProcessEnvironment &environment)
{
    Connection connection(timeoutMs);
    if (!connection.open(socketPath(environment)))
        return Result::NoCompositor;
    // Both requests go in one send; the first done event follows every global the registry
    // announces at creation.
    if (!connection.send(Message(displayId, displayGetRegistry).words(registryId).finished()
                         + Message(displayId, displaySync).words(firstSyncId).finished()))
        return Result::Failed;
    quint32 shellName = 0;
    quint32 advertised = 0;
    if (!awaitDone(connection, firstSyncId, &shellName, &advertised))
        return Result::Failed;
    // advertised stays 0 when no gtk_shell1 global was seen before the first done event.
    if (advertised == 0)
        return Result::NotOffered;
    // The done event of a second sync says that the compositor has handled
    // the requests before it, and an error it found came first.
    const QByteArray requests = Message(registryId, registryBind)
                                    .words(shellName)
                                    .string(shellInterface)
                                    .words(shellVersion)
                                    .words(shellId)
                                    .finished()
                                + Message(shellId, shellSetStartupId).string(startupId).finished()
                                + Message(displayId, displaySync).words(secondSyncId).finished();
    // set_startup_id has no reply, so only the second done event, arriving with no error before
    // it, confirms it.
    if (!connection.send(requests) || !awaitDone(connection, secondSyncId, nullptr, nullptr))
        return Result::Failed;
    return Result::Ended;
}

} // namespace WaylandLaunchFeedback

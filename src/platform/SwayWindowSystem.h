#pragma once
#include "WarnOnce.h"
#include "WindowSystem.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QTimer>

class QFutureWatcherBase;
class QLocalSocket;

// The desktop through the IPC socket of a compositor that speaks sway's
// protocol: each message is "i3-ipc", a length and a type (both 32-bit,
// little-endian) and a JSON payload. The window list and the process of
// each window come from the layout tree (get_tree; a window is a node with a
// "shell"), focus changes from the "window" events it subscribes to.
//
// Everything is read asynchronously on the GUI thread and kept in a cache the
// questions answer from. The socket is opened on first use; the first tree is
// waited for a few milliseconds at most. When the compositor goes away the
// cache empties and the socket is tried again after half a second, then after
// ever longer waits (up to a minute) while the peer keeps dropping connections
// that did not hold; a restarted compositor names a new socket, looked for
// beside the old one among the sockets (not links) of the same user. Only a
// peer of our own user, or of the one whose socket the session names, is
// followed. Malformed messages and lost connections are logged once per kind
// until a connection has held again, and ignored (a broken frame ends the
// connection, which is then opened again).
class SwayWindowSystem : public WindowSystem
{
    Q_OBJECT

public:
    // The socket at socketPath; empty takes $SWAYSOCK.
    explicit SwayWindowSystem(const QString &socketPath = QString(), QObject *parent = nullptr);
    ~SwayWindowSystem() override;

    // Whether $SWAYSOCK names a socket that accepts a connection now.
    static bool available();

    WindowId activeWindow() override;
    quint32 windowProcessId(WindowId window) override;
    // Windows hold no other windows here: always empty.
    QVector<WindowId> descendants(WindowId window) override;
    QVector<WindowId> topLevelWindows() override;
    void startWatching() override;
    void stopWatching() override;

    // Ends the connection, also when the application quits, not left to the
    // end of the process; later questions get empty answers.
    void close();

private:
    // Connects when not connected; true once connected with a tree in the cache.
    bool ensureTree();
    void connectToCompositor();
    // The socket named, then others of the compositor beside it.
    QStringList socketsToTry() const;
    void onConnected();
    void onDisconnected();
    void readMessages();
    void send(quint32 type, const QByteArray &payload);
    void requestTree();
    // A message as read from its JSON, on the GUI thread or a worker.
    struct Reading
    {
        quint32 type = 0;
        // A JSON object; empty for a tree, which leaves the windows below.
        bool valid = false;
        QJsonObject object;
        QVector<WindowId> windows;
        QHash<WindowId, quint32> processes;
        WindowId focused = 0;
    };
    static Reading read(quint32 type, const QByteArray &payload);
    void readOnWorker(quint32 type, const QByteArray &payload);
    void forgetReading();
    void handleMessage(const Reading &message);
    void readTree(const Reading &tree);
    void readWindowEvent(const QJsonObject &event);
    void setActive(WindowId window);
    void dropConnection();
    // The next attempt to open the socket after the present wait, which
    // doubles for the one after, up to the longest.
    void retryLater();

    QString configuredPath;
    QString connectedPath;
    QLocalSocket *socket = nullptr;
    QTimer retryTimer;
    int retryDelayMs;
    // Questions asked meanwhile do not open the socket before this.
    QDeadlineTimer nextAttempt;
    QElapsedTimer connectedFor;
    bool reconnectLogged = false;
    QByteArray buffer;
    // A long message being read on a worker; the messages after it wait.
    QFutureWatcherBase *reading = nullptr;

    QVector<WindowId> windows;
    QHash<WindowId, quint32> processes;
    WindowId active = 0;
    bool haveTree = false;
    bool treePending = false;
    bool treeStale = false;
    // A tree after a lost connection announces its focused window.
    bool announceNextTree = false;
    bool wasConnected = false;
    bool watching = false;
    bool closed = false;
    WarnOnce logOnce;
};

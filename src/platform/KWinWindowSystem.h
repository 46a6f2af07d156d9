#pragma once
#include "BusNames.h"
#include "WarnOnce.h"
#include "WindowSystem.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QString>

#include <functional>

class QDBusMessage;
class QJsonValue;
class QDBusServiceWatcher;
class QEventLoop;

// The desktop through KWin (Plasma on Wayland, where the X11 properties show
// only the XWayland windows). KWin tells nothing of its windows over D-Bus by
// itself, so a small KWin script of ours, loaded through KWin's scripting
// interface, reports each activation and the window list back to an object
// this class registers on the session bus. The script works with KWin 5
// (clientActivated, clientList) and KWin 6 (windowActivated, windowList).
//
// Every call is asynchronous and every answer comes from what the script has
// reported; only topLevelWindows() waits, briefly, when nothing is known yet.
// KWin's windows are named by UUIDs: each gets a small number of ours while
// it lives. The script is loaded from startWatching until stopWatching (or the
// application's end), and again whenever KWin comes back on the bus.
class KWinWindowSystem : public WindowSystem, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvanelle.r7.KWinWindows")

public:
    // On the session bus, taken on first use.
    explicit KWinWindowSystem(QObject *parent = nullptr);
    ~KWinWindowSystem() override;

    // Whether KWin is on the bus, asked with a short time limit; presence
    // also tells a bus that did not answer in time.
    static bool available(const QDBusConnection &bus = QDBusConnection::sessionBus());
    static BusNames::Presence presence(const QDBusConnection &bus = QDBusConnection::sessionBus());

    WindowId activeWindow() override;
    quint32 windowProcessId(WindowId window) override;
    QVector<WindowId> descendants(WindowId window) override;
    QVector<WindowId> topLevelWindows() override;
    void startWatching() override;
    void stopWatching() override;

    // The name under which the script is loaded into KWin, and the path of
    // the object it calls back on this program's connection.
    QString scriptName() const;
    QString objectPath() const;

    // Called by the script over D-Bus, each with a JSON text: a window is an
    // object {id, pid, resourceClass, caption}, or null. Calls from anyone
    // but KWin are refused.
public slots:
    Q_SCRIPTABLE void windowActivated(const QString &window);
    Q_SCRIPTABLE void windowAdded(const QString &window);
    Q_SCRIPTABLE void windowRemoved(const QString &window);
    Q_SCRIPTABLE void windowList(const QString &windows);

private:
    struct Window
    {
        quint32 processId = 0;
        QString resourceClass;
        QString caption;
    };
    enum class Script { Unloaded, Loading, Loaded };

    bool setUp();
    // Unloads the script and lets go of the bus, for good.
    void close();
    bool wanted() const { return watching || listing; }
    void askForOwner();
    void ownerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void loadScript();
    void runScript(int id, bool kwin6Path);
    void loadFailed(const QString &kind, const QString &text);
    void unloadScript();
    bool writeScriptFile();
    void forgetWindows();
    void call(const QDBusMessage &message, std::function<void(const QDBusMessage &)> done);
    bool calledByKWin();
    // The window a report describes, added or updated; 0 for null or a
    // malformed report.
    WindowId takeWindow(const QJsonValue &value, const QString &what);

    QDBusConnection bus;
    bool closed = false;
    bool objectRegistered = false;
    QString scriptPath;
    int instance = 0;
    QDBusServiceWatcher *serviceWatcher = nullptr;

    // KWin's unique bus name; empty when it is not on the bus.
    QString kwinOwner;
    bool ownerKnown = false;
    bool askingOwner = false;
    Script script = Script::Unloaded;
    // Replies to requests of an earlier load are dropped.
    quint64 generation = 0;
    bool watching = false;
    // Loaded only to learn the window list.
    bool listing = false;
    bool listKnown = false;
    QEventLoop *listWait = nullptr;

    QHash<QString, WindowId> idsByUuid;
    QHash<WindowId, Window> windows;
    QVector<WindowId> order;
    WindowId active = 0;
    WindowId nextId = 1;
    WarnOnce warnOnce;
};

#pragma once
#include "BusNames.h"
#include "WarnOnce.h"
#include "WindowSystem.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>

#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

// The desktop through GNOME Shell and the program's own shell extension
// (packaging/gnome-shell-extension), which owns serviceName on the session
// bus and tells the focused window, its changes and the open windows, each
// with the shell's 64-bit window id, process id, WM class and title.
//
// Everything is asked asynchronously and answered from what has arrived; the
// shell's window ids are mapped to small numbers of our own, stable while the
// window is known. The shell going away is noticed through the bus name and
// followed again when it is back. When the extension is not active as
// watching starts or the window list is prepared, the shell is asked to
// enable it; where the shell has not
// loaded it (installed after the session began) or cannot run it, one
// warning says so and what to do.
//
// The bus is taken on first use, not when made: the program makes its window
// system before the application object exists.
class GnomeShellWindowSystem : public WindowSystem
{
    Q_OBJECT

public:
    // The extension's bus name, object path and interface.
    static const QString serviceName;
    static const QString objectPath;
    static const QString interfaceName;
    // Its two forms: for GNOME Shell 45 and later, and for 40 to 44.
    static const QString extensionUuid;
    static const QString legacyExtensionUuid;

    // Whether this is a GNOME Shell session: the extension's name or the
    // shell's own on the session bus. Short questions to the bus daemon, not
    // to the shell. presence also tells a bus that did not answer in time.
    static bool available(const QDBusConnection &bus = QDBusConnection::sessionBus());
    static BusNames::Presence presence(const QDBusConnection &bus = QDBusConnection::sessionBus());
    // The extension's form that a shell of that version ("43.9", "45.rc")
    // loads.
    static QString extensionFor(const QString &shellVersion);

    explicit GnomeShellWindowSystem(QObject *parent = nullptr);
    // Over the given bus instead of the session bus (tests run their own).
    explicit GnomeShellWindowSystem(const QDBusConnection &bus, QObject *parent = nullptr);
    ~GnomeShellWindowSystem() override;

    WindowId activeWindow() override;
    quint32 windowProcessId(WindowId window) override;
    // The shell tells no inner windows: none.
    QVector<WindowId> descendants(WindowId window) override;
    // The list kept current from the extension's notices; the first time
    // (and after the shell went away) one call bounded far below what a
    // click may take, whose answer, if it comes later, is kept for the next.
    QVector<WindowId> topLevelWindows() override;
    // Has the shell enable the extension now, whatever the switching mode.
    void prepareWindowList() override;
    void startWatching() override;
    void stopWatching() override;

private slots:
    void focusChanged(const QDBusMessage &message);
    void windowsChanged();

private:
    struct Window
    {
        quint64 shellId = 0;
        quint32 processId = 0;
    };

    QDBusConnection &connection();
    // Follows the extension's bus name and its window list from the first
    // question on; false without a bus.
    bool follow();
    void serviceAppeared();
    void serviceVanished();
    void askFocus();
    // With enableIfMissing, a missing extension is enabled.
    void askWindows(bool enableIfMissing = false);
    void enableExtension();
    void checkExtension(const QString &uuid, const QString &shellVersion);
    // Tells once what keeps the extension from running.
    void tellUser(const QString &text);
    // The number of the shell's window, made when first seen; 0 for 0.
    WindowId idFor(quint64 shellId, quint32 processId);
    void setActive(quint64 shellId, quint32 processId, bool announce);
    // False when the reply holds no list.
    bool takeWindowList(const QDBusMessage &reply);

    std::optional<QDBusConnection> bus;
    QDBusServiceWatcher *serviceWatcher = nullptr;
    bool watching = false;
    // Whether list holds the shell's current windows.
    bool listCurrent = false;
    bool toldUser = false;
    // The shell was asked to enable the extension, and it has neither come
    // nor gone since: asked once for the start and the watching alike.
    bool enableAsked = false;
    // Counts focus notices, so that an older answer to askFocus that arrives
    // after a notice does not undo it.
    quint64 focusNotices = 0;
    // Likewise for the window list.
    quint64 listRequests = 0;
    WindowId active = 0;
    WindowId lastId = 0;
    QHash<quint64, WindowId> ids;
    QHash<WindowId, Window> windows;
    QVector<WindowId> list;
    // An unexpected reply or error is logged once for each kind.
    WarnOnce logOnce{QStringLiteral("GnomeShellWindowSystem:")};
};

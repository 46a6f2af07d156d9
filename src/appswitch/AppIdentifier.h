#pragma once
#include "WindowSystem.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class ProcessTools;

// Works out which application the user is in: the program's name of the
// process that owns the foreground window (its executable's file name, a
// Windows program's .exe under Wine), without the ignored names, announced
// through ForegroundWrapper. Two fall-backs: a recheck of the foreground window
// for a while after each announcement (focus changes that raise no notice),
// and a repeated search of a frame host window for its child of another
// process (store applications, whose top-level window the frame host owns).
//
// The program has one, built before main over the desktop's window system (see
// ForegroundWrapper); tests build their own over a fake.
class AppIdentifier : public QObject
{
    Q_OBJECT

public:
    using WindowId = WindowSystem::WindowId;

    // Reads "RecheckAppSwitchTimeout", "AdminAppDetection" and "IgnoredApps"
    // from the INI file at settingsPath, once. Starts no timer and watches nothing.
    AppIdentifier(WindowSystem &windows, ProcessTools &processes, const QString &settingsPath,
                  QObject *parent = nullptr);

    WindowSystem &windowSystem() const { return windows; }

    // The program's name of a process: its executable's file name, for a
    // Windows program run by Wine its Windows executable's (Game.exe); or an
    // empty string.
    QString identifyApp(quint32 processId);
    // The name that the system's process list gives for a process whose
    // executable cannot be read: the kernel's short name.
    QString identifyViaTasklist(quint32 processId);
    // The name of the process that owns the first window below `window`
    // (descendants in the window system's order) that `processId` does not
    // own, or an empty string when there is none.
    QString findUwpChildApp(quint32 processId, WindowId window);
    // The window's own icon; where it gives none, the icon of the desktop
    // entry that starts the executable of the window's process; else that
    // file's icon.
    QIcon appIcon(WindowId window);

    // Announces a name and starts the recheck afresh.
    void reportApp(const QString &app);
    // A new foreground window.
    void winEventProc(WindowId window);
    // The timers' ticks.
    void recheckForeground();
    void retryUwpChild();

    bool isRechecking() const { return recheckTimer.isActive(); }
    bool isRetrying() const { return retryTimer.isActive(); }

private:
    // The "Icon" of the first desktop entry (the user's folder first) whose
    // program ("TryExec", else the first argument of "Exec") is the path,
    // links resolved on both sides, or its file name; empty when none.
    QString desktopEntryIcon(const QString &executablePath);

    WindowSystem &windows;
    ProcessTools &processes;

    QTimer retryTimer;
    QTimer recheckTimer;
    WindowId lastForegroundWindow = 0;
    QStringList ignoredApps;
    quint32 retryProcessId = 0;
    qint32 retryCount = 0;
    qint32 recheckCount = 0;
    qint32 recheckLimit = 0;
    bool adminAppDetection = false;
    // The desktop entries' icons by program, and the folders' state they were read in.
    QHash<QString, QString> entryIcons;
    QString entryIconsStamp;
};

#pragma once
#include <QIcon>
#include <QObject>
#include <QVector>

// What the foreground detector and the window list need of the desktop: the
// active window and a notice when it changes, the process that owns a window,
// a window's descendants and the managed top-level windows. The Linux
// implementations are X11WindowSystem and the Wayland desktops' own, chosen
// by DesktopWindowSystem; tests give their own.
class WindowSystem : public QObject
{
    Q_OBJECT

public:
    // A window of the desktop; 0 is no window.
    using WindowId = quint32;

    explicit WindowSystem(QObject *parent = nullptr);
    ~WindowSystem() override;

    // The active window, or 0 when there is none or no desktop to ask.
    virtual WindowId activeWindow() = 0;
    // The id of the process that owns the window, or 0 when it names none.
    virtual quint32 windowProcessId(WindowId window) = 0;
    // Every window below `window`, each parent directly before its children,
    // siblings in the order the desktop keeps them.
    virtual QVector<WindowId> descendants(WindowId window) = 0;
    // The top-level windows the window manager manages, in its order.
    virtual QVector<WindowId> topLevelWindows() = 0;
    // The icon the window names for itself; null when it names none or the
    // desktop does not tell.
    virtual QIcon windowIcon(WindowId window);
    // The window list will be asked for (the link dialog takes it as it
    // opens, in either switching mode): a desktop that needs time before it
    // can tell it gets ready now. Nothing to do for most.
    virtual void prepareWindowList() {}

    // activeWindowChanged is sent from startWatching until stopWatching.
    // Both may be called repeatedly; the second of two calls does nothing.
    virtual void startWatching() = 0;
    virtual void stopWatching() = 0;

signals:
    void activeWindowChanged(WindowSystem::WindowId window);
};

#pragma once
#include "WindowSystem.h"

#include <functional>
#include <memory>
#include <vector>

// The desktop's windows through the interface the session offers, chosen once
// when detection starts (startWatching or the first question): an X11 session
// keeps X11WindowSystem; a Wayland session takes the first of its candidates
// that answers, and without one keeps X11WindowSystem, which then sees the
// XWayland windows only, and says so once in the log. Every call is passed on
// to the chosen window system, its notices too.
class DesktopWindowSystem : public WindowSystem
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<WindowSystem>()>;
    struct Candidate
    {
        QString name;
        // Must answer without keeping the GUI thread noticeably.
        std::function<bool()> answers;
        Factory make;
    };

    // The program's own: waylandCandidates() and X11WindowSystem.
    explicit DesktopWindowSystem(QObject *parent = nullptr);
    // Tests give their own candidates and stand-in for X11.
    DesktopWindowSystem(std::vector<Candidate> waylandCandidates, Factory x11, QObject *parent = nullptr);
    ~DesktopWindowSystem() override;

    // The Wayland desktops' interfaces, in the order they are tried.
    static std::vector<Candidate> waylandCandidates();
    // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland".
    static bool waylandSession();

    // The window system chosen (choosing it now when none was yet) and the
    // name of its candidate ("X11" for X11WindowSystem).
    WindowSystem &chosen();
    QString chosenName() const { return backendName; }

    WindowId activeWindow() override { return chosen().activeWindow(); }
    quint32 windowProcessId(WindowId window) override { return chosen().windowProcessId(window); }
    QVector<WindowId> descendants(WindowId window) override { return chosen().descendants(window); }
    QVector<WindowId> topLevelWindows() override { return chosen().topLevelWindows(); }
    QIcon windowIcon(WindowId window) override { return chosen().windowIcon(window); }
    void startWatching() override { chosen().startWatching(); }
    void stopWatching() override { chosen().stopWatching(); }

private:
    std::vector<Candidate> candidates;
    Factory makeX11;
    std::unique_ptr<WindowSystem> backend;
    QString backendName;
};

#pragma once
#include "BusNames.h"
#include "WindowSystem.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// The desktop's windows through the interface the session offers, chosen when
// detection starts (startWatching or the first question): an X11 session
// keeps X11WindowSystem; a Wayland session takes the first of its candidates
// that answers, and without one keeps X11WindowSystem, which then sees the
// XWayland windows only, and says so once in the log. When a candidate's probe
// went unanswered (a busy bus at login), the candidates are asked again after
// a second, then after ever longer waits, until one answers, which is then
// followed instead, or none may any more. Every call is passed on to the
// chosen window system, its notices too.
class DesktopWindowSystem : public WindowSystem
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<WindowSystem>()>;
    struct Candidate
    {
        QString name;
        // Must answer without keeping the GUI thread noticeably; Unanswered
        // (no answer in time) is asked again later.
        std::function<BusNames::Presence()> answers;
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
    // On a Wayland session, chooses the window system now and has it get
    // ready; one chosen later gets ready as it is chosen.
    void prepareWindowList() override;
    void startWatching() override;
    void stopWatching() override;

private:
    // The first candidate that answers yes; none when none does, with
    // unanswered set when one did not answer.
    const Candidate *firstAnswering(bool &unanswered) const;
    enum class Settled { Followed, Unanswered, NoneAnswers };
    // Follows the first candidate that answers yes; when none does and none
    // went unanswered, logs that the XWayland windows are followed only.
    Settled settle();
    void follow(std::unique_ptr<WindowSystem> windows, const QString &name);
    void askAgain();

    std::vector<Candidate> candidates;
    Factory makeX11;
    std::unique_ptr<WindowSystem> backend;
    QString backendName;
    bool watching = false;
    bool listPrepared = false;
    QTimer recheck;
    int rechecks = 0;
};

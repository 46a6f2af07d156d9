#include "DesktopWindowSystem.h"

#include "GnomeShellWindowSystem.h"
#include "KWinWindowSystem.h"
#include "SwayWindowSystem.h"
#include "X11WindowSystem.h"

#include <QCoreApplication>
#include <QDebug>

DesktopWindowSystem::DesktopWindowSystem(QObject *parent)
    : DesktopWindowSystem(
        waylandCandidates(), [] { return std::make_unique<X11WindowSystem>(); }, parent)
{}

namespace {

// After a probe went unanswered the candidates are asked again after the
// first wait, then after waits each twice the one before, so many times:
// 1 s up to 64 s, two minutes in all, long past a slow login.
constexpr int firstRecheckMs = 1000;
constexpr int recheckCount = 7;

} // namespace

DesktopWindowSystem::DesktopWindowSystem(std::vector<Candidate> waylandCandidates, Factory x11, QObject *parent)
    : WindowSystem(parent)
    , candidates(std::move(waylandCandidates))
    , makeX11(std::move(x11))
{
    recheck.setSingleShot(true);
    connect(&recheck, &QTimer::timeout, this, &DesktopWindowSystem::askAgain);
}

DesktopWindowSystem::~DesktopWindowSystem() = default;

std::vector<DesktopWindowSystem::Candidate> DesktopWindowSystem::waylandCandidates()
{
    // ---- The Wayland desktops' candidates, tried in this order. ----
    // sway (and compositors that speak its IPC) by the socket SWAYSOCK names;
    // the desktops reached over D-Bus come after it, each by its bus name.
    return {
        {QStringLiteral("sway"),
         [] { return SwayWindowSystem::available() ? BusNames::Presence::Owned : BusNames::Presence::NotOwned; },
         [] { return std::make_unique<SwayWindowSystem>(); }},
        // KDE Plasma: KWin's own name on the session bus.
        {QStringLiteral("KWin"), [] { return KWinWindowSystem::presence(); },
         [] { return std::make_unique<KWinWindowSystem>(); }},
        // GNOME Shell: our extension's name, or the shell's own, which is then
        // asked to enable the extension when watching starts.
        {QStringLiteral("GNOME Shell"), [] { return GnomeShellWindowSystem::presence(); },
         [] { return std::make_unique<GnomeShellWindowSystem>(); }},
    };
    // ---- end of the candidates ----
}

bool DesktopWindowSystem::waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

const DesktopWindowSystem::Candidate *DesktopWindowSystem::firstAnswering(bool &unanswered) const
{
    unanswered = false;
    for (const Candidate &candidate : candidates) {
        const BusNames::Presence answer = candidate.answers();
        if (answer == BusNames::Presence::Owned)
            return &candidate;
        unanswered = unanswered || answer == BusNames::Presence::Unanswered;
    }
    return nullptr;
}

WindowSystem &DesktopWindowSystem::chosen()
{
    if (backend)
        return *backend;
    if (waylandSession()) {
        const Settled settled = settle();
        if (settled == Settled::Followed)
            return *backend;
        if (settled == Settled::Unanswered) {
            qWarning().noquote() << "DesktopWindowSystem: the Wayland desktop's window interface does not answer"
                                    " yet; following the XWayland windows until it does";
            recheck.start(firstRecheckMs);
            // Not asked while the program ends.
            if (QCoreApplication *application = QCoreApplication::instance())
                connect(application, &QCoreApplication::aboutToQuit, &recheck, &QTimer::stop);
        }
    }
    follow(makeX11(), QStringLiteral("X11"));
    return *backend;
}

DesktopWindowSystem::Settled DesktopWindowSystem::settle()
{
    bool unanswered = false;
    if (const Candidate *candidate = firstAnswering(unanswered)) {
        follow(candidate->make(), candidate->name);
        return Settled::Followed;
    }
    if (unanswered)
        return Settled::Unanswered;
    qWarning().noquote() << "DesktopWindowSystem: no window interface of this Wayland desktop answers;"
                            " following the XWayland windows only";
    return Settled::NoneAnswers;
}

void DesktopWindowSystem::follow(std::unique_ptr<WindowSystem> windows, const QString &name)
{
    if (backend) {
        backend->disconnect(this);
        if (watching)
            backend->stopWatching();
    }
    backend = std::move(windows);
    backendName = name;
    qDebug().noquote() << "DesktopWindowSystem: following the windows through" << backendName;
    connect(backend.get(), &WindowSystem::activeWindowChanged, this, &WindowSystem::activeWindowChanged);
    if (listPrepared)
        backend->prepareWindowList();
    if (watching)
        backend->startWatching();
}

void DesktopWindowSystem::askAgain()
{
    const Settled settled = settle();
    if (settled == Settled::Followed) {
        // The window in front as the desktop tells it, where it tells at once.
        if (watching && backend->activeWindow() != 0)
            emit activeWindowChanged(backend->activeWindow());
        return;
    }
    if (settled == Settled::NoneAnswers)
        return;
    if (++rechecks < recheckCount) {
        recheck.start(firstRecheckMs << rechecks);
        return;
    }
    qWarning().noquote() << "DesktopWindowSystem: the Wayland desktop's window interface did not answer;"
                            " following the XWayland windows only";
}

void DesktopWindowSystem::prepareWindowList()
{
    if (listPrepared)
        return;
    listPrepared = true;
    if (backend)
        backend->prepareWindowList();
    else if (waylandSession())
        chosen();
}

void DesktopWindowSystem::startWatching()
{
    watching = true;
    chosen().startWatching();
}

void DesktopWindowSystem::stopWatching()
{
    watching = false;
    chosen().stopWatching();
}

#include "DesktopWindowSystem.h"

#include "GnomeShellWindowSystem.h"
#include "KWinWindowSystem.h"
#include "SwayWindowSystem.h"
#include "X11WindowSystem.h"

#include <QDebug>

DesktopWindowSystem::DesktopWindowSystem(QObject *parent)
    : DesktopWindowSystem(
        waylandCandidates(), [] { return std::make_unique<X11WindowSystem>(); }, parent)
{}

DesktopWindowSystem::DesktopWindowSystem(std::vector<Candidate> waylandCandidates, Factory x11, QObject *parent)
    : WindowSystem(parent)
    , candidates(std::move(waylandCandidates))
    , makeX11(std::move(x11))
{}

DesktopWindowSystem::~DesktopWindowSystem() = default;

std::vector<DesktopWindowSystem::Candidate> DesktopWindowSystem::waylandCandidates()
{
    // ---- The Wayland desktops' candidates, tried in this order. ----
    // sway (and compositors that speak its IPC) by the socket SWAYSOCK names;
    // the desktops reached over D-Bus come after it, each by its bus name.
    return {
        {QStringLiteral("sway"), &SwayWindowSystem::available, [] { return std::make_unique<SwayWindowSystem>(); }},
        // KDE Plasma: KWin's own name on the session bus.
        {QStringLiteral("KWin"), [] { return KWinWindowSystem::available(); },
         [] { return std::make_unique<KWinWindowSystem>(); }},
        // GNOME Shell: our extension's name, or the shell's own, which is then
        // asked to enable the extension when watching starts.
        {QStringLiteral("GNOME Shell"), [] { return GnomeShellWindowSystem::available(); },
         [] { return std::make_unique<GnomeShellWindowSystem>(); }},
    };
    // ---- end of the candidates ----
}

bool DesktopWindowSystem::waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

WindowSystem &DesktopWindowSystem::chosen()
{
    if (backend)
        return *backend;
    if (waylandSession()) {
        for (const Candidate &candidate : candidates) {
            if (candidate.answers()) {
                backend = candidate.make();
                backendName = candidate.name;
                break;
            }
        }
        if (!backend) {
            qWarning().noquote() << "DesktopWindowSystem: no window interface of this Wayland desktop answers;"
                                    " following the XWayland windows only";
        }
    }
    if (!backend) {
        backend = makeX11();
        backendName = QStringLiteral("X11");
    }
    qDebug().noquote() << "DesktopWindowSystem: following the windows through" << backendName;
    connect(backend.get(), &WindowSystem::activeWindowChanged, this, &WindowSystem::activeWindowChanged);
    return *backend;
}

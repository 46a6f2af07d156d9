#pragma once
// Ending a launcher's feedback (the busy pointer) through the Wayland
// compositor, for a program whose windows are X11 windows on XWayland.
//
// A launcher that is a Wayland client asks the compositor for the start's
// token (xdg-activation) and hands it on as DESKTOP_STARTUP_ID (and
// XDG_ACTIVATION_TOKEN). GNOME Shell 43 ends such a launch only when a
// Wayland client says so: its X11 side hears the "remove" message only for
// launches that began on X11, and the launch lasts until the shell gives up
// on it after 15 s (later releases end any launch on the X11 message). Its
// gtk_shell1 interface takes the word from any client (set_startup_id),
// without a window; other compositors do not offer it, and nothing is sent
// there.
//
// The Wayland wire protocol is spoken here directly: four requests and the
// events that answer them need no library. Everything read from the
// compositor is read within a time bound and checked against its size.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace WaylandLaunchFeedback {

// The compositor's socket as WAYLAND_DISPLAY names it: in XDG_RUNTIME_DIR
// unless it is an absolute path. Empty without WAYLAND_DISPLAY (no Wayland
// session) or without a runtime folder for a relative name.
QString socketPath(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

enum class Result {
    // The compositor took the word (its answer to a later request came).
    Ended,
    // No Wayland session, or its socket cannot be reached.
    NoCompositor,
    // The compositor does not offer gtk_shell1.
    NotOffered,
    // It did not answer in time, closed the connection or reported an error.
    Failed,
};

// Tells the compositor that the launch with this startup id is over, and
// waits at most timeoutMs for it to answer.
Result endLaunch(const QByteArray &startupId, int timeoutMs = 3000,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace WaylandLaunchFeedback

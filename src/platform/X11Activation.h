#pragma once
// Bringing a window of the program forward on X11 (XWayland included) for a
// start that the user made: the start's startup id (DESKTOP_STARTUP_ID, as
// launchers set it) is the window manager's proof that the user asked, and
// goes with the request, as a new program's first window would carry it.
//
// Each call opens a connection of its own to the display DISPLAY names and
// waits until the server has taken the request, so that it is there before
// anything the toolkit sends next on its own connection.

#include <QByteArray>

#include <optional>
#include <vector>

typedef struct xcb_connection_t xcb_connection_t;

namespace X11Activation {

// The server's time now: the time of a property change on a window made for
// it. The connection's first property notice is taken for it, so it is a
// connection without other windows' notices selected. 0 when the server does
// not tell.
quint32 serverTime(xcb_connection_t *connection, quint32 root);

// The launch time a startup id carries ("..._TIME<server time>"); 0 when it
// has none.
quint32 launchTime(const QByteArray &startupId);

// The longest startup id handed on: launchers' ids are short.
constexpr int maximumIdLength = 512;

// Whether a startup id is one to hand on: of a sane length and without
// control characters. Blanks and UTF-8 are allowed: GNOME Shell's ids carry
// the entry's name ("gnome-shell/Corvanelle R7 Control Panel/12-3-host_TIME9").
bool isUsable(const QByteArray &startupId);

// Sets the window's _NET_STARTUP_ID: a window manager reads it when the window
// maps, and KWin also when it changes on a window already shown. False
// without a display or for an unusable id.
bool setStartupId(quint32 window, const QByteArray &startupId);

// Asks for the window's activation as an application does
// (_NET_ACTIVE_WINDOW, source 1) at the id's launch time, when it has one;
// then tells the launcher's feedback that the launch is over ("remove"),
// and, in a Wayland session, the compositor too once the window is exposed
// (WaylandLaunchFeedback: a launcher that is a Wayland client began it there).
bool requestActivation(quint32 window, const QByteArray &startupId);

// For a start that a launcher gave a startup id: the first main window the
// program shows within a minute carries the id as it maps (the window
// manager weighs the launch's time for the focus), and the launcher's
// feedback ends once it is shown (in a Wayland session, also through the
// compositor once it is exposed). Does nothing without an X11 display or for
// an unusable id. The toolkit's own ending leaves the id unquoted, which a
// window manager cannot read for an id with blanks, as GNOME Shell's are.
void finishLaunchOnFirstWindow(const QByteArray &startupId);

// Whether the window manager holds the window minimised (WM_STATE
// iconic). False without a display.
bool isMinimised(quint32 window);

// Asks for the window's activation as a task bar does (_NET_ACTIVE_WINDOW,
// source 2) at the server's time now, for a request of the user's that
// carries no launcher's startup id. A window manager weighs an
// application's request against the user's last action in another window
// and may leave a minimised window minimised (GNOME Shell does); a task
// bar's request restores it. False without a display.
bool activateAsTaskBar(quint32 window);

// Whether the window manager holds one of the windows for the active one
// (_NET_ACTIVE_WINDOW on the root window); empty when it does not say, or
// without a display. The toolkit's own idea can differ: on XWayland a
// window may have the X input focus that the compositor did not give it.
std::optional<bool> isActive(const std::vector<quint32> &windows);

// Whether a window manager takes requests for the focus (it lists
// _NET_ACTIVE_WINDOW in _NET_SUPPORTED): the toolkit's activation then goes to
// it, and it gives a window that maps the focus by its own rule. False
// without a display.
bool windowManagerActivates();

// Whether the window manager holds the window full screen
// (_NET_WM_STATE_FULLSCREEN). The toolkit's own state does not follow a
// window manager that made it so. False without a display.
bool isFullScreen(quint32 window);

// A state the window manager gives a window on the screen.
enum class ShownState
{
    FullScreen,
    Maximised,
};

// Asks the window manager to add the state to a window it shows
// (_NET_WM_STATE, from an application); a window that has it keeps it. The
// toolkit asks only where its own idea of the window's state differs, and
// that idea follows each state the window manager passes through: read while
// the window manager still works through the toolkit's earlier requests, it
// may hold a state that the window is about to lose. False without a display.
bool addState(quint32 window, ShownState state);

// Names the window's desktop entry (without ".desktop") where KWin reads it
// on X11 (_KDE_NET_WM_DESKTOP_FILE); the toolkit names it to the desktop on
// Wayland only. Set before the window maps. False without a display.
bool setDesktopFileName(quint32 window, const QByteArray &name);

} // namespace X11Activation

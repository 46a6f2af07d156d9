#pragma once
// Closing one of the program's main windows and bringing it back. Closing
// never ends the program: the window is minimised or hidden as
// WindowClosing decides for the desktop, and the state it was in (full
// screen, maximised) is noted, for a window manager that minimises or
// withdraws a window reports it without that state.

class QCloseEvent;
class QWidget;

namespace MainWindowClose {

// Ignores the close and minimises or hides the window; true when it hid it.
// Where the desktop keeps no minimised windows and no tray holds the icon,
// the log says once per run how the window comes back.
bool close(QWidget *window, QCloseEvent *event);

// A closed (minimised or hidden) window takes the state it was closed in
// again: full screen, maximised, or normal. A window that is shown and not
// minimised is left as it is. The caller shows it.
void reopen(QWidget *window);

} // namespace MainWindowClose

#pragma once
// What closing a main window does. With the program's icon in a desktop's
// tray, the window hides and the icon leads back to it. Without a tray (GNOME
// Shell without an extension that adds one, sway without a bar that hosts
// one) a hidden window could be reached only by starting the program again,
// so it is minimised instead and stays in the dock and the task switcher. A
// full-screen window is minimised either way. A desktop that keeps no
// minimised windows (sway ignores the request) has the window hidden in
// every case: a second start of the program brings it back.
//
// The tray object says whether its icon is in a tray; the windows ask when
// they are closed.

namespace WindowClosing {

enum class Action { Hide, Minimise };

// Where the desktop keeps minimised windows: minimise when full screen or
// while no tray holds the icon, else hide. Elsewhere hide.
Action forClose(bool fullScreen, bool desktopKeepsMinimised);

// Whether the program's tray icon is in a desktop's tray now (false until
// the tray object finds one).
bool trayShown();
void setTrayShown(bool shown);

} // namespace WindowClosing

#pragma once
// Keeps the keyboard with the dialog that blocks the program's other windows
// (a modal one) where a window manager hands it to a window that dialog
// blocks: the user's key or task bar chose the window below, or the desktop
// gives it back the keyboard as the dialog in front of it goes. Every key
// would go to that window only to be dropped there. The toolkit asks the
// window manager to pass the keyboard on, and some refuse (sway marks the
// dialog urgent; GNOME Shell weighs the request's time against the user's
// last key): the keyboard is already the program's, so it is moved to the
// dialog straight, as an X client may move it between its own windows.

namespace X11ModalFocus {

// Watches the program's X11 windows from now on; does nothing off X11. Once.
void install();

} // namespace X11ModalFocus

#pragma once
// The desktop the program runs on, as its session tells it: sway by the
// socket of its IPC (SWAYSOCK) or by name, else the first name in
// XDG_CURRENT_DESKTOP. For what the program says to the user and its log,
// and for what the desktop can do with a window.

#include <QProcessEnvironment>
#include <QString>

namespace SessionDesktop {

// "sway", "GNOME Shell", "KWin", or XDG_CURRENT_DESKTOP's first name as it
// stands; empty when the session names none.
QString name(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// How log lines name it: its name, or "the desktop" when it has none.
QString described(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Whether a minimised window stays within the user's reach (a task bar, a
// dock, the task switcher). sway has no minimised state: it ignores the
// request and leaves the window where it is.
bool keepsMinimisedWindows(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace SessionDesktop

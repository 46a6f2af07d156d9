/*
 * Holds one GUI-thread flag, set by the tray object and read on close, that picks hiding or
 * minimising.
 */
#include "WindowClosing.h"

namespace WindowClosing {

namespace {
// GUI thread only.
bool shown = false;
} // namespace

Action forClose(bool fullScreen, bool desktopKeepsMinimised)
{
    return desktopKeepsMinimised && (fullScreen || !shown) ? Action::Minimise : Action::Hide;
}

bool trayShown()
{
    return shown;
}

void setTrayShown(bool value)
{
    shown = value;
}

} // namespace WindowClosing

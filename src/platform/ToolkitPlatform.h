#pragma once
// Which window system the toolkit's windows live on.

#include <QGuiApplication>

namespace ToolkitPlatform {

// The toolkit's windows are X11 windows (XWayland's included): what the
// program asks of the window manager goes through X11 then.
inline bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace ToolkitPlatform

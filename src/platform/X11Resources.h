#pragma once
// The X11 desktop's resources (what xrdb loads, the RESOURCE_MANAGER property
// of the first screen's root window), read before the toolkit starts.

#include <QByteArray>

namespace X11Resources {

// The desktop's resources; empty without an X display or without resources.
QByteArray read();

// The dots per inch the desktop asks fonts and scaling to use ("Xft.dpi"),
// 0 when the resources do not name it.
int xftDpi(const QByteArray &resources);

} // namespace X11Resources

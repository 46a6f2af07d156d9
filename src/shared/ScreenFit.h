#pragma once
// How a window, dialog or pop-up fits the available area of its screen. The
// sizes the forms give are the preferred ones; where the area is smaller, the
// window gets what there is, and its contents scroll or draw smaller.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace ScreenFit {

// The room for a window's contents: the available area less the frame the
// window manager puts around it, in whole pixels of the screen's own. At a
// fractional device pixel ratio (or one of 3 and more) the toolkit's figures
// are rounded to whole logical pixels: each side of the frame is taken at the
// most screen pixels it may stand for, and the room is rounded down.
QSize room(const QRect &available, const QMargins &frame, qreal ratio = 1.0);

// The preferred size where it fits the room, else bounded by the room in
// each direction that does not fit.
QSize bounded(const QSize &preferred, const QSize &room);

// A frame moved the least to lie inside the area; a frame larger than the
// area is aligned with its top left corner, where the title bar and the
// window's first controls are.
QRect inside(const QRect &frame, const QRect &area);

} // namespace ScreenFit

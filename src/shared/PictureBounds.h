#pragma once
// What a picture the user hands the program may cost: its size is read from
// its header before it is decoded. One larger than any screen shows is
// refused; any other is kept no larger than the largest size it is drawn at,
// a window that fills one of the screens, in the screen's own pixels.

#include <QList>
#include <QSize>

namespace PictureBounds {

// Larger than any screen shows: more than 16384 pixels on a side, or more
// than 100 megapixels. Decoded whole, such a picture takes gigabytes.
constexpr int mostPixelsPerSide = 16384;
constexpr qint64 mostPixels = 100000000;
bool isTooLarge(const QSize &size);

struct Screen
{
    QSize size;      // its geometry, in the toolkit's logical pixels
    qreal ratio = 1; // its device pixel ratio
};
// The largest a window that may fill its screen is drawn at, in device
// pixels: the widest and the tallest of the screens. Empty without screens.
QSize largestDrawn(const QList<Screen> &screens);
// The same for the screens the application has now.
QSize largestDrawnOnScreens();

// The size a picture is kept at to be drawn at most at drawn: scaled down to
// fit it, its proportions kept (a side at least one pixel), never enlarged. The
// picture's own size where drawn is empty.
QSize keptSize(const QSize &picture, const QSize &drawn);

} // namespace PictureBounds

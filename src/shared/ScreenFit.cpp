#include "ScreenFit.h"

#include <QtMath>

namespace ScreenFit {

namespace {

// Below what rounding of a product of pixels and a ratio can err by.
constexpr qreal slack = 1e-6;

// The most screen pixels a side of the frame rounded to that many logical
// ones may be: fewer than half a logical pixel more.
int mostScreenPixels(int logical, qreal ratio)
{
    return qMax(0, qCeil((logical + 0.5) * ratio - slack) - 1);
}

int fit(int available, int before, int after, qreal ratio)
{
    const int screenPixels =
        qFloor(available * ratio + slack) - mostScreenPixels(before, ratio) - mostScreenPixels(after, ratio);
    return qMax(0, qFloor(screenPixels / ratio + slack));
}

} // namespace

QSize room(const QRect &available, const QMargins &frame, qreal ratio)
{
    if (ratio <= 0)
        ratio = 1;
    return QSize(fit(available.width(), frame.left(), frame.right(), ratio),
                 fit(available.height(), frame.top(), frame.bottom(), ratio));
}

QSize bounded(const QSize &preferred, const QSize &room)
{
    return preferred.boundedTo(room);
}

QRect inside(const QRect &frame, const QRect &area)
{
    QRect placed = frame;
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    return placed;
}

} // namespace ScreenFit

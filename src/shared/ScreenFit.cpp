#include "ScreenFit.h"

#include <QtGlobal>

namespace ScreenFit {

QSize room(const QRect &available, const QMargins &frame)
{
    return QSize(qMax(0, available.width() - frame.left() - frame.right()),
                 qMax(0, available.height() - frame.top() - frame.bottom()));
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

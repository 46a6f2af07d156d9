#include "PictureBounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace PictureBounds {

bool isTooLarge(const QSize &size)
{
    return size.width() > mostPixelsPerSide || size.height() > mostPixelsPerSide
           || qint64(size.width()) * size.height() > mostPixels;
}

QSize largestDrawn(const QList<Screen> &screens)
{
    QSize largest;
    for (const Screen &screen : screens) {
        const qreal ratio = screen.ratio > 0 ? screen.ratio : 1.0;
        // A fractional ratio's last pixel is drawn too.
        const QSize pixels(qCeil(screen.size.width() * ratio - 1e-6), qCeil(screen.size.height() * ratio - 1e-6));
        largest = largest.isValid() ? largest.expandedTo(pixels) : pixels;
    }
    return largest;
}

QSize largestDrawnOnScreens()
{
    QList<Screen> screens;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append({screen->geometry().size(), screen->devicePixelRatio()});
    }
    return largestDrawn(screens);
}

QSize keptSize(const QSize &picture, const QSize &drawn)
{
    if (drawn.isEmpty() || (picture.width() <= drawn.width() && picture.height() <= drawn.height()))
        return picture;
    return picture.scaled(drawn, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace PictureBounds

/*
 * Finds the @Nx file that sits beside a picture for a device pixel ratio above 1, and loads it
 * with that ratio set. The overload without a ratio takes the application's ratio, or 1 before an
 * application exists.
 */
#include "SharpPixmap.h"

#include <QFile>
#include <QGuiApplication>
#include <QtMath>

namespace SharpPixmap {

QString fileFor(const QString &path, qreal ratio, qreal *fileRatio)
{
    if (fileRatio)
        *fileRatio = 1;
    if (ratio <= 1.0 || !qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"))
        return path;
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = path.size();
    else if (dot >= 2 && path.at(dot - 1) == QLatin1Char('9') && path.at(dot - 2) == QLatin1Char('.'))
        dot -= 2; // "name.9.png": the variant is "name@2x.9.png"
    for (int n = qMin(qCeil(ratio), 9); n > 1; --n) {
        QString variant = path;
        variant.insert(dot, QStringLiteral("@%1x").arg(n));
        if (QFile::exists(variant)) {
            if (fileRatio)
                *fileRatio = n;
            return variant;
        }
    }
    return path;
}

QPixmap load(const QString &path, qreal ratio)
{
    qreal fileRatio = 1;
    QPixmap picture(fileFor(path, ratio, &fileRatio));
    if (!picture.isNull())
        picture.setDevicePixelRatio(fileRatio);
    return picture;
}

QPixmap load(const QString &path)
{
    return load(path, qApp ? qApp->devicePixelRatio() : 1.0);
}

} // namespace SharpPixmap

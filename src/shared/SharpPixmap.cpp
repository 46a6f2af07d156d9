#include "SharpPixmap.h"

#include <QFile>
#include <QGuiApplication>

namespace SharpPixmap {

QString fileFor(const QString &path, qreal ratio)
{
    if (ratio <= 1.0)
        return path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash + 1)
        return path;
    const QString larger = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
    return QFile::exists(larger) ? larger : path;
}

QPixmap load(const QString &path, qreal ratio)
{
    const QString file = fileFor(path, ratio);
    QPixmap picture(file);
    if (!picture.isNull())
        picture.setDevicePixelRatio(file == path ? 1.0 : 2.0);
    return picture;
}

QPixmap load(const QString &path)
{
    return load(path, qApp ? qApp->devicePixelRatio() : 1.0);
}

} // namespace SharpPixmap

#include "StartPictures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>
#include <QtMath>

#include <system_error>
#include <utility>

namespace {

// The toolkit's form of a number in its cache keys: each byte in memory
// order, low hex digit first.
template<typename T>
QString hexBytes(T value)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(int(sizeof(T)) * 2);
    const auto *byte = reinterpret_cast<const unsigned char *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        text.append(QLatin1Char(digits[byte[i] & 0xf]));
        text.append(QLatin1Char(digits[byte[i] >> 4]));
    }
    return text;
}

QImage decode(const QString &file)
{
    QImage image = QImageReader(file).read();
    // The format a pixmap keeps a picture with transparency in, converted
    // here rather than on the GUI thread.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

qreal applicationRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

} // namespace

std::map<QString, StartPictures::Entry> &StartPictures::entries()
{
    static std::map<QString, Entry> all;
    return all;
}

void StartPictures::start(const QStringList &paths)
{
    const qreal ratio = applicationRatio();
    for (const QString &path : paths) {
        if (path.isEmpty() || entries().count(path))
            continue;
        Entry &entry = entries()[path];
        entry.file = variantPath(path, ratio, &entry.ratio);
        try {
            entry.image = std::async(std::launch::async, decode, entry.file);
        } catch (const std::system_error &) {
            // No thread for it: the window decodes it when it asks for it.
            entries().erase(path);
        }
    }
}

QPixmap StartPictures::take(Entry &entry)
{
    if (entry.image.valid()) {
        entry.pixmap = QPixmap::fromImage(entry.image.get());
        entry.pixmap.setDevicePixelRatio(entry.ratio);
    }
    return entry.pixmap;
}

void StartPictures::offerToStyleSheet()
{
    qint64 kilobytes = 0;
    for (auto &item : entries()) {
        const QPixmap picture = take(item.second);
        kilobytes += qint64(picture.width()) * picture.height() * picture.depth() / 8 / 1024;
    }
    // The toolkit's cache holds 10 MB by default: a background drawn at twice
    // its size for a dense screen would not be taken, and the style sheet
    // would decode it again on the GUI thread.
    const qint64 wanted = kilobytes + 10 * 1024;
    if (QPixmapCache::cacheLimit() < wanted)
        QPixmapCache::setCacheLimit(int(wanted));
    for (auto &item : entries()) {
        const QPixmap picture = take(item.second);
        if (!picture.isNull())
            QPixmapCache::insert(pixmapCacheKey(item.second.file), picture);
    }
}

QPixmap StartPictures::pixmap(const QString &path)
{
    const auto found = entries().find(path);
    if (found != entries().end()) {
        const QPixmap picture = take(found->second);
        if (!picture.isNull())
            return picture;
    }
    qreal ratio = 1;
    QPixmap picture(variantPath(path, applicationRatio(), &ratio));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void StartPictures::release()
{
    entries().clear();
}

QString StartPictures::variantPath(const QString &path, qreal ratio, qreal *variantRatio)
{
    if (variantRatio)
        *variantRatio = 1;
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
            if (variantRatio)
                *variantRatio = n;
            return variant;
        }
    }
    return path;
}

QString StartPictures::pixmapCacheKey(const QString &path)
{
    const QFileInfo info(path);
    // The last number: the kind of pixmap QPixmap(path) makes, a plain one.
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
           + hexBytes<uint>(uint(info.lastModified().toSecsSinceEpoch())) + hexBytes<quint64>(quint64(info.size()))
           + hexBytes<uint>(0);
}

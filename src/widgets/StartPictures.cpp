#include "StartPictures.h"

#include "SharpPixmap.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QList>
#include <QPixmapCache>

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
        entry.file = SharpPixmap::fileFor(path, ratio, &entry.ratio);
        try {
            entry.image = std::async(std::launch::async, decode, entry.file);
        } catch (const std::system_error &error) {
            // Under a thread or process limit: the windows decode their
            // pictures as they show, as they would without this.
            entries().erase(path);
            qWarning().noquote() << "StartPictures: no thread could be made for the start's pictures, they are "
                                    "decoded as the window shows -"
                                 << QString::fromLocal8Bit(error.code().message().c_str());
            return;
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
    QList<std::pair<QString, QPixmap>> pictures;
    qint64 kilobytes = 0;
    for (auto &item : entries()) {
        const QPixmap picture = take(item.second);
        if (picture.isNull())
            continue;
        pictures.append({pixmapCacheKey(item.second.file), picture});
        kilobytes += qint64(picture.width()) * picture.height() * picture.depth() / 8 / 1024;
    }
    // The toolkit's cache holds 10 MB by default: a background drawn at twice
    // its size for a dense screen would not be taken, and the style sheet
    // would decode it again on the GUI thread.
    const qint64 wanted = kilobytes + 10 * 1024;
    if (QPixmapCache::cacheLimit() < wanted)
        QPixmapCache::setCacheLimit(int(wanted));
    for (const auto &picture : qAsConst(pictures))
        QPixmapCache::insert(picture.first, picture.second);
}

QPixmap StartPictures::pixmap(const QString &path)
{
    const auto found = entries().find(path);
    if (found != entries().end()) {
        const QPixmap picture = take(found->second);
        if (!picture.isNull())
            return picture;
    }
    return SharpPixmap::load(path, applicationRatio());
}

void StartPictures::release()
{
    entries().clear();
}

QString StartPictures::pixmapCacheKey(const QString &path)
{
    const QFileInfo info(path);
    // The last number: the kind of pixmap QPixmap(path) makes, a plain one.
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
           + hexBytes<uint>(uint(info.lastModified().toSecsSinceEpoch())) + hexBytes<quint64>(quint64(info.size()))
           + hexBytes<uint>(0);
}

#pragma once
// The large pictures the first window shows, decoded on threads of their own
// while the windows are built, and handed to the GUI thread as the window
// shows: to a view that asks for one by its path, and to the style sheet
// through the toolkit's pixmap cache, under the key QPixmap(path) looks for.
//
// Each path is read in the variant the toolkit's high-DPI lookup picks for
// the application's device pixel ratio ("name@2x.png" beside "name.png"),
// the one the style sheet loads, so a picture decoded ahead is always the
// one a window would have decoded itself. Nothing else depends on it: a
// picture not decoded ahead, or not yet handed over, is decoded when asked
// for, as before.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <future>
#include <map>

class StartPictures
{
public:
    // Starts decoding each path, one thread each (GUI thread, after the
    // application object is made); a path no thread can be made for is
    // decoded when asked for.
    static void start(const QStringList &paths);
    // Hands every picture decoded ahead to the pixmap cache, waiting for
    // those not done, so that the style sheet's rules find them.
    static void offerToStyleSheet();
    // The picture at path, in its variant for the application's device pixel
    // ratio: the one decoded ahead (waited for if need be), or decoded now.
    static QPixmap pixmap(const QString &path);
    // Forgets what was decoded ahead (once the first window shows).
    static void release();

    // The key under which QPixmap(path) looks for a file's picture in the
    // pixmap cache before it decodes the file.
    static QString pixmapCacheKey(const QString &path);

private:
    struct Entry
    {
        QString file;
        qreal ratio = 1;
        std::future<QImage> image;
        QPixmap pixmap;
    };
    static std::map<QString, Entry> &entries();
    static QPixmap take(Entry &entry);
};

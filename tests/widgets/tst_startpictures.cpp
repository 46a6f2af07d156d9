// The pictures decoded ahead on threads: the same picture QPixmap(path)
// gives, found by the style sheet through the pixmap cache, and the
// high-DPI variant the toolkit would pick.
#include "SharpPixmap.h"
#include "StartPictures.h"

#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

const QString scene = QStringLiteral(":/pic/simple_mode/no_mouse.png");               // with transparency
const QString background = QStringLiteral(":/pic/simple_mode/tamsel/background.png"); // opaque

// A small picture written to a file, for paths outside the resource tree.
QString writePicture(const QString &path, const QColor &colour)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path) ? path : QString();
}

} // namespace

class TestStartPictures : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    QString onDisk(const QString &name) const { return folder.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        for (const char *name : {"a.png", "a@2x.png", "b.png", "b@3x.png", "c.9.png", "c@2x.9.png"})
            QVERIFY(!writePicture(onDisk(QLatin1String(name)), Qt::red).isEmpty());
        QVERIFY(!writePicture(onDisk(QStringLiteral("half.png")), QColor(0, 0, 255, 128)).isEmpty());
        // A background at twice its size: larger than the toolkit's cache holds by default.
        QImage large(2732, 1536, QImage::Format_ARGB32);
        large.fill(Qt::darkGray);
        QVERIFY(large.save(onDisk(QStringLiteral("large.png"))));
    }
    void cleanup()
    {
        StartPictures::release();
        QPixmapCache::clear();
    }

    void pictureDecodedAheadIsWhatQPixmapGives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("resource, transparent") << scene;
        QTest::newRow("resource, opaque") << background;
        QTest::newRow("file, half transparent") << onDisk(QStringLiteral("half.png"));
    }
    void pictureDecodedAheadIsWhatQPixmapGives()
    {
        QFETCH(QString, path);
        StartPictures::start({path});
        const QPixmap ahead = StartPictures::pixmap(path);
        const QPixmap plain(path);
        QVERIFY(!plain.isNull());
        QCOMPARE(ahead.size(), plain.size());
        QCOMPARE(ahead.hasAlphaChannel(), plain.hasAlphaChannel());
        QCOMPARE(ahead.devicePixelRatio(), 1.0);
        QCOMPARE(ahead.toImage(), plain.toImage());
        // Not decoded ahead, or released: decoded when asked for.
        StartPictures::release();
        QCOMPARE(StartPictures::pixmap(path).toImage(), plain.toImage());
    }

    // The very pixmap handed over comes back from QPixmap(path), as the style
    // sheet loads its pictures: nothing is decoded a second time.
    void styleSheetFindsThePictureDecodedAhead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("resource") << background;
        QTest::newRow("file") << onDisk(QStringLiteral("half.png"));
        QTest::newRow("file larger than the default cache") << onDisk(QStringLiteral("large.png"));
    }
    void styleSheetFindsThePictureDecodedAhead()
    {
        QFETCH(QString, path);
        StartPictures::start({path});
        StartPictures::offerToStyleSheet();
        const QPixmap handed = StartPictures::pixmap(path);
        QVERIFY(!handed.isNull());
        QCOMPARE(QPixmap(path).cacheKey(), handed.cacheKey());

        // A widget whose rule names it takes it from there too.
        QPixmapCache::clear();
        StartPictures::release();
        StartPictures::start({path});
        StartPictures::offerToStyleSheet();
        QWidget widget;
        widget.setStyleSheet(QStringLiteral("QWidget { border-image: url(%1); }").arg(path));
        widget.ensurePolished();
        QPixmap cached;
        QVERIFY(QPixmapCache::find(StartPictures::pixmapCacheKey(path), &cached));
        QCOMPARE(cached.cacheKey(), StartPictures::pixmap(path).cacheKey());
    }

    void variantPathIsTheToolkitsHighDpiChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qreal>("expectedRatio");
        QTest::newRow("ratio 1") << "a.png" << 1.0 << "a.png" << 1.0;
        QTest::newRow("ratio 1.25 rounds up") << "a.png" << 1.25 << "a@2x.png" << 2.0;
        QTest::newRow("ratio 2") << "a.png" << 2.0 << "a@2x.png" << 2.0;
        QTest::newRow("ratio 3, only @2x there") << "a.png" << 3.0 << "a@2x.png" << 2.0;
        QTest::newRow("ratio 2, only @3x there") << "b.png" << 2.0 << "b.png" << 1.0;
        QTest::newRow("ratio 2.5") << "b.png" << 2.5 << "b@3x.png" << 3.0;
        QTest::newRow("nine-patch") << "c.9.png" << 2.0 << "c@2x.9.png" << 2.0;
        QTest::newRow("no variant at all") << "half.png" << 2.0 << "half.png" << 1.0;
    }
    void variantPathIsTheToolkitsHighDpiChoice()
    {
        QFETCH(QString, name);
        QFETCH(qreal, ratio);
        QFETCH(QString, expected);
        QFETCH(qreal, expectedRatio);
        qreal found = 0;
        QCOMPARE(SharpPixmap::fileFor(onDisk(name), ratio, &found), onDisk(expected));
        QCOMPARE(found, expectedRatio);
    }
};

QTEST_MAIN(TestStartPictures)
#include "tst_startpictures.moc"

// The rule that keeps windows within the screen, and the choice of the
// larger picture for dense screens.
#include "ScreenFit.h"
#include "SharpPixmap.h"
#include "X11Resources.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(QMargins)

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    // The scale a desktop sets through xrdb: what is taken unrounded.
    void desktopDpiFromResources_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<int>("dpi");
        QTest::newRow("150 %") << QByteArray("Xft.dpi:\t144\n") << 144;
        QTest::newRow("among others") << QByteArray("Xcursor.size: 24\nXft.antialias:\t1\nXft.dpi: 120\n") << 120;
        QTest::newRow("fraction") << QByteArray("Xft.dpi:\t143.8") << 144;
        QTest::newRow("none") << QByteArray("Xft.antialias:\t1\n") << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("not a number") << QByteArray("Xft.dpi: large\n") << 0;
        QTest::newRow("another program's dpi") << QByteArray("Xft.dpi.old: 96\n") << 0;
    }
    void desktopDpiFromResources()
    {
        QFETCH(QByteArray, resources);
        QFETCH(int, dpi);
        QCOMPARE(X11Resources::xftDpi(resources), dpi);
    }

    // The forms' sizes where they fit; capped in the direction that does not.
    // At a fractional scale the frame's sides come rounded to logical pixels
    // and may stand for more screen pixels than they say: the room leaves
    // them those, so that the frame ends inside the screen.
    void sizeIsBoundedByTheRoom_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<QSize>("expected");
        const QMargins openbox(1, 24, 1, 1);
        QTest::newRow("fits at 1920x1080")
            << QRect(0, 0, 1920, 1080) << openbox << 1.0 << QSize(1366, 768) << QSize(1366, 768);
        QTest::newRow("1366x768 laptop")
            << QRect(0, 0, 1366, 768) << openbox << 1.0 << QSize(1366, 768) << QSize(1364, 743);
        QTest::newRow("150 % of 1920x1080")
            << QRect(0, 0, 1280, 720) << openbox << 1.5 << QSize(1400, 802) << QSize(1277, 694);
        // Sides of 2, 20 and 5 screen pixels, told as 1, 13 and 3: 1916x1055
        // screen pixels are left, 1277.3x703.3 logical ones.
        QTest::newRow("150 %, sides rounded down")
            << QRect(0, 0, 1280, 720) << QMargins(1, 13, 1, 3) << 1.5 << QSize(1400, 802) << QSize(1277, 703);
        QTest::newRow("125 %, sides whole")
            << QRect(0, 0, 1536, 864) << QMargins(0, 16, 0, 4) << 1.25 << QSize(1600, 900) << QSize(1536, 844);
        QTest::newRow("200 %") << QRect(0, 0, 1280, 720) << openbox << 2.0 << QSize(1400, 802) << QSize(1278, 695);
        QTest::newRow("second column, only too wide")
            << QRect(0, 0, 1920, 1080) << openbox << 1.0 << QSize(2280, 802) << QSize(1918, 802);
        QTest::newRow("panel at the top")
            << QRect(0, 32, 1280, 688) << QMargins() << 1.0 << QSize(700, 732) << QSize(700, 688);
        QTest::newRow("frame larger than the area")
            << QRect(0, 0, 10, 10) << QMargins(8, 30, 8, 8) << 1.5 << QSize(5, 5) << QSize(0, 0);
    }
    void sizeIsBoundedByTheRoom()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(qreal, ratio);
        QFETCH(QSize, preferred);
        QFETCH(QSize, expected);
        QCOMPARE(ScreenFit::bounded(preferred, ScreenFit::room(available, frame, ratio)), expected);
    }

    void frameIsMovedInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside stays") << QRect(10, 40, 100, 100) << QRect(10, 40, 100, 100);
        QTest::newRow("past the bottom") << QRect(0, 700, 200, 100) << QRect(0, 620, 200, 100);
        QTest::newRow("past the right") << QRect(1250, 40, 100, 100) << QRect(1180, 40, 100, 100);
        QTest::newRow("above the panel") << QRect(-20, 0, 100, 100) << QRect(0, 32, 100, 100);
        QTest::newRow("too tall keeps its top") << QRect(0, 100, 100, 900) << QRect(0, 32, 100, 900);
    }
    void frameIsMovedInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        QCOMPARE(ScreenFit::inside(frame, QRect(0, 32, 1280, 688)), expected);
    }

    // The larger file where the screen is denser and the file exists; laid
    // out at the picture's own size.
    void largerPictureForDenseScreens_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("withLarger");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1x") << 1.0 << true << QSize(4, 3);
        QTest::newRow("1.5x") << 1.5 << true << QSize(8, 6);
        QTest::newRow("2x") << 2.0 << true << QSize(8, 6);
        QTest::newRow("2x, no larger file") << 2.0 << false << QSize(4, 3);
    }
    void largerPictureForDenseScreens()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, withLarger);
        QFETCH(QSize, pixels);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("logo.png");
        QImage small(4, 3, QImage::Format_ARGB32);
        small.fill(Qt::red);
        QVERIFY(small.save(path));
        if (withLarger) {
            QImage large(8, 6, QImage::Format_ARGB32);
            large.fill(Qt::blue);
            QVERIFY(large.save(folder.filePath("logo@2x.png")));
        }
        const QPixmap picture = SharpPixmap::load(path, ratio);
        QCOMPARE(picture.size(), pixels);
        QCOMPARE(QSizeF(picture.size()) / picture.devicePixelRatio(), QSizeF(4, 3));
        QCOMPARE(SharpPixmap::load(folder.filePath("missing.png"), ratio).isNull(), true);
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"

// The simple window's rules without the window: the look per product id,
// the texts per channel, when the memory warning is due, which background
// file may be deleted and the size a background is held at, and the one
// background picture each model's look decodes.
#include "AppStyleSheet.h"
#include "CustomBackground.h"
#include "MemoryCrossing.h"
#include "PictureBounds.h"
#include "SimpleViewLook.h"
#include "SimpleViewTexts.h"
#include "StartPictures.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Checks the simple window's rules as plain functions, using Qt Test's data-driven pattern: each
// slot ending in _data declares columns and adds named rows, and the test runner then calls the
// slot of the same name without the suffix once per row. That slot pulls the row's values with
// QFETCH and compares results with QTEST or QCOMPARE. Most tests are pure calls into the look,
// texts, memory, bounds and background helpers. The background-decoding test alone changes shared
// application state, the style sheet and the pixmap cache, and it resets the style sheet when it
// finishes. The file tests each work in their own temporary folder. The macro registers the screen
// type so lists of it can be a test column.
Q_DECLARE_METATYPE(PictureBounds::Screen)

class TestSimpleViewRules : public QObject
{
    Q_OBJECT

private slots:
    void lookFollowsTheProductId_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("logo");
        QTest::newRow("5") << 5 << "v" << 0 << ":/pic/simple_mode/v/side_bar/v_logo.png";
        QTest::newRow("10") << 10 << "tamsel" << 2 << ":/pic/simple_mode/tamsel/side_bar/tamsel_logo.png";
        QTest::newRow("20") << 20 << "pelkin" << 1 << ":/pic/simple_mode/pelkin/side_bar/pelkin_logo.png";
        // Product 30 uses the v model key but a different colour scheme and its own logo file, so
        // the key alone does not settle the logo.
        QTest::newRow("30 has its own picture, the V's key")
            << 30 << "v" << 3 << ":/pic/simple_mode/v/side_bar/v2_logo.png";
        // Product 0 and any unlisted id both give the v key and scheme 0 with an empty logo path.
        QTest::newRow("no mouse") << 0 << "v" << 0 << "";
        QTest::newRow("unknown model") << 15 << "v" << 0 << "";
    }
    void lookFollowsTheProductId()
    {
        QFETCH(int, productId);
        const SimpleViewLook look = SimpleViewLook::forProductId(productId);
        QTEST(look.modelKey, "key");
        QTEST(look.colourScheme, "scheme");
        QTEST(look.logo, "logo");
    }

    // The toolkit decodes the picture of every rule that matches: the
    // window's background decodes its model's picture and no other.
    void backgroundDecodesOnlyItsModelsPicture_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("picture");
        // The v row expects the tamsel background file, so the v and tamsel looks share one
        // picture.
        QTest::newRow("v") << "v"
                           << ":/pic/simple_mode/tamsel/background.png";
        QTest::newRow("tamsel") << "tamsel"
                                << ":/pic/simple_mode/tamsel/background.png";
        QTest::newRow("pelkin") << "pelkin"
                                << ":/pic/simple_mode/pelkin/background.png";
    }
    void backgroundDecodesOnlyItsModelsPicture()
    {
        QFETCH(QString, key);
        QFETCH(QString, picture);
        QCOMPARE(SimpleViewLook::backgroundPicture(key), picture);
        // The full application style sheet is applied so the rules keyed on the widget_type and m
        // properties take effect.
        qApp->setStyleSheet(AppStyleSheet::joined());
        // The cache is cleared first so that any picture found afterwards was decoded while
        // drawing this row's window.
        QPixmapCache::clear();
        QWidget window;
        window.setAttribute(Qt::WA_StyledBackground);
        window.setProperty("widget_type", "main_background");
        window.setProperty("m", key);
        window.resize(200, 100);
        window.ensurePolished();
        // Grabbing paints the window, and painting is what makes the style decode its background
        // image.
        QVERIFY(!window.grab().toImage().isNull());
        QPixmap found;
        // Every candidate picture is checked, so the test fails if any other picture was decoded
        // as well as the expected one.
        for (const char *each : {":/pic/simple_mode/tamsel/background.png", ":/pic/simple_mode/pelkin/background.png"})
            QCOMPARE(QPixmapCache::find(StartPictures::pixmapCacheKey(QLatin1String(each)), &found),
                     picture == QLatin1String(each));
        // The style sheet is cleared so later tests run without it.
        qApp->setStyleSheet(QString());
    }

    void textsFollowTheChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("public") << 3 << "Version: 3.0.9.1"
                                << "Corvanelle R7 Control Panel";
        QTest::newRow("alpha") << 1 << "Version: 3.0.9.1 Alpha"
                               << "Corvanelle R7 Control Panel 3.0.9.1 - included FW: 208";
        QTest::newRow("beta") << 2 << "Version: 3.0.9.1 Beta"
                              << "Corvanelle R7 Control Panel";
    }
    void textsFollowTheChannel()
    {
        QFETCH(int, channel);
        QTEST(SimpleViewTexts::versionText(channel), "version");
        QTEST(SimpleViewTexts::windowTitle(channel), "title");
    }

    // Each step: use in percent, window visible; then the state and whether
    // the dot changes and the message is due.
    void memoryWarningOnlyOnARiseWhileVisible_data()
    {
        QTest::addColumn<QList<double>>("use");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<QList<bool>>("changed");
        QTest::addColumn<QList<bool>>("message");
        QTest::newRow("exactly full is not over")
            << QList<double>{100.0} << QList<bool>{true} << QList<bool>{false} << QList<bool>{false};
        QTest::newRow("one message per crossing")
            << QList<double>{100.5, 101.0, 100.0, 100.5} << QList<bool>{true, true, true, true}
            << QList<bool>{true, false, true, true} << QList<bool>{true, false, false, true};
        QTest::newRow("a rise while hidden sets the dot only")
            << QList<double>{100.5, 100.5} << QList<bool>{false, true} << QList<bool>{true, false}
            << QList<bool>{false, false};
    }
    void memoryWarningOnlyOnARiseWhileVisible()
    {
        QFETCH(QList<double>, use);
        QFETCH(QList<bool>, visible);
        QFETCH(QList<bool>, changed);
        QFETCH(QList<bool>, message);
        MemoryCrossing crossing;
        for (int i = 0; i < use.size(); ++i) {
            const MemoryCrossing::Step step = crossing.check(use.at(i), visible.at(i));
            QCOMPARE(step.changed, changed.at(i));
            // Over means strictly above 100, which is why exactly 100.0 counts as not over.
            QCOMPARE(step.over, use.at(i) > 100.0);
            QCOMPARE(crossing.isOver(), step.over);
            QCOMPARE(step.messageDue, message.at(i));
        }
    }

    // The background is drawn at most at the largest screen's size, in its
    // device pixels (the window may fill it); a picture larger is kept scaled
    // down to fit that, its proportions kept, never enlarged.
    void backgroundIsDrawnAtMostAtTheLargestScreen_data()
    {
        QTest::addColumn<QList<PictureBounds::Screen>>("screens");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("one screen") << QList<PictureBounds::Screen>{{QSize(1920, 1080), 1.0}} << QSize(1920, 1080);
        QTest::newRow("at twice its points")
            << QList<PictureBounds::Screen>{{QSize(1280, 800), 2.0}} << QSize(2560, 1600);
        QTest::newRow("at a fractional ratio, its last pixel included")
            << QList<PictureBounds::Screen>{{QSize(1707, 960), 1.5}} << QSize(2561, 1440);
        QTest::newRow("a wide and a tall screen")
            << QList<PictureBounds::Screen>{{QSize(2560, 1080), 1.0}, {QSize(1080, 1920), 1.0}} << QSize(2560, 1920);
        // With no screens the result is an invalid, empty QSize.
        QTest::newRow("no screen") << QList<PictureBounds::Screen>{} << QSize();
    }
    void backgroundIsDrawnAtMostAtTheLargestScreen()
    {
        QFETCH(QList<PictureBounds::Screen>, screens);
        QTEST(PictureBounds::largestDrawn(screens), "drawn");
    }

    void backgroundIsKeptAtMostAtTheDrawnSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("kept");
        // The scale is the smaller of 1920/8000 = 0.24 and 1080/6000 = 0.18, so 0.18 gives 1440 x
        // 1080.
        QTest::newRow("larger") << QSize(8000, 6000) << QSize(1920, 1080) << QSize(1440, 1080);
        // Here the width ratio 0.48 is the limit, so 4000 x 500 becomes 1920 x 240.
        QTest::newRow("wider only") << QSize(4000, 500) << QSize(1920, 1080) << QSize(1920, 240);
        QTest::newRow("smaller, not enlarged") << QSize(640, 480) << QSize(1920, 1080) << QSize(640, 480);
        QTest::newRow("the same") << QSize(1920, 1080) << QSize(1920, 1080) << QSize(1920, 1080);
        // Scaling by 0.12 would give a height of 0.12, which is held at one pixel.
        QTest::newRow("a line, at least a pixel high") << QSize(16000, 1) << QSize(1920, 1080) << QSize(1920, 1);
        // An empty drawn size means no limit, so the picture keeps its own size.
        QTest::newRow("no screen: as it is") << QSize(8000, 6000) << QSize() << QSize(8000, 6000);
    }
    void backgroundIsKeptAtMostAtTheDrawnSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, drawn);
        QTEST(PictureBounds::keptSize(picture, drawn), "kept");
    }

    // A picture larger than any screen shows in a format that is not scaled
    // as it is read would be decoded whole first: it is not read.
    void unscalableHugePictureIsNotRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.bmp");
        // The headers of a 24-bit bitmap of 16000x10000 pixels, without them.
        QByteArray bmp("BM", 2);
        QDataStream out(&bmp, QIODevice::Append);
        out.setByteOrder(QDataStream::LittleEndian);
        // The fields follow the BMP layout: file header, then a 40-byte info header with width,
        // height, one plane, 24 bits, no compression and the pixel data size.
        out << quint32(54 + 480000000u) << quint32(0) << quint32(54) // file header
            << quint32(40) << qint32(16000) << qint32(10000) << quint16(1) << quint16(24) << quint32(0)
            << quint32(480000000u) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bmp), qint64(bmp.size()));
        file.close();
        // The reader learns the size from the header alone, which confirms the file stands for a
        // huge picture even though it is only a few bytes long.
        QCOMPARE(QImageReader(path).size(), QSize(16000, 10000));
        QString reason;
        // The read must refuse the picture from its size alone. It returns a null image and fills
        // the reason.
        QVERIFY(CustomBackground::read(path, QSize(1920, 1080), &reason).isNull());
        QCOMPARE(reason, QString("too large a picture (16000 x 10000)"));
    }

    void onlyAPictureInTheSettingsFolderIsOurs_data()
    {
        QTest::addColumn<QString>("file"); // relative to the temporary folder
        QTest::addColumn<bool>("ours");
        QTest::newRow("png copy") << "settings/back.png" << true;
        QTest::newRow("JPEG in any case") << "settings/back.JPEG" << true;
        QTest::newRow("bmp") << "settings/back.bmp" << true;
        QTest::newRow("through dot-dot back inside") << "settings/../settings/back.jpg" << true;
        QTest::newRow("configuration file") << "settings/settings.ini" << false;
        QTest::newRow("picture elsewhere") << "pictures/own.png" << false;
        QTest::newRow("picture in a sub-folder") << "settings/Profiles/logo.png" << false;
        QTest::newRow("dot-dot out of the folder") << "settings/../pictures/own.png" << false;
        QTest::newRow("missing") << "settings/gone.png" << false;
        QTest::newRow("link to a picture elsewhere") << "settings/link.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyAPictureInTheSettingsFolderIsOurs()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        // Each row builds the same tree: a settings folder with a Profiles sub-folder, plus a
        // separate pictures folder.
        QVERIFY(QDir(dir.path()).mkpath("settings/Profiles"));
        QVERIFY(QDir(dir.path()).mkpath("pictures"));
        for (const char *name : {"settings/back.png", "settings/back.JPEG", "settings/back.bmp", "settings/back.jpg",
                                 "settings/settings.ini", "settings/Profiles/logo.png", "pictures/own.png"}) {
            QFile out(dir.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        // The link sits inside the settings folder but points to the picture in the pictures
        // folder.
        QVERIFY(QFile::link(dir.filePath("pictures/own.png"), dir.filePath("settings/link.png")));
        // The path is joined as text so that dot-dot segments reach isOwnCopy unresolved. An empty
        // row passes a null string.
        const QString path = file.isEmpty() ? QString() : dir.path() + "/" + file;
        // Only a picture file that sits directly in the settings folder, after dot-dot is resolved
        // and excluding links, sub-folders and missing files, counts as ours. The extension is
        // matched in any case.
        QTEST(CustomBackground::isOwnCopy(path, dir.filePath("settings")), "ours");
    }
};

// The generated main function creates the application object that qApp and the widget in the
// background test rely on, then runs every private slot.
QTEST_MAIN(TestSimpleViewRules)
#include "tst_simpleviewrules.moc"

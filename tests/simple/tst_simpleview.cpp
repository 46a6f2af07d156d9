// The simple window, offscreen: switching and closing, the title by
// channel, the look of each model with the mouse button, the memory warning
// against the simulated mouse's memory, the background picture through the
// settings dialog, its reload of the profile bar, the borrowed hint bar; and
// the predefined-profile manager's first-run mark.
#include "AppStyleSheet.h"
#include "ConnectedMouse.h"
#include "CurrentPage.h"
#include "CustomBackground.h"
#include "DialogAnswerer.h"
#include "HintsArea.h"
#include "ManageProfiles.h"
#include "ItemMousePercentage.h"
#include "MouseFunctions.h"
#include "MouseView.h"
#include "PopupInformation.h"
#include "PopupMouse.h"
#include "ProcessStateGuard.h"
#include "ProfileArea.h"
#include "ProfileFixture.h"
#include "QuickConfig.h"
#include "SampleModel.h"
#include "SceneDriver.h"
#include "SWUpdate.h"
#include "SettingsFile.h"
#include "SimpleView.h"
#include "SimulatedMouse.h"
#include "TestPictures.h"
#include "TextGraphicsItem.h"
#include "WidgetDriver.h"
#include "WindowClosing.h"
#include "WindowFit.h"

#include <QDateTime>
#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A new QSettings on each call, reading the program's settings file in INI format.
QSettings settings()
{
    return QSettings(SettingsFile::path(), QSettings::IniFormat);
}

// Opens the settings dialog from the side bar and has it emit what the user's
// choice there would, then closes it.
bool fromSettingsDialog(SimpleView *view, const std::function<void(QDialog *)> &act)
{
    // Handles the next dialog: runs act on it, then rejects it so it closes without taking the OK
    // path.
    DialogAnswerer answer([&act](QWidget *dialog) {
        act(qobject_cast<QDialog *>(dialog));
        static_cast<QDialog *>(dialog)->reject();
    });
    // True only when the click lands and a dialog came up; a click that opens no dialog gives
    // false.
    return WidgetDriver::click(view, "pushButton_settings") && answer.answered();
}

// The colour the window's background shows near its top edge, in the
// middle, where no child covers it.
QColor backgroundColour(QWidget *background)
{
    // For a background 1366 pixels wide the sample is at (683, 2).
    const QImage shown = background->grab().toImage();
    return shown.pixelColor(shown.width() / 2, 2);
}

} // namespace

// Each test starts from a fresh guard and a profile set built from an empty description; tests
// that want profiles build them again.
class TestSimpleView : public QObject
{
    Q_OBJECT

private:
    std::optional<ProcessStateGuard> clean;
    // Null unless a test connects a simulated mouse; reset first in cleanup.
    std::unique_ptr<ConnectedMouse> fixture;

    // Sets the mouse's memory to the given share of the profiles' package
    // (100 = exactly full), lets the device object learn it through an
    // upload and has the model announce the change.
    void fillMemory(double percent)
    {
        // Example: with a package of 800 bytes, percent 50 gives a memory of 1600, and 100.5 gives
        // 796 (80000 / 100.5 = 796.02, cut to int), about 100.5 % used.
        const int package = PackageCreator::instance()->package().size();
        fixture->mouse()->setMemorySize(int(package * 100.0 / percent));
        // The upload is how the device object learns the memory size set just above.
        fixture->device()->saveToRAM();
        emit PackageCreator::instance()->updateMemoryUsed();
    }

private slots:
    void initTestCase() { qApp->setStyleSheet(AppStyleSheet::joined()); }
    void init()
    {
        // A new guard each test, reset last in cleanup.
        clean.emplace();
        ProfileFixture::build("");
    }
    void cleanup()
    {
        // The mouse goes before the guard.
        fixture.reset();
        clean.reset();
    }

    void switchesAndClosesIntoTheTray()
    {
        SWUpdate update;
        SimpleView view(nullptr, &update);
        QCOMPARE(view.objectName(), QString("SimpleView"));
        // The preferred minimum is 1366×768, and the actual minimum is that bounded by the room
        // WindowFit gives, so it shrinks on a smaller screen.
        QCOMPARE(WindowFit::preferredMinimum(&view), QSize(1366, 768));
        QCOMPARE(view.minimumSize(), QSize(1366, 768).boundedTo(WindowFit::room(&view)));
        QSignalSpy toExpert(&view, &SimpleView::toExpertView);
        QSignalSpy hidden(&view, &SimpleView::hidden);
        // Activating, then announcing a firmware update, makes the update notice show.
        view.activateView();
        view.fwUpdateAvailable(true);
        QVERIFY(view.isFirmwareUpdateShown());
        // The expert button only emits toExpertView; the test checks it was emitted once.
        QVERIFY(WidgetDriver::click(&view, "pushButton_expert"));
        QCOMPARE(toExpert.count(), 1);

        // The update window is made a child tool window of the view, so closing the view must hide
        // it too.
        update.setParent(&view, Qt::Tool | Qt::FramelessWindowHint);
        update.show();
        // Without a tray the window is minimised, not hidden: nothing else
        // would lead back to it.
        WindowClosing::setTrayShown(false);
        view.close();
        QVERIFY(view.isVisible());
        QVERIFY(view.isMinimized());
        QCOMPARE(hidden.count(), 0);
        view.showNormal();
        // With a tray shown, close hides the view and its update window and emits hidden once.
        WindowClosing::setTrayShown(true);
        update.show();
        view.close();
        QVERIFY(!view.isVisible());
        QVERIFY(!update.isVisible());
        QCOMPARE(hidden.count(), 1);

        // Full screen, close minimises even with a tray shown, and hidden is not emitted again.
        view.showFullScreen();
        view.close();
        QVERIFY(view.isMinimized());
        QVERIFY(view.isVisible());
        QCOMPARE(hidden.count(), 1);
        // The view is destroyed first; left as its child, update would be deleted by the view and
        // then again as a stack object.
        update.setParent(nullptr); // both live on this stack
    }

    void titleFollowsTheChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("title");
        QTest::newRow("public") << 3 << "Corvanelle R7 Control Panel";
        QTest::newRow("alpha") << 1 << "Corvanelle R7 Control Panel 3.0.9.1 - included FW: 208";
    }
    // Channel 3 gives the plain title; channel 1 adds the version and the included firmware.
    void titleFollowsTheChannel()
    {
        QFETCH(int, channel);
        SimpleView view(nullptr, nullptr);
        // Only the channel is set; no mouse is needed for the title.
        view.channelChanged(channel);
        QTEST(view.windowTitle(), "title");
    }

    // The inner block destroys the view; the shared hints bar must survive it, unparented, and
    // still be the instance.
    void barsSitInTheRightColumnAndTheHintBarIsGivenBack()
    {
        // A QPointer, so a deletion along with the view would show as null.
        QPointer<HintsArea> hints = HintsArea::instance();
        {
            SimpleView view(nullptr, nullptr);
            auto *column = view.findChild<QVBoxLayout *>("verticalLayout_frameRight");
            // Four items in this order: the profile area, the line frame, the hints bar and the
            // bottom frame.
            QCOMPARE(column->count(), 4);
            QCOMPARE(column->itemAt(0)->widget(), view.profileArea());
            QCOMPARE(column->itemAt(1)->widget()->objectName(), QString("frame_line"));
            QCOMPARE(column->itemAt(2)->widget(), hints.data());
            QCOMPARE(column->itemAt(3)->widget()->objectName(), QString("frame_bot"));
        }
        QVERIFY(hints);
        QCOMPARE(hints->parentWidget(), nullptr);
        QCOMPARE(HintsArea::instance(), hints.data());
    }

    void lookFollowsTheConnectedModel_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("logo"); // empty: the label is hidden
        const QString bar = ":/pic/simple_mode/%1/side_bar/%2.png";
        // Products 5 and 30 share the key v but differ in colour scheme and logo; the no-mouse row
        // falls back to key v and hides the logo.
        QTest::newRow("5") << 5 << "v" << 0 << bar.arg("v", "v_logo");
        QTest::newRow("10") << 10 << "tamsel" << 2 << bar.arg("tamsel", "tamsel_logo");
        QTest::newRow("20") << 20 << "pelkin" << 1 << bar.arg("pelkin", "pelkin_logo");
        QTest::newRow("30") << 30 << "v" << 3 << bar.arg("v", "v2_logo");
        QTest::newRow("no mouse") << 0 << "v" << 0 << QString();
    }
    void lookFollowsTheConnectedModel()
    {
        QFETCH(int, productId);
        QFETCH(QString, logo);
        // The no-mouse row still makes a mouse (product 20) but never connects it.
        fixture = std::make_unique<ConnectedMouse>(productId ? productId : 20);
        SimpleView view(nullptr, nullptr);
        view.show();
        auto *mouseButton = WidgetDriver::child<QPushButton>(&view, "pushButton_mouse");
        auto *logoLabel = WidgetDriver::child<QLabel>(&view, "label_mouseLogo");
        // The picture the view shows when nothing is connected, compared pixel for pixel below.
        const QImage noMouse = QPixmap(":/pic/simple_mode/no_mouse.png").toImage();
        // Before any connection the mouse button is disabled for every row.
        QVERIFY(!mouseButton->isEnabled());
        if (productId)
            fixture->connect();
        QCOMPARE(mouseButton->isEnabled(), productId != 0);
        QTEST(view.modelKey(), "key");
        QTEST(view.profileArea()->modelKey(), "key");
        QTEST(view.mouseView()->colourScheme(), "scheme");
        QTEST(view.mousePopup()->modelKey(), "key");
        QTEST(view.informationPopup()->modelKey(), "key");
        // The picture is the no-mouse image exactly when nothing is connected.
        QCOMPARE(view.mouseView()->pictureItem()->pixmap().toImage() == noMouse, productId == 0);
        QCOMPARE(logoLabel->isVisibleTo(&view), !logo.isEmpty());
        if (!logo.isEmpty())
            QCOMPARE(logoLabel->pixmap(Qt::ReturnByValue).toImage(), QPixmap(logo).toImage());
        QVERIFY(!WidgetDriver::grabToPng(&view, QString("simpleview-model-%1").arg(productId)).isEmpty());
        // The no-mouse row ends here; the others go on to check unplugging and plugging in again.
        if (!productId)
            return;
        fixture->mouse()->unplug();
        // QTRY polls while running the event loop, so the view can take in the unplugging.
        QTRY_VERIFY(!mouseButton->isEnabled());
        QCOMPARE(view.mouseView()->pictureItem()->pixmap().toImage(), noMouse);
        fixture->mouse()->plugIn();
        QTRY_VERIFY(mouseButton->isEnabled());
        QVERIFY(view.mouseView()->pictureItem()->pixmap().toImage() != noMouse);
    }

    // Steps "show", "hide" or a memory use in percent, each followed by
    // whether the dot shows then; "!" after a step: its message comes.
    void memoryWarningOnlyOnARiseWhileVisible_data()
    {
        QTest::addColumn<QStringList>("steps");
        // Exactly 100.0 % is not over, so neither a dot nor a message comes.
        QTest::newRow("exactly full is not over") << QStringList{"show", "100.0 -"};
        // Rising to 100.5 warns; 102 stays over, so no second message; exactly 100 clears the dot;
        // rising again warns again; 50 stays clear.
        QTest::newRow("once per crossing")
            << QStringList{"show", "100.5 dot !", "102 dot", "100.0 -", "100.5 dot !", "50 -"};
        // A rise while hidden sets the dot only, and showing afterwards brings no message.
        QTest::newRow("a rise while hidden sets the dot only") << QStringList{"100.5 dot", "show dot", "102 dot"};
    }
    void memoryWarningOnlyOnARiseWhileVisible()
    {
        QFETCH(QStringList, steps);
        ProfileFixture::build("0:Work 1:Game");
        fixture = std::make_unique<ConnectedMouse>(20);
        fixture->connect();
        SimpleView view(nullptr, nullptr);
        for (const QString &step : steps) {
            const QStringList parts = step.split(' ');
            QString said;
            // A new answerer each step collects the dialog's label texts and presses btn_ok.
            DialogAnswerer answer([&said](QWidget *dialog) {
                for (const QLabel *label : dialog->findChildren<QLabel *>())
                    said += label->text();
                WidgetDriver::click(dialog, "btn_ok");
            });
            if (parts.at(0) == "show")
                view.show();
            else if (parts.at(0) == "hide")
                view.hide();
            else
                fillMemory(parts.at(0).toDouble());
            // A one-word step such as show has no second word, so dot is false for it.
            const bool dot = parts.value(1) == "dot";
            // QStringList::contains matches a whole element, so only a separate ! counts.
            QVERIFY2(answer.answered() == parts.contains("!"), qPrintable(step));
            // A dot that was never created counts as not shown.
            QVERIFY2((view.memoryDot() && view.memoryDot()->isVisibleTo(&view)) == dot, qPrintable(step));
            if (answer.answered())
                QVERIFY2(said.startsWith("Your profiles cannot be saved"), qPrintable(said));
        }
        if (view.memoryDot()) {
            QCOMPARE(view.memoryDot()->parentWidget()->objectName(), QString("pushButton_mouse"));
            // The dot sits on the mouse button at (15, -2), 10×10: 23 - 8 = 15.
            QCOMPARE(view.memoryDot()->geometry(), QRect(23 - 8, -2, 10, 10));
            // The grab's result is not checked; the picture is for looking at.
            WidgetDriver::grabToPng(&view, "simpleview-memory-dot");
        }
    }

    void backgroundFromTheSettingsDialogShowsAndGoes()
    {
        const QString path = SettingsFile::folder() + "/back.png";
        QVERIFY(QDir().mkpath(SettingsFile::folder()));
        // A PNG filled with one colour, so the background sample can be compared exactly.
        QVERIFY(ProfileFixture::writeFile(path, ProfileFixture::picture(QColor(40, 120, 200), "PNG", 200)));
        SimpleView view(nullptr, nullptr);
        view.show();
        auto *background = WidgetDriver::child<QWidget>(&view, "widget_background");
        // The slot is called by name through Qt's meta-object system; invokeMethod's result is not
        // checked.
        QVERIFY(fromSettingsDialog(&view, [&path](QDialog *dialog) {
            QMetaObject::invokeMethod(dialog, "setCustomBackground", Q_ARG(QString, path));
        }));
        // The chosen path is stored under CustomBackground and the background widget takes
        // CustomBackground's rule.
        QCOMPARE(settings().value("CustomBackground").toString(), path);
        QCOMPARE(background->styleSheet(), CustomBackground::styleSheet());
        QCOMPARE(backgroundColour(background), QColor(40, 120, 200));
        WidgetDriver::grabToPng(&view, "simpleview-background");

        // Removing deletes the file at path and clears both the key and the rule.
        QVERIFY(fromSettingsDialog(
            &view, [](QDialog *dialog) { QMetaObject::invokeMethod(dialog, "removeCustomBackground"); }));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(settings().value("CustomBackground").toString(), QString());
        QCOMPARE(background->styleSheet(), QString());
    }

    // A stored background that no longer loads leaves the model's own
    // picture in place: an empty rule would show the window's light grey
    // under its white texts. The key stays for "Default" to remove.
    void backgroundThatNoLongerLoadsLeavesTheModelsLook_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "missing": no file
        const QByteArray good = ProfileFixture::picture(QColor(40, 120, 200), "PNG", 200);
        // The rows: plain text, an empty file, a PNG cut to half its bytes, and no file at all.
        QTest::newRow("text") << QByteArray("[General]\nShowGlobal=true\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() / 2);
        QTest::newRow("missing") << QByteArray("missing");
    }
    void backgroundThatNoLongerLoadsLeavesTheModelsLook()
    {
        QFETCH(QByteArray, contents);
        const QString path = SettingsFile::folder() + "/back.png";
        QVERIFY(QDir().mkpath(SettingsFile::folder()));
        // The missing row writes nothing, so the stored path names no file.
        if (contents != "missing")
            QVERIFY(ProfileFixture::writeFile(path, contents));
        // Stored before the view exists, so the view reads it when it is built.
        settings().setValue("CustomBackground", path);
        // The warning must match exactly; escape keeps characters in the path from acting as
        // pattern syntax.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SimpleView: background does not load, the default "
                                                              "is shown: "
                                                              + QRegularExpression::escape(path) + "$"));
        SimpleView view(nullptr, nullptr);
        auto *background = WidgetDriver::child<QWidget>(&view, "widget_background");
        // The model's key, as the application gives every widget.
        background->setProperty("m", "v");
        view.show();
        // No custom rule is set when the picture does not load.
        QCOMPARE(background->styleSheet(), QString());
        // The model's picture, dark, where no child covers it.
        const QImage shown = background->grab().toImage();
        // A gray value under 128 means dark, the model's picture and not the light grey.
        QVERIFY(qGray(shown.pixel(shown.width() / 2, 2)) < 128);
        // The stored key stays, for Default to remove.
        QCOMPARE(settings().value("CustomBackground").toString(), path);
    }

    // A stored background is held no larger than the window is drawn at, a
    // window that fills the screen in the screen's pixels: one stored larger
    // (by an earlier version, or by hand) is read scaled down as the window
    // first shows, never decoded whole, and is not among the pictures
    // decoded ahead at start. Its path is a file's, whatever its characters.
    void storedBackgroundIsHeldNoLargerThanTheScreen_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("size");
        QTest::newRow("a photo") << "photo.jpg" << QSize(8000, 6000);
        // 20000×20000 pixels, far over any screen; it is written without holding its pixels.
        QTest::newRow("a small file of 20000x20000 pixels") << "bomb.png" << QSize(20000, 20000);
        QTest::newRow("a tall picture") << "tall.png" << QSize(300, 2000);
        QTest::newRow("smaller than the screen") << "small.jpg" << QSize(320, 200);
        QTest::newRow("a name with blanks and quotes") << "my \"best\" (1).png" << QSize(320, 200);
    }
    void storedBackgroundIsHeldNoLargerThanTheScreen()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, size);
        const QColor colour(40, 120, 200);
        const QString path = SettingsFile::folder() + "/" + fileName;
        QVERIFY(QDir().mkpath(SettingsFile::folder()));
        // The large PNG is written without holding its pixels.
        QVERIFY(ProfileFixture::writeFile(path, path.endsWith(".png") ? TestPictures::plainPng(size, colour)
                                                                      : TestPictures::filled(size, colour, "JPG")));
        settings().setValue("CustomBackground", path);
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Logical size times the device pixel ratio; 1920×1080 at ratio 1 gives 1920×1080, under
        // which 8000×6000 and 300×2000 count as larger and 320×200 does not.
        const QSize screenPixels = screen->geometry().size() * screen->devicePixelRatio();
        const bool larger = size.width() > screenPixels.width() || size.height() > screenPixels.height();
        // Only pictures that fit the screen are listed for early decoding.
        QCOMPARE(SimpleView::firstPictures("v").contains(path), !larger);

        SimpleView view(nullptr, nullptr);
        view.show();
        auto *background = WidgetDriver::child<QWidget>(&view, "widget_background");
        auto *drawn = background->findChild<CustomBackground *>();
        QVERIFY(drawn);
        // A larger picture is held at size.scaled(screenPixels, KeepAspectRatio): 8000×6000 into
        // 1920×1080 scales by 0.18 to 1440×1080.
        QCOMPARE(drawn->picture().size(), larger ? size.scaled(screenPixels, Qt::KeepAspectRatio) : size);
        const QColor seen = backgroundColour(background);
        // The summed difference of the three channels must stay below 12, leaving room for JPEG
        // loss and scaling.
        QVERIFY2(qAbs(seen.red() - colour.red()) + qAbs(seen.green() - colour.green())
                         + qAbs(seen.blue() - colour.blue())
                     < 12,
                 qPrintable(seen.name()));
        // The key still names the original file; nothing is written back.
        QCOMPARE(settings().value("CustomBackground").toString(), path);
    }

    // The key is editable: removing the background deletes only the copy the
    // settings dialog made, and clears the key whatever it names.
    void removingTheBackgroundDeletesOnlyOurCopy_data()
    {
        QTest::addColumn<QString>("file"); // "~" the temporary home, "@" the settings folder
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the copy") << "@/back.jpg" << true;
        QTest::newRow("a picture of the user's") << "~/Pictures/holiday.png" << false;
        QTest::newRow("the configuration file") << "@/config.kvlf" << false;
        QTest::newRow("a picture in a profile folder") << "@/Profiles/Work/logo.png" << false;
    }
    void removingTheBackgroundDeletesOnlyOurCopy()
    {
        QFETCH(QString, file);
        QFETCH(bool, deleted);
        // ~ maps to the home folder and anything else to the settings folder; mid(1) drops the
        // marker, so @/back.jpg gives the settings folder + /back.jpg.
        const QString path = (file.startsWith('~') ? QDir::homePath() : SettingsFile::folder()) + file.mid(1);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // A picture whatever its name, so that the view shows it.
        QVERIFY(ProfileFixture::writeFile(path, ProfileFixture::picture(Qt::darkGreen)));
        settings().setValue("CustomBackground", path);
        SimpleView view(nullptr, nullptr);
        view.show();
        auto *background = WidgetDriver::child<QWidget>(&view, "widget_background");
        QCOMPARE(background->styleSheet(), CustomBackground::styleSheet());
        QCOMPARE(backgroundColour(background), QColor(Qt::darkGreen));
        // Rows whose file must stay expect the warning that the background is left in place.
        if (!deleted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("background left in place"));
        QVERIFY(fromSettingsDialog(
            &view, [](QDialog *dialog) { QMetaObject::invokeMethod(dialog, "removeCustomBackground"); }));
        // Only the settings dialog's copy is deleted, yet every row clears the key and the rule.
        QCOMPARE(QFile::exists(path), !deleted);
        QCOMPARE(settings().value("CustomBackground").toString(), QString());
        QCOMPARE(background->styleSheet(), QString());
    }

    void replacedProfilesReloadTheBarAndThePicture()
    {
        // Starts with the single profile Work.
        ProfileFixture::build("0:Work");
        SimpleView view(nullptr, nullptr);
        view.show();
        TextGraphicsItem *left = view.mouseView()->label(0);
        QVERIFY(view.profileArea()->tileOf(ProfileFixture::named("Work")));
        QCOMPARE(left->shownLines(), QStringList());
        // Changes made straight on the package creator: the profile bar and the picture's label do
        // not follow them yet.
        PackageCreator::instance()->addProfile(1, 255, "Game");
        PackageCreator::instance()->globalProfile()->inputMaps << SampleModel::button(0, "Shoot");
        QVERIFY(!view.profileArea()->tileOf(ProfileFixture::named("Game")));
        QCOMPARE(left->shownLines(), QStringList());
        // dataUpdated, emitted from the settings dialog, makes the view reload both.
        QVERIFY(fromSettingsDialog(&view, [](QDialog *dialog) { QMetaObject::invokeMethod(dialog, "dataUpdated"); }));
        QVERIFY(view.profileArea()->tileOf(ProfileFixture::named("Game")));
        QCOMPARE(left->shownLines(), QStringList{"Shoot"});
    }

    // Tab round the window by keyboard alone: the picture and the row of
    // tiles are one stop each, in the order they are seen, and nothing that
    // shows no focus is a stop.
    void tabGoesRoundTheWindowOnce()
    {
        // Profiles Work (with a level beneath it), Game and Music, so the row of tiles has several
        // tiles.
        ProfileFixture::build("0:Work 0.0:Level 1:Game 2:Music");
        SimpleView view(nullptr, nullptr);
        view.activateView();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        QStringList stops;
        // At most 40 presses; the loop stops once focus comes back to the first widget.
        for (int presses = 0; presses < 40; ++presses) {
            QWidget *focused = QApplication::focusWidget();
            // Records the object name, or the class name for an unnamed widget.
            stops << (focused->objectName().isEmpty() ? QString(focused->metaObject()->className())
                                                      : focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
        // Focus must have come round within the 40 presses.
        QCOMPARE(QApplication::focusWidget(), first);
        const int picture = stops.indexOf("QGraphicsView");
        QVERIFY2(picture >= 0, qPrintable(stops.join(' ')));
        // The picture's view and the tile row's image button are each exactly one stop.
        QCOMPARE(stops.count("QGraphicsView"), 1);
        QCOMPARE(stops.count("pushButton_image"), 1);
        // Auto, then image, then create: the order in which they are seen.
        QVERIFY2(stops.indexOf("pushButton_auto") < stops.indexOf("pushButton_image")
                     && stops.indexOf("pushButton_image") < stops.indexOf("pushButton_create"),
                 qPrintable(stops.join(' ')));
        // The scroll area holding the tiles is never a stop.
        QVERIFY2(!stops.contains("scrollArea") && !stops.contains("QScrollArea"), qPrintable(stops.join(' ')));
    }

    // The picture's editor, and the switch to the expert view from it: the
    // expert view learns the button to show, and coming back (it asks for
    // nothing more) shows the picture again.
    void pictureOpensTheEditorAndHandsTheButtonToTheExpertView()
    {
        // The mapping is added before the view exists, so label 0 shows Shoot from the start.
        PackageCreator::instance()->globalProfile()->inputMaps << SampleModel::button(0, "Shoot");
        // Product 5, connected only after the view is built.
        fixture = std::make_unique<ConnectedMouse>(5);
        SimpleView view(nullptr, nullptr);
        fixture->connect();
        // The view's quick editor is the one the picture holds.
        QCOMPARE(view.quickConfig(), view.mouseView()->editor());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        MouseView *scene = view.mouseView();
        QVERIFY(scene->isVisible());
        // The picture takes the window beside the side bar.
        QVERIFY(scene->width() > view.width() * 3 / 4);
        QCOMPARE(scene->label(0)->shownLines(), QStringList{"Shoot"});
        // A click at the centre of label 0 opens the quick editor for button 0.
        SceneDriver::click(scene->graphicsView(), scene->label(0)->sceneBoundingRect().center());
        QCOMPARE(scene->mode(), int(MouseView::QuickEditor));
        QTRY_VERIFY(view.quickConfig()->isVisible());
        // While the editor shows, the picture moves to x = -750; QTRY waits until it gets there.
        QTRY_COMPARE(scene->pictureItem()->x(), -750.0);
        QVERIFY(!WidgetDriver::grabToPng(&view, "simpleview-editor").isEmpty());

        // The editor's back button returns to the whole picture at x = 0.
        QVERIFY(WidgetDriver::click(view.quickConfig(), "pushButton_backToAllView"));
        QCOMPARE(scene->mode(), int(MouseView::ShowAll));
        QTRY_COMPARE(scene->pictureItem()->x(), 0.0);

        // Clicks again, so the editor is open on button 0 when switching.
        SceneDriver::click(scene->graphicsView(), scene->label(0)->sceneBoundingRect().center());
        QSignalSpy toExpert(&view, &SimpleView::toExpertView);
        QVERIFY(WidgetDriver::click(&view, "pushButton_expert"));
        QCOMPARE(toExpert.count(), 1);
        // Page 3 and button id 0 tell the expert view what to show.
        QCOMPARE(CurrentPage::instance()->page, 3);
        QCOMPARE(CurrentPage::instance()->buttonId, 0);
        view.hide();
        CurrentPage::instance()->page = 0; // the expert view restored it
        // Activating again returns the picture to the whole view and sets the page to 2.
        view.activateView();
        QCOMPARE(scene->mode(), int(MouseView::ShowAll));
        QCOMPARE(CurrentPage::instance()->page, 2);
        QTRY_COMPARE(scene->pictureItem()->x(), 0.0);
    }

    // Each side-bar button opens its pop-up beside it, told what it shows.
    void sideBarButtonsOpenTheirPopups_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("lower"); // below the button's centre, less half the pop-up's height
        QTest::newRow("information") << "pushButton_info" << 0;
        QTest::newRow("mouse") << "pushButton_mouse" << 20;
    }
    void sideBarButtonsOpenTheirPopups()
    {
        QFETCH(QString, button);
        QFETCH(int, lower);
        ProfileFixture::build("0:Work 1:Game");
        fixture = std::make_unique<ConnectedMouse>(5);
        SimpleView view(nullptr, nullptr);
        fixture->connect();
        // Half the memory used, so the mouse pop-up shows a percentage.
        fillMemory(50);
        // Channel 1 makes the version read Alpha.
        view.channelChanged(1);
        // An available update makes the update widget show in the information pop-up.
        view.fwUpdateAvailable(true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *popup = button == "pushButton_info" ? static_cast<QWidget *>(view.informationPopup())
                                                     : static_cast<QWidget *>(view.mousePopup());
        QVERIFY(WidgetDriver::click(&view, button));
        QTRY_VERIFY(popup->isVisible());
        const QWidget *side = WidgetDriver::child(&view, button);
        const QPoint centre = view.mapToGlobal(side->geometry().center());
        // Left edge 50 px right of the button's centre, centred on it vertically, then lowered:
        // centre (40, 300), height 200 and lower 20 give (90, 220).
        QCOMPARE(popup->pos(), QPoint(centre.x() + 50, centre.y() - popup->height() / 2 + lower));
        if (popup == view.informationPopup()) {
            QCOMPARE(WidgetDriver::child<QLabel>(popup, "label_version")->text(), QString("Version: 3.0.9.1 Alpha"));
            QVERIFY(WidgetDriver::child(popup, "widget_has_updates")->isVisible());
            QCOMPARE(WidgetDriver::child<QLabel>(popup, "label_update_info")->text(),
                     QString("Firmware Update Required"));
        } else {
            // The pop-up shows the same percentage the device reports.
            QCOMPARE(WidgetDriver::child<ItemMousePercentage>(popup, "percentage")->percentage(),
                     fixture->device()->memoryUsedPercent());
        }
        // mid(11) drops the prefix pushButton_, so pushButton_info gives info.
        QVERIFY(!WidgetDriver::grabToPng(popup, "simpleview-popup-" + button.mid(11)).isEmpty());
        popup->close();
    }

    // What the window shows at start-up comes from the settings file; only a
    // change made by the user is written back.
    void aWindowShownWritesNoSettings()
    {
        const QString path = SettingsFile::folder() + "/back.png";
        QVERIFY(QDir().mkpath(SettingsFile::folder()));
        QVERIFY(ProfileFixture::writeFile(path, ProfileFixture::picture(QColor(40, 120, 200), "PNG", 20)));
        {
            // In its own block so written goes out of scope and is synced to the file before the
            // file time is set.
            QSettings written = settings();
            written.setValue("CustomBackground", path);
            written.setValue("DisplayHints", true);
            written.setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
        }
        // A day back: 86400 seconds before now.
        const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400);
        {
            QFile file(SettingsFile::path());
            // setFileTime needs an open file; ReadWrite opens it without truncating.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(before, QFileDevice::FileModificationTime));
        }
        {
            // Shows the window and the information pop-up; the view is destroyed at the end of the
            // block.
            SimpleView view(nullptr, nullptr);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QVERIFY(WidgetDriver::click(&view, "pushButton_info"));
            QTRY_VERIFY(view.informationPopup()->isVisible());
            view.informationPopup()->close();
        }
        // The modification time is unchanged: nothing was written.
        QCOMPARE(QFileInfo(SettingsFile::path()).lastModified(), before);
    }

    void managerMarksTheFirstRun_data()
    {
        QTest::addColumn<QVariant>("before");
        // The first run leaves the key absent; the other rows store false or true beforehand.
        QTest::newRow("first run") << QVariant();
        QTest::newRow("marked false") << QVariant(false);
        QTest::newRow("run before") << QVariant(true);
    }
    void managerMarksTheFirstRun()
    {
        QFETCH(QVariant, before);
        if (before.isValid())
            settings().setValue("HasBeenRunBefore", before);
        {
            // Only constructed, never shown.
            ManageProfiles manager(nullptr, "pelkin");
            QVERIFY(!manager.isVisible());
        }
        // The flag is true after construction whatever it was before, absent included.
        QCOMPARE(settings().value("HasBeenRunBefore").toBool(), true);
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order.
QTEST_MAIN(TestSimpleView)
#include "tst_simpleview.moc"

// The expert main window against the simulated mouse, offscreen: what its
// construction brings up (settings defaults, profiles, device link,
// switching), the version texts, the model's pages, the tray, closing into
// the tray, the update notice, the local socket and the picture buttons'
// look.
#include "ExpertViewTestKit.h"
#include "Profile.h"
#include "ProfilesView.h"
#include "SampleModel.h"
#include "TummyButton.h"
#include "WindowClosing.h"
#include "WindowFit.h"

#include <QPainter>
#include <QScopeGuard>

namespace {

// The first button of that name a user sees inside a widget of class owner
// (or a subclass of it).
QPushButton *shownButtonIn(const QWidget *root, const QString &owner, const QString &name)
{
    // findChildren searches the whole tree under root. Hidden buttons are skipped, so when a
    // button name repeats across pages or cards, only a copy the user can actually see is
    // returned.
    for (QPushButton *button : root->findChildren<QPushButton *>(name)) {
        if (!button->isVisible())
            continue;
        // Climbs from the button's parent to the top-level widget, passing root and going beyond
        // it. inherits() matches the class or any subclass by meta-object name, so owner must be a
        // class name such as "MapWidget".
        for (const QWidget *above = button->parentWidget(); above; above = above->parentWidget()) {
            if (above->inherits(qPrintable(owner)))
                return button;
        }
    }
    // Returned when no visible button of that name sits inside an owner. Callers QVERIFY the
    // pointer before using it.
    return nullptr;
}

// Whether the button shows the picture whole and at its own size: drawn
// somewhere inside the button as it looks without it, the picture gives
// what the button shows.
bool showsWhole(QPushButton *button, const QString &path)
{
    // Loading through QImage lets resource paths such as ":/pic/..." work. A path that fails to
    // load gives a null image, so the check fails instead of passing on an empty picture.
    const QImage picture(path);
    if (picture.isNull())
        return false;
    // Converting each grab to premultiplied ARGB gives the shown grab, the bare grab and their
    // copies one pixel format, so pixelColor compares like with like.
    const auto grabbed = [button] {
        return button->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage shown = grabbed();
    // Appending "image: none" keeps every other rule of the sheet. The bare grab therefore differs
    // from the shown one only by the style-sheet picture. The original sheet is put back at once
    // so the button keeps its real look.
    const QString sheet = button->styleSheet();
    button->setStyleSheet(sheet + QStringLiteral("\nQPushButton { image: none; }"));
    const QImage bare = grabbed();
    button->setStyleSheet(sheet);
    // Each of red, green and blue may differ by up to 2 to absorb blending rounding; alpha is not
    // compared. The loops run over a's size, so b must be at least as large.
    const auto same = [](const QImage &a, const QImage &b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2
                    || std::abs(p.blue() - q.blue()) > 2)
                    return false;
            }
        return true;
    };
    // Every position where the picture fits wholly inside the button is tried, drawn unscaled. For
    // example, a 10x10 picture in a 10x10 button is tried only at (0,0). A picture larger than the
    // button is never tried, so it fails.
    for (int y = 0; y + picture.height() <= bare.height(); ++y)
        for (int x = 0; x + picture.width() <= bare.width(); ++x) {
            // A fresh copy for each position, so earlier draws don't pile up in the expected
            // image.
            QImage expected = bare;
            // The temporary QPainter is destroyed at the end of the statement, which ends painting
            // before the comparison reads the image.
            QPainter(&expected).drawImage(x, y, picture);
            if (same(expected, shown))
                return true;
        }
    // No placement reproduces the shown button: the picture is scaled, cut off or not drawn.
    return false;
}

} // namespace

// Private inheritance lets the slots use the rig's fixture, view and helpers directly without
// exposing them as part of this class.
class TestExpertView : public QObject, private ExpertViewRig
{
    Q_OBJECT

    QPushButton *shownButton(const QString &owner, const QString &name) const
    {
        // Searches the whole built window. The button is found only once its page is visible.
        return shownButtonIn(view.get(), owner, name);
    }

private slots:
    // QtTest calls these slots by name: initTestCase once, init before and cleanup after every
    // test function and every data row. Forwarding wraps each test here in the rig's setup and
    // teardown.
    void initTestCase() { ExpertViewRig::initTestCase(); }
    void init() { ExpertViewRig::init(); }
    void cleanup() { ExpertViewRig::cleanup(); }

    // Built hidden, the profiles loaded before the mouse is opened: the first
    // connection uploads what was loaded and writes the file.
    void constructionBringsTheWindowUpInOrder()
    {
        // Plugged in before build(), so the mouse is already present when the window comes up.
        fixture->mouse()->plugIn();
        // Must exist before build() to capture the messages logged during construction.
        LogRecorder log;
        build();
        QVERIFY(!view->isVisible());
        // 1400x802 is the preferred size with both view settings off, as in the "neither" row
        // below. The actual size is that size bounded by the room available.
        QCOMPARE(WindowFit::preferredSize(view.get()), QSize(1400, 802));
        QCOMPARE(view->size(), QSize(1400, 802).boundedTo(WindowFit::room(view.get())));
        // Exactly one load. Its result line must follow its start line, which the indexOf
        // comparison checks.
        QCOMPARE(log.count("ExpertView: loadSaveFile() start"), 1);
        QCOMPARE(log.count("ExpertView: loadSaveFile():"), 1);
        QVERIFY(log.indexOf("ExpertView: loadSaveFile():") > log.indexOf("ExpertView: loadSaveFile() start"));
        QVERIFY(!PackageCreator::instance()->loading);
        QVERIFY(SimpleModel::instance()->profiles().size() > 1);
        // One tab per top-level profile, one entry per profile in the box.
        int topLevel = 0;
        // subIndex 255 marks a top-level profile, the value this file passes to addProfile for
        // top-level entries. Sub-profiles carry other values, such as 0 or 1.
        for (const ProfileData *profile : SimpleModel::instance()->userProfiles())
            topLevel += profile->subIndex == 255 ? 1 : 0;
        QCOMPARE(view->profileScroller()->groups().size(), topLevel);
        // One more than the profiles for the "Auto Profile Switching" entry at index 0, which
        // precedes them.
        QCOMPARE(view->activeProfileBox()->count(), SimpleModel::instance()->profiles().size() + 1);
        QCOMPARE(view->activeProfileBox()->itemText(0), QString("Auto Profile Switching"));
        // Nothing has been edited yet, so Save starts disabled; it stays so after the upload.
        QVERIFY(!button("pushButton_save")->isEnabled());
        // No child by the form's placeholder name remains once the window is built.
        QVERIFY(!view->findChild<QComboBox *>("place_for_active_profile_combobox"));

        // QTRY_COMPARE keeps the event loop running until the upload happens or the timeout
        // passes. Exactly one upload is expected.
        QTRY_COMPARE(fixture->mouse()->uploads(), 1);
        // The mouse's RAM holds the same package the store built from what was loaded.
        QCOMPARE(fixture->mouse()->ramPackage(), PackageCreator::instance()->package());
        QVERIFY(QFile::exists(ConfigFile::workingFilePath()));
        QCOMPARE(slider()->value(), 1);
        QVERIFY(!button("pushButton_save")->isEnabled());
        // Without R7API set there is no local socket server; the tests below that set it find one.
        QVERIFY(!view->startup()->socketServer());
        // Starts as this program's own name, before any foreground change.
        QCOMPARE(view->previousForegroundApp(), ownName());
    }

    void startupDefaults_data()
    {
        QTest::addColumn<bool>("runBefore");
        QTest::addColumn<QString>("releaseChannel"); // empty: not written
        QTest::addColumn<bool>("channelIniKept");
        // A first run writes no ReleaseChannel and keeps the channel ini. A later run writes
        // "Beta" and removes the ini.
        QTest::newRow("first run") << false << "" << true;
        QTest::newRow("later run on the beta channel") << true << "Beta" << false;
    }
    void startupDefaults()
    {
        QFETCH(bool, runBefore);
        QFETCH(QString, releaseChannel);
        QFETCH(bool, channelIniKept);
        // Written before build() so the window treats the settings as left by an earlier run and
        // skips the first-run defaults.
        if (runBefore)
            settings().setValue("HasBeenRunBefore", true);
        // The channel ini is written in both rows. The update object reads channel 2 from it, the
        // value the versionTexts rows label Beta.
        writeChannelIni();
        build();
        QCOMPARE(update->channel(), 2);
        QSettings file = settings();
        if (!runBefore) {
            // Values are compared as strings, e.g. true against "true", so they match whichever
            // type the settings file hands back.
            const QVariantMap firstRun{{"AdminAppDetection", false},
                                       {"AutoUpdate", true},
                                       {"EnableHighDpiScaling", true},
                                       {"ExpertAddRelease", true},
                                       {"ExpertView", false},
                                       {"ExpertViewSideBySide", false},
                                       {"ExpertViewShowPressRelease", false},
                                       {"HasDoneCalibration", false},
                                       {"ShowGlobal", false},
                                       {"ShowIntroOnLaunch", true},
                                       {"SetViewedAsActive", true},
                                       {"SetActiveAsViewed", true},
                                       {"VerboseLogging", false},
                                       {"R7API", false}};
            // Equal key counts rule out extra keys on a first run, such as HasBeenRunBefore or
            // ReleaseChannel.
            QCOMPARE(file.allKeys().size(), firstRun.size());
            // QVERIFY2 puts the failing key's name in the message.
            for (auto it = firstRun.cbegin(); it != firstRun.cend(); ++it)
                QVERIFY2(file.value(it.key()) == it.value().toString(), qPrintable(it.key()));
        }
        // A missing key yields an empty string, which is what the first-run row expects.
        QCOMPARE(file.value("ReleaseChannel").toString(), releaseChannel);
        QCOMPARE(QFile::exists(SettingsFile::channelIniPath()), channelIniKept);
        // Pending in both rows because HasDoneCalibration is never true before build(). The size
        // test sets it and finds nothing pending.
        QVERIFY(view->calibrationPending());
    }

    void windowSizeFollowsTheSettings_data()
    {
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("showPressRelease");
        QTest::addColumn<QSize>("size");
        // Showing press and release raises the height from 802 to 1000, and side by side then
        // widens 1400 to 2280. Side by side alone has no row.
        QTest::newRow("neither") << false << false << QSize(1400, 802);
        QTest::newRow("press and release only") << false << true << QSize(1400, 1000);
        QTest::newRow("both") << true << true << QSize(2280, 1000);
    }
    void windowSizeFollowsTheSettings()
    {
        QFETCH(bool, sideBySide);
        QFETCH(bool, showPressRelease);
        QFETCH(QSize, size);
        // Both are set so the build skips the first-run defaults and the calibration, leaving the
        // two view settings to decide the size.
        settings().setValue("HasBeenRunBefore", true);
        settings().setValue("HasDoneCalibration", true);
        settings().setValue("ExpertViewSideBySide", sideBySide);
        settings().setValue("ExpertViewShowPressRelease", showPressRelease);
        build();
        // The settings' size where the screen has room for it (the test's
        // screen is smaller).
        QCOMPARE(WindowFit::preferredSize(view.get()), size);
        // boundedTo takes the smaller width and the smaller height separately. For example,
        // 2280x1000 within a room of 1920x1080 becomes 1920x1000.
        QCOMPARE(view->size(), size.boundedTo(WindowFit::room(view.get())));
        QVERIFY(!view->calibrationPending());
    }

    void versionTexts_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("title");
        // Channels 2 and 1 add the channel's name and the included firmware to the title; channel
        // 3 leaves the plain title.
        QTest::newRow("beta") << 2 << "Corvanelle R7 Control Panel 3.0.9.1 Beta - included FW: 208";
        QTest::newRow("alpha") << 1 << "Corvanelle R7 Control Panel 3.0.9.1 Alpha - included FW: 208";
        QTest::newRow("public") << 3 << "Corvanelle R7 Control Panel 3.0.9.1";
    }
    void versionTexts()
    {
        QFETCH(int, channel);
        QFETCH(QString, title);
        build();
        // Before any channelChanged the title has no channel suffix.
        QCOMPARE(view->windowTitle(), QString("Corvanelle R7 Control Panel 3.0.9.1"));
        view->channelChanged(channel);
        QCOMPARE(view->windowTitle(), title);
        // The driver label stays the same whatever the channel.
        QCOMPARE(text("label_driver_fw_version"), QString("Up To Date (3.0.9.1)"));
    }

    void pagesFollowTheModel_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<bool>("tilt");
        QTest::addColumn<QString>("logo"); // empty: hidden
        // Products 5 and 30 have tilt pages. Product 15 matches no logo, so the label hides and
        // tilt stays off.
        QTest::newRow("V") << 5 << true << ":/pic/v_logo.png";
        QTest::newRow("tamsel") << 10 << false << ":/pic/tamsel_logo.png";
        QTest::newRow("pelkin") << 20 << false << ":/pic/pelkin_logo.png";
        QTest::newRow("V2") << 30 << true << ":/pic/v2_logo.png";
        QTest::newRow("other") << 15 << false << "";
    }
    void pagesFollowTheModel()
    {
        QFETCH(int, productId);
        QFETCH(bool, tilt);
        QFETCH(QString, logo);
        build(productId);
        // The page checks come after the mouse is connected.
        plugIn();
        QCOMPARE(button("pushButton_tilt_lr")->isEnabled(), tilt);
        QCOMPARE(button("pushButton_tilt_fb")->isEnabled(), tilt);
        auto *label = WidgetDriver::child<QLabel>(view.get(), "label_logo");
        // isVisibleTo ignores whether the window itself is shown, since it is never shown here,
        // and checks the label and its ancestors up to the view.
        QCOMPARE(label->isVisibleTo(view.get()), !logo.isEmpty());
        if (!logo.isEmpty())
            QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), QPixmap(logo).toImage());
    }

    // A mouse without tilt that connects while a tilt page shows moves the
    // window to All Mappings.
    void mouseWithoutTiltLeavesTheTiltPage()
    {
        settings().setValue("HasBeenRunBefore", true);
        settings().setValue("HasDoneCalibration", true);
        // Product 20 has no tilt. The tilt button can still be clicked because the mouse is not
        // yet connected.
        build(20);
        showWindow();
        // The page buttons act as one group: choosing tilt unchecks settings.
        QVERIFY(WidgetDriver::click(view.get(), "pushButton_tilt_fb"));
        QVERIFY(button("pushButton_tilt_fb")->isChecked());
        QVERIFY(!button("pushButton_settings")->isChecked());
        plugIn();
        // On connect the tilt page is left. Its button is disabled and unchecked, and mappings
        // becomes the chosen page.
        QVERIFY(!button("pushButton_tilt_fb")->isEnabled());
        QVERIFY(!button("pushButton_tilt_fb")->isChecked());
        QVERIFY(button("pushButton_mappings")->isChecked());
    }

    // The page buttons' pictures: hover on one not chosen, the selected look
    // on the one clicked; a click on the mouse picture chooses none of them.
    void pageButtonsShowTheirState()
    {
        build();
        showWindow();
        // Renders each icon at its iconSize and compares it with the resource picture scaled to
        // that size. Only the settings and mappings buttons have pictures named this way, chosen
        // by the ternary.
        const auto looks = [this](const char *name, const QString &look) {
            const QString picture = QString(name) == "pushButton_settings" ? "settings" : "mappings";
            const QSize size = button(name)->iconSize();
            return button(name)->icon().pixmap(size).toImage()
                   == QPixmap(":/pic/" + picture + "_" + look + ".png").scaled(size).toImage();
        };
        // Right after showing, settings is the chosen page and mappings shows the plain look.
        QVERIFY(looks("pushButton_settings", "select"));
        QVERIFY(looks("pushButton_mappings", "active"));
        // Enter and Leave are sent straight to the button, since no real cursor moves offscreen.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button("pushButton_mappings"), &enter);
        QVERIFY(looks("pushButton_mappings", "hover"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button("pushButton_mappings"), &leave);
        QVERIFY(looks("pushButton_mappings", "active"));
        QVERIFY(WidgetDriver::click(view.get(), "pushButton_mappings"));
        QVERIFY(looks("pushButton_mappings", "select"));
        QVERIFY(looks("pushButton_settings", "active"));
        QVERIFY(button("pushButton_mappings")->isChecked());
        QVERIFY(!button("pushButton_settings")->isChecked());
        // Clicking the chosen one again keeps it chosen.
        QVERIFY(WidgetDriver::click(view.get(), "pushButton_mappings"));
        QVERIFY(button("pushButton_mappings")->isChecked());

        // Selecting a button on the mouse picture unchecks all four page buttons. Mappings goes
        // back to its plain look.
        view->mouseImage()->selectButton(0);
        for (const char *name :
             {"pushButton_settings", "pushButton_mappings", "pushButton_tilt_lr", "pushButton_tilt_fb"})
            QVERIFY2(!button(name)->isChecked(), name);
        QVERIFY(looks("pushButton_mappings", "active"));
    }

    // The tray lists the box's entries in order, checks the box's choice and
    // follows it; a choice in the tray is the box's.
    void trayFollowsTheActiveProfileBox()
    {
        build();
        ExpertTray *tray = view->tray();
        ComboBox *box = view->activeProfileBox();
        // Separators are written as "-" so the comparison captures the menu's layout as well as
        // its texts.
        const auto trayTexts = [tray] {
            QStringList texts;
            for (const QAction *action : tray->menu()->actions())
                texts << (action->isSeparator() ? "-" : action->text());
            return texts;
        };
        const auto checked = [tray] {
            const QList<QAction *> actions = tray->menu()->actions();
            QStringList texts;
            for (const QAction *action : actions) {
                if (action->isChecked())
                    texts << action->text();
            }
            return texts;
        };
        // Expected order is Open, separator, auto entry, separator, the box's entries from 1 on,
        // separator, Quit. With a box of Auto, Global and A this gives
        // Open,-,Auto,-,Global,A,-,Quit, so Global sits at position 4.
        QStringList expected{"Open", "-", box->itemText(0), "-"};
        for (int entry = 1; entry < box->count(); ++entry)
            expected << box->itemText(entry);
        expected << "-"
                 << "Quit";
        QCOMPARE(trayTexts(), expected);
        QCOMPARE(expected.at(2), QString("Auto Profile Switching"));
        QCOMPARE(expected.at(4), QString("Global"));
        // Exactly one action is checked: the box's current choice.
        QCOMPARE(checked(), QStringList{box->currentText()});
        QCOMPARE(tray->menu()->defaultAction(), tray->openAction());

        const QList<QAction *> actions = tray->menu()->actions();
        // Position 4 is Global, as checked above. Triggering it moves the box to index 1, turns
        // auto switching off and makes the global profile active.
        actions.at(4)->trigger();
        QCOMPARE(box->currentIndex(), 1);
        QVERIFY(!SimpleModel::instance()->autoSwitching());
        QCOMPARE(SimpleModel::instance()->activeProfile(), PackageCreator::instance()->globalProfile());
        QCOMPARE(checked(), QStringList{"Global"});
        // The other direction: a change in the box moves the tray's check mark.
        box->setCurrentIndex(2);
        QCOMPARE(checked(), QStringList{box->itemText(2)});

        // Counts emissions across all four triggers below and expects three.
        QSignalSpy open(view.get(), &ExpertView::emitShowActiveView);
        tray->openAction()->trigger();
        emit tray->icon()->activated(QSystemTrayIcon::Trigger);
        emit tray->icon()->activated(QSystemTrayIcon::DoubleClick);
        emit tray->icon()->activated(QSystemTrayIcon::MiddleClick);
        QCOMPARE(open.count(), 3);
    }

    // Into the tray where the desktop shows the icon; where it has no tray,
    // minimised, so that the dock and the task switcher still lead back.
    void closingHidesIntoTheTrayOrMinimises_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }
    void closingHidesIntoTheTrayOrMinimises()
    {
        QFETCH(bool, trayShown);
        build();
        // Set before close(), since it decides which way the window goes.
        WindowClosing::setTrayShown(trayShown);
        QSignalSpy hidden(view.get(), &ExpertView::hidden);
        // Shows the window first so that close() has something to hide.
        view->activateView();
        QVERIFY(view->isVisible());
        view->close();
        // With a tray the window hides, is not minimised and emits hidden once. Without one it
        // stays visible and minimised and emits nothing.
        QCOMPARE(view->isVisible(), !trayShown);
        QCOMPARE(view->isMinimized(), !trayShown);
        QCOMPARE(hidden.count(), trayShown ? 1 : 0);
        if (!trayShown)
            return;

        // A full-screen window minimises on close even where a tray shows, so hidden is not
        // emitted again.
        view->showFullScreen();
        view->close();
        QVERIFY(view->isVisible());
        QVERIFY(view->isMinimized());
        QCOMPARE(hidden.count(), 1);
    }

    void updateNotice_data()
    {
        QTest::addColumn<bool>("newVersion");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<QString>("notice"); // empty: up to date
        // When both updates are pending, the driver notice takes the label.
        QTest::newRow("none") << false << false << "";
        QTest::newRow("new version") << true << false << "New Driver Available";
        QTest::newRow("firmware") << false << true << "Firmware Update Required";
        QTest::newRow("both") << true << true << "New Driver Available";
    }
    void updateNotice()
    {
        QFETCH(bool, newVersion);
        QFETCH(bool, firmware);
        QFETCH(QString, notice);
        build();
        QWidget *upToDate = WidgetDriver::child(view.get(), "widget_upToDate");
        QWidget *updates = WidgetDriver::child(view.get(), "widget_updatesHere");
        // The updates widget is hidden before either notice arrives.
        QVERIFY(!updates->isVisibleTo(view.get()));
        view->swUpdateAvailable(newVersion);
        view->fwUpdateAvailable(firmware);
        QCOMPARE(updates->isVisibleTo(view.get()), !notice.isEmpty());
        QCOMPARE(upToDate->isVisibleTo(view.get()), notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(text("label_updateHere"), notice);
        // The firmware check switched off clears the firmware notice.
        view->recheckConnection(0);
        // Only the driver notice can remain: the "firmware" row ends hidden and the "both" row
        // ends showing.
        QCOMPARE(updates->isVisibleTo(view.get()), newVersion);
    }

    void windowPicture()
    {
        settings().setValue("HasBeenRunBefore", true);
        settings().setValue("HasDoneCalibration", true);
        build(5);
        fixture->mouse()->setMemorySize(memoryFor(37.2));
        plugIn();
        showWindow();
        // The size stays the plain 1400x802 bound even after connecting product 5.
        QCOMPARE(view->size(), QSize(1400, 802).boundedTo(WindowFit::room(view.get())));
        QVERIFY(!WidgetDriver::grabToPng(view.get(), "expert-window").isEmpty());
        QVERIFY(WidgetDriver::click(view.get(), "pushButton_mappings"));
        QVERIFY(!WidgetDriver::grabToPng(view.get(), "expert-window-mappings").isEmpty());
    }

    // Buttons that show only a picture show it whole and keep the size their
    // form gives them, under the window's style sheet: its padding and height
    // for text buttons once left the picture a speck or nothing.
    void pictureButtonsShowTheirPictures_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("owner"); // the class of the widget holding the button
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        // Converts the char pointers into QString columns. The picture is already a QString so
        // quick-view paths can be concatenated.
        const auto row = [](const char *tag, const char *page, const char *owner, const char *button,
                            const QString &picture, QSize size) {
            QTest::newRow(tag) << QString(page) << QString(owner) << QString(button) << picture << size;
        };
        const QString quickView = ":/pic/simple_mode/v/quick_view/";
        row("profile header menu", "settings", "ProfilesView", "pushButton_profileMenu", ":/pic/humb_menu_small.png",
            {20, 20});
        row("tab strip add", "settings", "ProfileScroller", "pushButton_add", ":/pic/plus.png", {30, 30});
        row("linked application remove", "settings", "AppWidget", "pushButton_close", ":/pic/close_button_10.png",
            {10, 10});
        row("DPI level delete", "global settings", "DPILevel", "pushButton_delete", ":/pic/close_button_10.png",
            {10, 10});
        row("DPI level drag", "global settings", "DPILevel", "pushButton_drag", ":/pic/drag_button_10.png", {10, 10});
        row("card menu", "mappings", "MapWidget", "pushButton_menu", ":/pic/dots_vertical.png", {20, 20});
        row("card action library", "mappings", "MapWidget", "pushButton_actionLibrary",
            quickView + "branch_arrow_down.png", {18, 18});
        row("card record", "mappings", "MapWidget", "pushButton_Record", quickView + "record_button_hover.png",
            {18, 18});
        // The only non-square size among the rows: 7 wide and 12 high.
        row("output help", "outputs", "OutputAction", "pushButton_help", ":/pic/help_button.png", {7, 12});
        row("output delete", "outputs", "OutputAction", "pushButton_delete", ":/pic/close_button_10.png", {10, 10});
        row("output duplicate", "outputs", "OutputAction", "pushButton_duplicate", ":/pic/duplicate_button_10.png",
            {10, 10});
    }
    void pictureButtonsShowTheirPictures()
    {
        QFETCH(QString, page);
        QFETCH(QString, owner);
        QFETCH(QString, button);
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        settings().setValue("HasBeenRunBefore", true);
        settings().setValue("HasDoneCalibration", true);
        build(5);
        plugIn();
        if (page == "settings")
            editCurrentProfile(); // a linked application to show
        showWindow();
        // The global settings page is reached through the scroller's global tab.
        if (page == "global settings")
            view->profileScroller()->globalProfileClicked();
        if (page == "mappings" || page == "outputs")
            QVERIFY(WidgetDriver::click(view.get(), "pushButton_mappings"));
        if (page == "outputs") {
            // Output buttons appear only after a card's top-right button is clicked. The first
            // visible card is used.
            QPushButton *summary = shownButton("MapWidget", "pushButton_topRight");
            QVERIFY(summary);
            summary->click();
        }
        QPushButton *shown = shownButton(owner, button);
        QVERIFY(shown);
        // The data tag with spaces turned into hyphens, e.g. "card menu" becomes
        // "button-card-menu".
        const QString name = "button-" + QString(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(!WidgetDriver::grabToPng(shown, name).isEmpty());
        // Both checks must hold: the picture is drawn whole, and the button keeps the size its
        // form gives it.
        QVERIFY(showsWhole(shown, picture));
        QCOMPARE(shown->size(), size);
    }

    // Built over a working file of many profiles read ahead on threads of
    // its own, as the start reads it: every reader gets the profiles whole.
    // The tray's menu and the box list them all, the local socket and the
    // foreground program switch to profiles far down the list, the mouse
    // takes the package of the whole file, Save writes it as it was read,
    // and the window's tabs, made when it shows, mark the one switched to.
    void manyProfilesReadAheadReachEveryReader()
    {
        settings().setValue("HasBeenRunBefore", true);
        settings().setValue("R7API", true);
        // The backup the load makes would be the next test's fall-back.
        const auto noBackups = qScopeGuard([] {
            ConfigFile::instance()->finishStartLoad();
            QDir(ConfigFile::backupsFolder()).removeRecursively();
        });
        // Indices 1, 5, 9, ..., 29 satisfy i % 4 == 1, so 8 sub-profiles are added. That makes 39
        // profiles with the global one, and 40 box entries.
        constexpr int count = 30;
        int subProfiles = 0;
        PackageCreator *store = PackageCreator::instance();
        // emptyModel() returns the global profile, as the last test also uses it. Marking it
        // default makes the global profile the file's default.
        SampleModel::emptyModel()->isDefault = true;
        for (int i = 0; i < count; ++i) {
            ProfileData *profile = store->addProfile(i, 255, QString("P%1").arg(i));
            profile->linkedAppPaths = QStringList{QString("/opt/games/game%1").arg(i)};
            profile->linkedAppNames = QStringList{QString("Game %1").arg(i)};
            // Each profile gets one input map of its own, on button i % 5.
            profile->inputMaps << SampleModel::button(i % 5, QString("Own %1").arg(i));
            // ++subProfiles is never zero, so the condition equals i % 4 == 1 and the counter
            // rises as a side effect.
            if (i % 4 == 1 && ++subProfiles)
                store->addProfile(i, 0, QString("P%1 sub").arg(i));
        }
        store->setAutoSwitching(true);
        store->setCurrentProfile(store->globalProfile());
        // The file and its bytes and package are recorded, then the store is emptied so build()
        // must read everything back from disk.
        QVERIFY(ConfigFile::instance()->saveToFile(ConfigFile::workingFilePath()));
        const QByteArray written = ConfigFile::instance()->writeBytes();
        const QByteArray package = store->package();
        SampleModel::emptyModel();

        // Starts the read ahead before build(), as the start does.
        ConfigFile::instance()->prepareSaveFile();
        build();
        const int listed = SimpleModel::instance()->profiles().size() + 1;
        // The global profile, the profiles and their sub-profiles.
        QCOMPARE(SimpleModel::instance()->profiles().size(), 1 + count + subProfiles);
        QCOMPARE(view->activeProfileBox()->count(), listed);
        QCOMPARE(view->tray()->profileActionCount(), listed);
        // Writing again gives the original bytes, so the read lost nothing.
        QCOMPARE(ConfigFile::instance()->writeBytes(), written);

        plugIn();
        QCOMPARE(fixture->mouse()->ramPackage(), package);
        QVERIFY(view->startup()->socketServer());
        // A bare profile name on the socket switches to that profile; here it is P27, far down the
        // list.
        sendToSocket("P27");
        QTRY_COMPARE(SimpleModel::instance()->activeProfile()->name, QString("P27"));
        // Waits until the mouse functions are idle before the next switch.
        QTRY_COMPARE(MouseFunctions::instance()->waitState(), MouseFunctions::WaitIdle);
        // "game29" is the last part of P29's linked path /opt/games/game29.
        emit ForegroundWrapper::instance()->foregroundChanged("game29");
        QTRY_COMPARE(SimpleModel::instance()->activeProfile()->name, QString("P29"));

        // An edit enables Save. After the click, Save disables again once the file is written.
        editCurrentProfile();
        QVERIFY(button("pushButton_save")->isEnabled());
        button("pushButton_save")->click();
        QTRY_VERIFY(!button("pushButton_save")->isEnabled());
        QFile file(ConfigFile::workingFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ConfigFile::instance()->writeBytes());

        showWindow();
        const QList<TummyButton *> tabs = view->profileScroller()->buttons();
        // One tab per top-level profile, 30 in all. The global tab is kept separately in
        // globalButton().
        QCOMPARE(tabs.size(), count);
        QCOMPARE(tabs.last()->objectName(), QString("P29"));
        // The asterisk shows on P29's tab, the profile switched to, and not on P27's.
        QVERIFY(!tabs.last()->isAsteriskHidden());
        QVERIFY(tabs.at(27)->isAsteriskHidden());
    }

    void localSocketSwitchesAndVibrates()
    {
        settings().setValue("HasBeenRunBefore", true);
        settings().setValue("R7API", true);
        build();
        plugIn();
        QVERIFY(view->startup()->socketServer());

        // The last user profile, as far from the global one as the list goes.
        const QString target = SimpleModel::instance()->userProfiles().last()->name;
        sendToSocket(target.toUtf8());
        QTRY_COMPARE(SimpleModel::instance()->activeProfile()->name, target);
        // The two numbers become the vibration's duration (300) and strength (70).
        sendToSocket("Vibrate 300 70");
        QTRY_COMPARE(fixture->mouse()->vibrations().size(), 1);
        QCOMPARE(fixture->mouse()->vibrations().at(0).duration, 300);
        QCOMPARE(fixture->mouse()->vibrations().at(0).strength, 70);
    }

    void requestedProfileByName_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("switchedTo"); // empty: nothing switched
        QTest::addColumn<QString>("logged");
        QTest::newRow("exact") << "Work"
                               << "Work"
                               << "R7API: Switching to Work profile.";
        // "Twin" is both a sub-profile of Work and a later top-level profile. The sub-profile
        // comes first in tree order and wins, as checked below.
        QTest::newRow("sub-profile first in tree order") << "Twin"
                                                         << "Twin"
                                                         << "R7API: Switching to";
        // Matching is case-sensitive: "work" finds nothing and logs that it was not found.
        QTest::newRow("other case") << "work"
                                    << ""
                                    << "R7API: work not found.";
        QTest::newRow("Global") << "Global"
                                << "Global"
                                << "R7API: Switching to Global profile.";
        // "Global Defaults" also selects the global profile.
        QTest::newRow("Global Defaults") << "Global Defaults"
                                         << "Global"
                                         << "R7API: Switching to";
        QTest::newRow("unknown") << "Games!"
                                 << ""
                                 << "R7API: Games! not found.";
        // An empty request switches nothing and logs nothing at all.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void requestedProfileByName()
    {
        QFETCH(QString, request);
        QFETCH(QString, switchedTo);
        QFETCH(QString, logged);
        PackageCreator *model = PackageCreator::instance();
        // The global profile is added to the store before SimpleModel wraps it.
        model->addProfile(255, 255, "Global");
        SimpleModel profiles(model);
        ProfileData *work = profiles.addProfile("Work");
        ProfileData *twinSub = profiles.addSubProfile("Twin", work);
        profiles.addProfile("Twin");
        ProfileData *other = profiles.addProfile("Other");
        // Other is made active so a failed request can be recognised by Other remaining active.
        profiles.setActiveProfile(other, false);

        LogRecorder log;
        // The return value is true exactly when a switch happened.
        QCOMPARE(RequestedProfile::switchTo(profiles, request), !switchedTo.isEmpty());
        QCOMPARE(profiles.activeProfile()->name, switchedTo.isEmpty() ? QString("Other") : switchedTo);
        if (request == "Twin")
            QCOMPARE(profiles.activeProfile(), twinSub);
        if (logged.isEmpty())
            QVERIFY(log.matching("R7API").isEmpty());
        else
            QCOMPARE(log.count(logged), 1);
    }

    // The start makes the pages of the profiles it loads without making each
    // current in turn: the pages, the tabs, the settings button and the
    // active profile box end as making each current in turn, then the file's
    // default, leaves them.
    void startEndsAsMakingEachProfileCurrentInTurn_data()
    {
        QTest::addColumn<QString>("defaultProfile");
        QTest::newRow("the global profile") << "Global";
        QTest::newRow("a top-level profile with sub-profiles") << "Work";
        QTest::newRow("a sub-profile") << "Day";
        QTest::newRow("the last profile") << "Play";
    }
    void startEndsAsMakingEachProfileCurrentInTurn()
    {
        QFETCH(QString, defaultProfile);
        PackageCreator *model = PackageCreator::instance();
        // emptyModel() clears the store and returns its global profile.
        ProfileData *global = SampleModel::emptyModel();
        // Work at index 0 is top-level, with sub-profiles Night (0) and Day (1). Play at index 1
        // is the last top-level profile.
        model->addProfile(0, 255, "Work");
        model->addProfile(0, 0, "Night");
        model->addProfile(0, 1, "Day");
        model->addProfile(1, 255, "Play");
        ProfileData *chosen = defaultProfile == "Global" ? global : SampleModel::profileNamed(defaultProfile);
        chosen->isDefault = true;
        // Index and subIndex are kept as numbers because the model is reset before they are
        // needed.
        const int index = chosen->index;
        const int subIndex = chosen->subIndex;
        // The working file's folder may not exist yet, so it is created before saving.
        QDir().mkpath(QFileInfo(ConfigFile::workingFilePath()).absolutePath());
        QVERIFY(ConfigFile::instance()->saveToFile(ConfigFile::workingFilePath()));
        // Emptied so that build() has to load the profiles from the saved file.
        model->reset();
        build();

        ProfilesView *tree = view->profilesView();
        // One line per fact: current and active page, the settings button's text, each page's
        // visibility, each tab's state, the box's entries and index. A mismatch then shows exactly
        // what differs.
        const auto describe = [this, tree] {
            QStringList lines{"current " + tree->currentPage()->name(), "active " + tree->activePage()->name(),
                              "settings " + button("pushButton_settings")->text()};
            QList<Profile *> pages = tree->pages();
            pages << tree->globalPage();
            for (Profile *page : pages)
                lines << QString("page %1 hidden=%2").arg(page->name()).arg(page->isHidden());
            QList<TummyButton *> tabs = view->profileScroller()->buttons();
            tabs << view->profileScroller()->globalButton();
            for (TummyButton *tab : tabs)
                lines << QString("tab %1 label=%2 selected=%3 asterisk=%4")
                             .arg(tab->objectName(), tab->labelText())
                             .arg(tab->isSelected())
                             .arg(!tab->isAsteriskHidden());
            for (int i = 0; i < view->activeProfileBox()->count(); ++i)
                lines << "box " + view->activeProfileBox()->itemText(i);
            lines << QString("box at %1").arg(view->activeProfileBox()->currentIndex());
            return lines;
        };
        // The snapshot taken right after the start must already show the file's default as
        // current.
        const QStringList started = describe();
        QVERIFY(started.contains("current " + defaultProfile));

        // The slow path: each page is made current in turn and the box refreshed. Then the saved
        // default is applied, and the result must equal the start's snapshot.
        for (Profile *page : tree->pages()) {
            tree->setCurrent(page);
            tree->updateActiveProfilesList();
        }
        tree->setInitialDefault(index, subIndex);
        QCOMPARE(describe(), started);
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every slot. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestExpertView)
#include "tst_expertview.moc"

// The simple view's information and mouse pop-ups, driven as a user would:
// the hint switch and its stored setting, the update notice and its Update
// button (program upgrade from the test's server, firmware update into the
// simulated mouse's bootloader with the fake bootloader library beside this
// test, the old driver through a scripted process list), the support
// articles through a recording URL handler, and the mouse items against the
// simulated mouse.
#include "AppFont.h"
#include "ConfigFile.h"
#include "FWUpdate.h"
#include "MouseFunctions.h"
#include "PopupInformation.h"
#include "PopupMouse.h"
#include "PopupTexts.h"
#include "ProcessTools.h"
#include "SWUpdate.h"
#include "SettingsFile.h"
#include "SharedConstants.h"
#include "UpdateClock.h"
#include "WindowClosing.h"

#include "AppStyleSheet.h"
#include "ConnectedMouse.h"
#include "DialogFixture.h"
#include "FakeOpener.h"
#include "FakeProcessTools.h"
#include "OnlineState.h"
#include "ProcessStateGuard.h"
#include "ProfileFixture.h"
#include "QuitCheck.h"
#include "SimulatedMouse.h"
#include "TestDeb.h"
#include "TestHttpServer.h"
#include "UrlRecorder.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Each call builds a new QSettings on SettingsFile::path() in INI format. A statement such as
// settings().setValue(...) writes through a temporary that is destroyed at the end of that
// statement, and the popup built afterwards reads the file.
QSettings settings()
{
    return QSettings(SettingsFile::path(), QSettings::IniFormat);
}

} // namespace

// Answers the modal dialogs that open, one after another, each with the
// next button text of the script ("Ok" once it runs out), and keeps the
// texts each dialog showed.
class DialogScript : public QObject
{
    Q_OBJECT

public:
    // The answer for a dialog is picked by its place in the order of appearance: with {"Cancel"},
    // the first dialog gets "Cancel" and any later one gets "Ok". The script must exist before the
    // click that opens the first dialog.
    explicit DialogScript(QStringList answers = {})
        : m_answers(std::move(answers))
    {
        // The poll keeps firing inside a modal dialog's own event loop. That is how a click which
        // blocks until its dialog closes can still be answered by this object.
        connect(&m_poll, &QTimer::timeout, this, &DialogScript::look);
        m_poll.start(10);
    }
    // Stops answering, so a modal window opened after the scripted dialogs (such as the firmware
    // update's) is left alone.
    void stop() { m_poll.stop(); }
    // One entry per answered dialog, in order: the joined label texts that
    // DialogFixture::labelTexts returned for it.
    QStringList seen;
    // Kept at the same index as seen, so owners[i] belongs to seen[i].
    QList<QWidget *> owners; // each dialog's parent

private:
    // Runs on every tick and returns early when no modal widget is active, the widget is hidden,
    // or it was already handled. A dialog stays active over several ticks until the click closes
    // it, and this check makes it count once.
    void look()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || m_done.contains(dialog))
            return;
        // Recorded before the click, so a tick that comes while the same dialog is still on screen
        // does not answer it a second time.
        m_done << dialog;
        seen << DialogFixture::labelTexts(dialog);
        owners << dialog->parentWidget();
        // seen.size() - 1 is this dialog's zero-based place. For the third dialog against a
        // one-item script, value() falls back to "Ok".
        const QString answer = m_answers.value(seen.size() - 1, "Ok");
        // A missing button only logs a warning and leaves the dialog open. The test's own checks
        // on seen are what report the mismatch.
        if (!DialogFixture::clickText(dialog, answer))
            qWarning() << "DialogScript: no button" << answer << "in" << seen.last();
    }

    QStringList m_answers;
    // QPointer turns to null when a closed dialog is deleted. A later dialog allocated at the same
    // address is then not mistaken for one already answered.
    QList<QPointer<QWidget>> m_done;
    QTimer m_poll;
};

// Each test slot runs between init and cleanup. init gives it a fresh settings folder with one
// profile, Work, and an empty URL record and process list; cleanup releases the firmware update
// window, the simulated mouse and the process-state guard, in that order.
class TestPopups : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;
    // Stays null when a test asks for no mouse, and the tests guard their mouse checks with if
    // (fixture) for that case.
    std::unique_ptr<ConnectedMouse> fixture;
    // ProcessTools points at this member for the whole run (set in initTestCase). It is therefore
    // emptied by assignment in init, never replaced by another object.
    FakeProcessTools processes;
    // Receives every https URL opened through QDesktopServices during the run; its opened list is
    // cleared before each test.
    UrlRecorder desktop;
    // The desktop's opener of local files, which takes the program's package.
    FakeOpener opener;

    // Dereferences fixture, so it may only be called after setUpMouse was given a state other than
    // "none".
    SimulatedMouse *mouse() const { return fixture->mouse(); }

    // The simulated mouse as the device object sees it: "connected",
    // "unplugged" (connected once, then gone), "old firmware" (on the bus,
    // refused) or "none".
    void setUpMouse(const QString &state, int productId = 5)
    {
        // No fixture is made, so mouse() must not be used afterwards in that test.
        if (state == "none")
            return;
        fixture = std::make_unique<ConnectedMouse>(productId);
        // Here the firmware build is set before plugging in, and the fixture is started rather
        // than connected. The wait is only for the device to be present, not connected.
        if (state == "old firmware") {
            mouse()->setFirmwareBuild("000207");
            mouse()->plugIn();
            fixture->start();
            QTRY_VERIFY(fixture->device()->isDevicePresent());
            return;
        }
        fixture->connect();
        // Connected first, then unplugged. The wait is for WaitDisconnected, and mousePID still
        // reports the product id given, so the device remembers which mouse was there.
        if (state == "unplugged") {
            mouse()->unplug();
            QTRY_COMPARE(fixture->device()->waitState(), int(MouseFunctions::WaitDisconnected));
            QCOMPARE(fixture->device()->mousePID(), productId);
        }
        mouse()->clearLog();
    }

    // A QVERIFY failure inside this void helper returns from the helper only. The failure is still
    // recorded, but the calling test carries on.
    static void showPopup(QWidget *popup)
    {
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
    }

    static QWidget *notice(const PopupInformation &popup) { return WidgetDriver::child(&popup, "widget_has_updates"); }
    static QString noticeText(const PopupInformation &popup)
    {
        return WidgetDriver::child<QLabel>(&popup, "label_update_info")->text();
    }
    static QSlider *hints(const PopupInformation &popup)
    {
        return WidgetDriver::child<QSlider>(&popup, "horizontalSlider_hints");
    }

private slots:
    void initTestCase()
    {
        // Font and style sheet are set once, before any popup is built, so every popup in the run
        // is laid out and grabbed with them.
        QApplication::setFont(appFont());
        qApp->setStyleSheet(AppStyleSheet::joined());
        // https URLs go to desktop's open slot instead of a browser, which lets the article test
        // compare what was opened. The handler is removed in cleanupTestCase.
        QDesktopServices::setUrlHandler("https", &desktop, "open");
        ProcessTools::setCurrent(&processes);
        // Set to 100 for the whole run and put back to 1 in cleanupTestCase.
        UpdateClock::setDivisor(100);
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("https");
        ProcessTools::setCurrent(nullptr);
        UpdateClock::setDivisor(1);
    }
    void init()
    {
        clean.emplace();
        // The settings folder is wiped and recreated, so no DisplayHints, Channel.ini or working
        // file survives from the previous test.
        QDir(SettingsFile::folder()).removeRecursively();
        QVERIFY(QDir().mkpath(SettingsFile::folder()));
        ProfileFixture::build("0:Work");
        desktop.opened.clear();
        processes = FakeProcessTools();
    }
    void cleanup()
    {
        // The firmware update singleton goes first, then the mouse fixture, then the guard, and
        // only after all three is the settings folder removed.
        FWUpdate::destroyInstance();
        fixture.reset();
        clean.reset();
        QDir(SettingsFile::folder()).removeRecursively();
    }

    void hintsSwitchStartsFromTheSettings_data()
    {
        QTest::addColumn<QVariant>("displayHints");
        QTest::addColumn<QVariant>("openedSinceInstall");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QVariant>("stored");
        // A missing DisplayHints reads as on. DisplayHints=false is also overridden to on while
        // HasBeenOpenedSinceInstallOrUpgrade is false. In every row the state chosen is written
        // back as "true" or "false".
        QTest::newRow("fresh install") << QVariant() << QVariant() << true << QVariant("true");
        QTest::newRow("off, but new since install") << QVariant(false) << QVariant(false) << true << QVariant("true");
        QTest::newRow("off") << QVariant(false) << QVariant(true) << false << QVariant("false");
        QTest::newRow("on") << QVariant(true) << QVariant(true) << true << QVariant("true");
        QTest::newRow("opened, never set") << QVariant() << QVariant(true) << true << QVariant("true");
    }
    void hintsSwitchStartsFromTheSettings()
    {
        QFETCH(QVariant, displayHints);
        QFETCH(QVariant, openedSinceInstall);
        QFETCH(bool, on);
        QFETCH(QVariant, stored);
        // An invalid QVariant in a row means the key is left out of the file entirely, not written
        // empty.
        if (displayHints.isValid())
            settings().setValue("DisplayHints", displayHints);
        if (openedSinceInstall.isValid())
            settings().setValue("HasBeenOpenedSinceInstallOrUpgrade", openedSinceInstall);

        PopupInformation popup(nullptr, nullptr);
        QCOMPARE(hints(popup)->value(), on ? 1 : 0);
        QCOMPARE(hints(popup)->property("slider_style").toString(), on ? "hint_toggle_on" : "hint_toggle_off");
        // The constructor alone writes the setting, since nothing else touches it between building
        // the popup and this check.
        QCOMPARE(settings().value("DisplayHints").toString(), stored.toString());
    }

    void closingTheHintBarTurnsTheSwitchOff()
    {
        PopupInformation popup(nullptr, nullptr);
        QSignalSpy shown(&popup, &PopupInformation::displayHints);
        popup.hintsClosed();
        QCOMPARE(hints(popup)->value(), 0);
        QCOMPARE(hints(popup)->property("slider_style").toString(), QString("hint_toggle_off"));
        QCOMPARE(settings().value("DisplayHints").toString(), QString("false"));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toBool(), false);

        // A second close while the switch is already off emits no new displayHints, so the spy
        // stays at one.
        popup.hintsClosed();
        QCOMPARE(shown.count(), 1);

        // The user's own click turns it back on.
        showPopup(&popup);
        QSlider *slider = hints(popup);
        // The click lands 3 px from the slider's right end, vertically centred, which is the on
        // position.
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 3, slider->height() / 2));
        QCOMPARE(slider->value(), 1);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(1).at(0).toBool(), true);
        QCOMPARE(settings().value("DisplayHints").toString(), QString("true"));
    }

    // The hints switch is a switch: Space turns it over, a wheel turned over
    // it (a user scrolling past) leaves it and its setting as they are.
    void hintsSwitchTurnsBySpaceNotByTheWheel_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("after");
        QTest::newRow("on, wheel down") << true << "wheel down" << true;
        QTest::newRow("off, wheel up") << false << "wheel up" << false;
        QTest::newRow("on, Space") << true << "Space" << false;
        QTest::newRow("off, Space") << false << "Space" << true;
    }
    void hintsSwitchTurnsBySpaceNotByTheWheel()
    {
        QFETCH(bool, on);
        QFETCH(QString, gesture);
        QFETCH(bool, after);
        settings().setValue("DisplayHints", on);
        settings().setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
        PopupInformation popup(nullptr, nullptr);
        showPopup(&popup);
        QSlider *slider = hints(popup);
        QCOMPARE(slider->value(), on ? 1 : 0);
        if (gesture == "Space") {
            slider->setFocus();
            QVERIFY(WidgetDriver::pressKey(gesture, slider));
        } else {
            const QPoint centre = slider->rect().center();
            // An angleDelta of ±120 is one standard wheel notch. sendEvent hands it straight to
            // the slider, with no real cursor needed.
            QWheelEvent wheel(centre, slider->mapToGlobal(centre), QPoint(),
                              QPoint(0, gesture == "wheel up" ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(slider, &wheel);
        }
        QCOMPARE(slider->value(), after ? 1 : 0);
        QCOMPARE(slider->property("slider_style").toString(), after ? "hint_toggle_on" : "hint_toggle_off");
        // Space flips the stored setting along with the switch; the wheel rows store the unchanged
        // value.
        QCOMPARE(settings().value("DisplayHints").toString(), QString(after ? "true" : "false"));
    }

    void noticeFollowsTheUpdateFlags_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown"); // empty: hidden
        // The program notice outranks the firmware one. Whenever the last sw step is "sw+", the
        // program text shows, in either order. For example, "sw+ fw+ fw-" still shows "New Driver
        // Available".
        const QString program = "New Driver Available";
        const QString firmware = "Firmware Update Required";
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("firmware") << "fw+" << firmware;
        QTest::newRow("program") << "sw+" << program;
        QTest::newRow("firmware, then program") << "fw+ sw+" << program;
        QTest::newRow("program, then firmware") << "sw+ fw+" << program;
        QTest::newRow("program gone, firmware stays") << "fw+ sw+ sw-" << firmware;
        QTest::newRow("program gone") << "sw+ sw-"
                                      << "";
        QTest::newRow("firmware done") << "fw+ fw-"
                                       << "";
        QTest::newRow("firmware done under program") << "sw+ fw+ fw-" << program;
    }
    void noticeFollowsTheUpdateFlags()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        PopupInformation popup(nullptr, nullptr);
        showPopup(&popup);
        // Steps apply left to right: a step starting with "fw" calls setFirmwareUpdateRequired,
        // any other calls setSoftwareUpdateAvailable, and the trailing '+' or '-' gives true or
        // false.
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step.startsWith("fw"))
                popup.setFirmwareUpdateRequired(step.endsWith('+'));
            else
                popup.setSoftwareUpdateAvailable(step.endsWith('+'));
        }
        QCOMPARE(notice(popup)->isVisible(), !shown.isEmpty());
        // The separator line is shown and hidden together with the notice.
        QCOMPARE(WidgetDriver::child(&popup, "frame_line")->isVisible(), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(noticeText(popup), shown);
    }

    void firmwareNoticeStartsTheFirmwareUpdate_data()
    {
        QTest::addColumn<QString>("mouseState");
        QTest::addColumn<bool>("oldDriverRuns");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("started");
        // The close-the-old-driver message is always the first dialog. With no mouse or an
        // unplugged one, a second no-mouse message follows and nothing starts. With the old
        // driver's process running, only the first message appears and nothing starts.
        const QString close = "Please, ensure that you have closed CorvanelleDriver application.";
        QTest::newRow("mouse") << "connected" << false << QStringList{close} << true;
        QTest::newRow("mouse with old firmware") << "old firmware" << false << QStringList{close} << true;
        QTest::newRow("old driver runs") << "connected" << true << QStringList{close} << false;
        QTest::newRow("no mouse") << "none" << false << QStringList{close, PopupTexts::noMouse()} << false;
        QTest::newRow("unplugged") << "unplugged" << false << QStringList{close, PopupTexts::noMouse()} << false;
    }
    void firmwareNoticeStartsTheFirmwareUpdate()
    {
        QFETCH(QString, mouseState);
        QFETCH(bool, oldDriverRuns);
        QFETCH(QStringList, messages);
        QFETCH(bool, started);
        setUpMouse(mouseState);
        // Process 1 is added in every row, so the list is never empty and always holds a process
        // that does not match the old driver.
        if (oldDriverRuns)
            processes.addProcess(4711, "/opt/old/CorvanelleDriver.exe");
        processes.addProcess(1, "/sbin/init");

        PopupInformation popup(nullptr, nullptr);
        popup.setFirmwareUpdateRequired(true);
        showPopup(&popup);
        // Created before the click, because the click blocks while the messages are modal.
        DialogScript dialogs;
        QVERIFY(WidgetDriver::click(&popup, "update"));
        dialogs.stop(); // the update's own window is modal too
        QCOMPARE(dialogs.seen, messages);
        // The popup hides after the click in every row, whether or not the update started.
        QVERIFY(popup.isHidden());
        QCOMPARE(FWUpdate::instance()->isBusy(), started);
        QCOMPARE(FWUpdate::instance()->isVisible(), started);
        // The notice hides exactly when the update started.
        QCOMPARE(notice(popup)->isHidden(), started);
        // Only the connected row waits for the simulated mouse to enter its bootloader.
        if (started && mouseState == "connected")
            QTRY_VERIFY(mouse()->inBootloader());
    }

    void deviceReportsTheFirmwareNotice()
    {
        setUpMouse("connected");
        PopupInformation popup(nullptr, nullptr);
        showPopup(&popup);
        // The signal is emitted straight on the MouseFunctions instance; the popup reacts although
        // no device was handed to it.
        emit MouseFunctions::instance()->fwUpdateRequired(true);
        QVERIFY(notice(popup)->isVisible());
        QCOMPARE(noticeText(popup), QString("Firmware Update Required"));
        emit MouseFunctions::instance()->fwUpdateRequired(false);
        QVERIFY(notice(popup)->isHidden());
    }

    void programNoticeUpgradesTheProgram()
    {
        TestHttpServer site;
        QVERIFY(site.start());
        // The update check goes to this local server, and the URL is cleared again at the end of
        // the test.
        QVERIFY(SWUpdate::setServerUrl(site.baseUrl()));
        site.serve(
            "/vesk/public/linux/R7Driver.json",
            QStringLiteral(R"({"version": "3.1.0.2", "url": "%1"})").arg(site.url("/setup.deb").toString()).toUtf8());
        site.serve("/setup.deb", TestDeb::deb("3.1.0.2", 5000));
        SWUpdate update;
        // The SWUpdate must be online and must have reported an available update before the popup
        // is built on it.
        update.internetAccess();
        QVERIFY(OnlineState::set(&update, true));
        QSignalSpy available(&update, &SWUpdate::updatesAvailable);
        update.checkUpdates();
        QTRY_VERIFY(!available.isEmpty() && available.last().at(0).toBool());

        PopupInformation popup(nullptr, &update);
        // Both flags are set, so the program notice shows first. One press handles the program
        // only, after which the firmware text takes its place.
        popup.setFirmwareUpdateRequired(true);
        popup.setSoftwareUpdateAvailable(true);
        showPopup(&popup);
        QCOMPARE(noticeText(popup), QString("New Driver Available"));
        // The package goes to the desktop's package installer.
        QVERIFY(WidgetDriver::click(&popup, "update"));
        // The file name comes from the version in the served JSON: downloadFolder() +
        // "3.1.0.2.deb", handed to the fake opener.
        QTRY_COMPARE(opener.opened(), QStringList{update.downloadFolder() + "3.1.0.2.deb"});
        // Not busy: the press that upgraded the program did not also start the firmware update.
        QVERIFY(!FWUpdate::instance()->isBusy());
        // The firmware is still to be updated: the next press does it.
        QCOMPARE(noticeText(popup), QString("Firmware Update Required"));
        QVERIFY(SWUpdate::setServerUrl(QString()));
    }

    void checkForUpdatesAsksTheUpdate()
    {
        SWUpdate update;
        update.internetAccess();
        // Offline, so checking gives exactly one dialog saying "Could not connect." and hides the
        // popup.
        QVERIFY(OnlineState::set(&update, false));
        PopupInformation popup(nullptr, &update);
        showPopup(&popup);
        DialogScript dialogs;
        QVERIFY(WidgetDriver::click(&popup, "check_updates"));
        QTRY_COMPARE(dialogs.seen.size(), 1);
        QVERIFY(dialogs.seen.first().contains("Could not connect."));
        QVERIFY(popup.isHidden());
    }

    // "Quit" is there only while no tray holds the icon, and ends the program.
    void quitOnlyWithoutATray_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }
    void quitOnlyWithoutATray()
    {
        QFETCH(bool, tray);
        WindowClosing::setTrayShown(tray);
        PopupInformation popup(nullptr, nullptr);
        showPopup(&popup);
        auto *quit = WidgetDriver::child<QLabel>(&popup, "quit");
        QVERIFY(quit);
        QCOMPARE(quit->isVisible(), !tray);
        // The tray flag is put back before the early return of the tray row, so it never leaks
        // into the following tests.
        WindowClosing::setTrayShown(false);
        if (tray)
            return;
        // The quit label must lie inside the popup's height, not clipped off its bottom.
        QVERIFY(quit->geometry().bottom() < popup.height());
        QVERIFY(QuitCheck::endsTheEventLoop([&popup] { QVERIFY(WidgetDriver::click(&popup, "quit")); }));
        QVERIFY(popup.isHidden());
    }

    void articlesOpenOnTheSupportSite_data()
    {
        QTest::addColumn<QByteArray>("channelIni"); // empty: no file
        QTest::addColumn<QString>("notes");
        // Either IsBetaChannel or IsAlphaChannel true picks the beta changelog. A missing file, or
        // both false, picks the ordinary one.
        QTest::newRow("no Channel.ini") << QByteArray() << changelogUrl;
        QTest::newRow("beta") << QByteArray("[General]\nIsBetaChannel=true\n") << betaChangelogUrl;
        QTest::newRow("alpha") << QByteArray("[General]\nIsAlphaChannel=true\n") << betaChangelogUrl;
        QTest::newRow("neither") << QByteArray("[General]\nIsBetaChannel=false\nIsAlphaChannel=false\n")
                                 << changelogUrl;
    }
    void articlesOpenOnTheSupportSite()
    {
        QFETCH(QByteArray, channelIni);
        QFETCH(QString, notes);
        if (!channelIni.isEmpty())
            QVERIFY(ProfileFixture::writeFile(SettingsFile::channelIniPath(), channelIni));
        // The popup is built before Channel.ini is replaced with a beta one. The expected URL
        // still follows the row, which shows the file is read at construction.
        PopupInformation popup(nullptr, nullptr);
        // Read once: a later change of the file changes nothing.
        QFile::remove(SettingsFile::channelIniPath());
        QVERIFY(ProfileFixture::writeFile(SettingsFile::channelIniPath(), "[General]\nIsBetaChannel=true\n"));

        showPopup(&popup);
        QVERIFY(WidgetDriver::click(&popup, "whats_new"));
        QVERIFY(popup.isHidden());
        showPopup(&popup);
        QVERIFY(WidgetDriver::click(&popup, "user_guides"));
        QVERIFY(popup.isHidden());
        // The URLs are recorded in click order: the row's changelog first, then the introduction.
        // The popup hides after each click.
        QCOMPARE(desktop.opened, (QList<QUrl>{QUrl(notes), QUrl(introductionUrl)}));
    }

    void saveToFlash_data()
    {
        QTest::addColumn<QString>("mouseState");
        QTest::addColumn<int>("memorySize");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("message");
        QTest::newRow("mouse") << "connected" << 32768 << 1 << PopupMouse::savedText();
        // A memory size of 8 is too small for the profiles, so nothing is uploaded or flashed and
        // the failure text is shown.
        QTest::newRow("profiles too large") << "connected" << 8 << 0 << "could not be saved to flash memory";
        QTest::newRow("unplugged") << "unplugged" << 32768 << 0 << PopupTexts::noMouse();
        QTest::newRow("no mouse") << "none" << 32768 << 0 << PopupTexts::noMouse();
    }
    void saveToFlash()
    {
        QFETCH(QString, mouseState);
        QFETCH(int, memorySize);
        QFETCH(int, uploads);
        QFETCH(QString, message);
        setUpMouse(mouseState);
        if (fixture)
            mouse()->setMemorySize(memorySize);
        // Removed first, so its presence afterwards proves this save wrote it. That is true only
        // for the connected rows, including the too-large one.
        QFile::remove(ConfigFile::workingFilePath());

        PopupMouse popup(nullptr);
        showPopup(&popup);
        DialogScript dialogs;
        QVERIFY(WidgetDriver::click(&popup, "save_to_flash"));
        QVERIFY(popup.isHidden());
        // Every row ends in exactly one message, success or failure.
        QCOMPARE(dialogs.seen.size(), 1);
        QVERIFY2(dialogs.seen.first().contains(message), qPrintable(dialogs.seen.first()));
        if (fixture) {
            QCOMPARE(mouse()->uploads(), uploads);
            QCOMPARE(mouse()->flashWrites(), uploads);
            if (uploads)
                QCOMPARE(mouse()->flashPackage(), PackageCreator::instance()->package());
        }
        // The file is written whenever a mouse was there to try.
        QCOMPARE(QFile::exists(ConfigFile::workingFilePath()), mouseState == "connected");
    }

    void resetMouse_data()
    {
        QTest::addColumn<QString>("mouseState");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("resets");
        QTest::newRow("cancelled") << "connected"
                                   << "Cancel" << 0;
        QTest::newRow("reset") << "connected"
                               << "Reset Mouse" << 1;
        QTest::newRow("unplugged") << "unplugged"
                                   << "Ok" << 0;
    }
    void resetMouse()
    {
        QFETCH(QString, mouseState);
        QFETCH(QString, answer);
        QFETCH(int, resets);
        setUpMouse(mouseState);
        // A parent window for the popup. mouse() is used unconditionally below, so every row needs
        // a fixture, and the data has no "none" row.
        QWidget window;
        PopupMouse popup(&window);
        showPopup(&popup);
        DialogScript dialogs({answer});
        QVERIFY(WidgetDriver::click(&popup, "clear_settings"));
        QCOMPARE(dialogs.seen.size(), 1);
        QVERIFY(dialogs.seen.first().contains(mouseState == "connected" ? "Warning: Resetting the mouse"
                                                                        : PopupTexts::noMouse()));
        QTRY_COMPARE(mouse()->userDataResets(), resets);
        // The QTRY passes at once when zero resets are expected. This extra 50 ms wait is what
        // gives a late reset, or a second one, time to show before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(mouse()->userDataResets(), resets);
        // Resetting, or refusing to, never uploads profiles.
        QCOMPARE(mouse()->uploads(), 0);
    }

    void tiltCalibrationOnlyForTiltModels_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<bool>("shown");
        // Product ids 5 and 30 show the tilt calibration item, and 10 and 20 hide it, all under
        // model key "v".
        QTest::newRow("5") << 5 << true;
        QTest::newRow("10") << 10 << false;
        QTest::newRow("20") << 20 << false;
        QTest::newRow("30") << 30 << true;
    }
    void tiltCalibrationOnlyForTiltModels()
    {
        QFETCH(int, productId);
        QFETCH(bool, shown);
        setUpMouse("connected", productId);
        PopupMouse popup(nullptr);
        popup.setModelKey("v");
        showPopup(&popup);
        QCOMPARE(WidgetDriver::child(&popup, "calibrateAngles")->isVisible(), shown);
    }

    void cancelledTiltCalibrationCountsAsDone()
    {
        setUpMouse("connected", 30);
        QWidget window;
        PopupMouse popup(&window);
        popup.setModelKey("v");
        showPopup(&popup);
        DialogScript dialogs({"Cancel"});
        QVERIFY(WidgetDriver::click(&popup, "calibrateAngles"));
        QCOMPARE(dialogs.seen.size(), 1);
        // Cancel sends no IMU calibration, yet HasDoneCalibration is stored as "true".
        QCOMPARE(mouse()->imuCalibrations(), 0);
        QCOMPARE(settings().value("HasDoneCalibration").toString(), QString("true"));
    }

    void forceCalibrationOpensItsDialog()
    {
        setUpMouse("connected", 30);
        QWidget window;
        PopupMouse popup(&window);
        showPopup(&popup);
        DialogScript dialogs({"Cancel"});
        QVERIFY(WidgetDriver::click(&popup, "calibrateForce"));
        QVERIFY(popup.isHidden());
        QCOMPARE(dialogs.seen.size(), 1);
        // The single dialog is parented to the popup's window, not to the popup, and no modal
        // widget remains once it is answered.
        QCOMPARE(dialogs.owners, QList<QWidget *>{&window});
        QVERIFY(!QApplication::activeModalWidget());
    }

    void pictures_data() { DialogFixture::addLookRows(); }
    void pictures()
    {
        QFETCH(QString, key);
        // Key "v" uses product id 30 and every other key uses 20, so the calibration item's
        // presence differs between the pictures.
        setUpMouse("connected", key == "v" ? 30 : 20);
        PopupInformation information(nullptr, nullptr);
        information.setModelKey(key);
        information.setVersionText("Version: 3.0.9.1");
        information.setFirmwareUpdateRequired(true);
        showPopup(&information);
        // Each key writes its own PNG named after it.
        QVERIFY(!WidgetDriver::grabToPng(&information, "information-" + key).isEmpty());
        // Closed before the mouse popup is shown, so only one popup is on screen per grab.
        information.close();

        PopupMouse popup(nullptr);
        popup.setModelKey(key);
        popup.setMemoryUsage(42.5);
        showPopup(&popup);
        QVERIFY(!WidgetDriver::grabToPng(&popup, "mouse-" + key).isEmpty());
    }
};

// Builds main(), which creates the QApplication and runs every private slot of TestPopups.
QTEST_MAIN(TestPopups)
#include "tst_popups.moc"

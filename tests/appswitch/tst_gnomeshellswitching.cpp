// Automatic profile switching on GNOME Shell: the whole program over the
// simulated mouse, its foreground detector over the shell's extension, a real
// GNOME Shell started headless with a native Wayland window and an XWayland
// window of two programs, each linked to a profile of its own. The program
// finds the shell itself, as in a GNOME session.
#include "AppHarness.h"
#include "ConfigFile.h"
#include "GnomeShellSession.h"
#include "LinkProfile.h"
#include "LogFile.h"
#include "LogRecorder.h"
#include "PackageCreator.h"
#include "SampleModel.h"
#include "SettingsFile.h"
#include "SimulatedMouse.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QCheckBox>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <memory>

class TestGnomeShellSwitching : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> run;
    std::unique_ptr<GnomeShellSession> session;
    HeadlessGnomeShell *shell = nullptr;
    std::unique_ptr<LogRecorder> log;

    // Brings the program's window to the front; the lines the program logs
    // from then on.
    QStringList bringToFront(const QProcess &client)
    {
        log->clear();
        if (!shell->activate(client.processId()))
            return {"not activated"};
        if (!QTest::qWaitFor([this] { return log->count("Switching to") > 0; }, TimeBounds::answerMs))
            return {"no switch"};
        run->settle();
        return log->lines().filter(QRegularExpression("^(ForegroundDetector: App identified:|Switching to)"));
    }

private slots:
    void initTestCase()
    {
        if (HeadlessGnomeShell::program().isEmpty())
            QSKIP("gnome-shell is not installed");
        AppHarness::prepareProcess(R7_SHIPPED_DIR, QDir::temp().filePath("shots"));
        AppHarness::clearHome();
        AppHarness::returningUser(true);
        // A verbose log keeps the line that says how the windows are followed.
        QSettings(SettingsFile::pathBeforeApplication(), QSettings::IniFormat).setValue("VerboseLogging", true);
        run = std::make_unique<AppHarness>(5, QStringLiteral("gnome"));

        // The user's profiles: each program linked to one, switching on.
        PackageCreator *store = PackageCreator::instance();
        SampleModel::emptyModel()->isDefault = true;
        store->addProfile(0, 255, "Native")->linkedAppPaths = QStringList{"r7-native-window"};
        store->addProfile(1, 255, "Elsewhere")->linkedAppPaths = QStringList{"r7-x-window"};
        store->setAutoSwitching(true);
        QVERIFY(ConfigFile::instance()->saveToFile(ConfigFile::workingFilePath()));
        SampleModel::emptyModel();

        // The desktop first: the program chooses how to follow the windows
        // as it starts, switching being on, the extension enabled.
        session = std::make_unique<GnomeShellSession>();
        session->start(true);
        QVERIFY(!QTest::currentTestFailed());
        shell = session->shell.get();
        TRY_VERIFY(shell->bus().interface()->isServiceRegistered(GnomeShellWindowSystem::serviceName));

        run->start();
        run->plugIn();
        QVERIFY(PackageCreator::instance()->autoSwitching());
        // The program's probe gives the bus a short time: a busy bus is asked again later.
        const auto following = [] {
            QFile written(LogFile::logFilePath());
            return written.open(QIODevice::ReadOnly)
                   && written.readAll().contains(
                       "DEBUG - DesktopWindowSystem: following the windows through GNOME Shell\n");
        };
        TRY_VERIFY(following());

        log = std::make_unique<LogRecorder>();
    }
    void cleanupTestCase()
    {
        log.reset();
        session.reset();
        run.reset();
    }

    void everyFocusChangeSwitchesTheMouse()
    {
        // Which window had the focus as the program started, and when the
        // program switched for it, is the shell's affair: the rounds begin
        // once the X window's profile is on the mouse.
        TRY_VERIFY(shell->activate(session->xwayland.processId()) && run->mouse()->profileIndex() == 1);
        run->settle();
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(bringToFront(session->native),
                     (QStringList{"ForegroundDetector: App identified: r7-native-window", "Switching to Native"}));
            QCOMPARE(run->mouse()->profileIndex(), 0);
            QCOMPARE(bringToFront(session->xwayland),
                     (QStringList{"ForegroundDetector: App identified: r7-x-window", "Switching to Elsewhere"}));
            QCOMPARE(run->mouse()->profileIndex(), 1);
        }
    }

    void linkDialogListsBothPrograms()
    {
        LinkProfile dialog(nullptr, {}, "Native", "v");
        QVERIFY(WidgetDriver::child<QCheckBox>(&dialog, "r7-native-window"));
        QVERIFY(WidgetDriver::child<QCheckBox>(&dialog, "r7-x-window"));
    }
};

QTEST_APPLESS_MAIN(TestGnomeShellSwitching)
#include "tst_gnomeshellswitching.moc"

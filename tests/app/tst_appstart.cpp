// The real program's start: what a first start writes and asks for, a
// hidden start from the autostart entry, and the arguments that are not one.
#include "ProgramRun.h"
#include "TestHttpServer.h"
#include "TimeBounds.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace ProgramRun;

// Each test starts the real program as its own process through ProgramRun and judges it only from
// outside: by its log, its settings file, its autostart entry and the requests the local HTTP
// server received.
class TestAppStart : public QObject
{
    Q_OBJECT

private:
    // One server serves the whole case and is started once in initTestCase; init only clears its
    // recorded requests, so the paths a test sees were asked for by that test's start.
    TestHttpServer server;

    // The environment built from the local server's base URL; a test that passes no environment
    // gets whatever start uses by default.
    QProcessEnvironment withServer() const { return environment(server.baseUrl()); }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    // Before each test the configuration folder and the autostart entry are removed, so every
    // start is a first start unless the test writes settings itself.
    void init()
    {
        QDir(configFolder()).removeRecursively();
        QFile::remove(autostartPath());
        server.clearRequests();
    }

    void firstStartOpensTheSimpleViewAndWritesItsSettings()
    {
        // No arguments and the server's environment make a first start, which must open the simple
        // view and ask the server for the driver description.
        auto program = start({}, withServer());
        QVERIFY(waitForLog("Opening Window in Simple Mode"));
        QVERIFY(log().contains("Start \"Corvanelle R7 Control Panel\" \"3.0.9.1\""));
        // TRY_VERIFY retries, because the request may arrive after the window has opened.
        TRY_VERIFY(server.requestedPaths().contains("/vesk/public/linux/R7Driver.json"));

        QSettings settings(settingsPath(), QSettings::IniFormat);
        // QSettings in INI format reads these values back as strings, so each is compared with its
        // toString form, for example true as "true".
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
                                   {"R7API", false},
                                   {"HasBeenRunBefore", true},
                                   {"HasBeenOpenedSinceInstallOrUpgrade", true}};
        // The failure message names the key, so a wrong first-run value points straight at it.
        for (auto it = firstRun.cbegin(); it != firstRun.cend(); ++it)
            QVERIFY2(settings.value(it.key()) == it.value().toString(), qPrintable(it.key()));
        QVERIFY(!settings.contains("ReleaseChannel"));
        // The autostart entry is checked only once the program has stopped.
        stop(*program);
        QVERIFY(QFile::exists(autostartPath()));
    }

    // Started from the autostart entry: nothing shows and the first-run
    // install waits for a start that opens the window.
    void hiddenStartShowsNothingUntilAskedTo()
    {
        // Writing one setting creates the settings file without HasBeenRunBefore, which the check
        // below expects to stay absent after a hidden start.
        QSettings(settingsPath(), QSettings::IniFormat).setValue("VerboseLogging", true);
        auto program = start({"hide"});
        QVERIFY(waitForLog("Autostart - launched minimized"));
        QVERIFY(waitForLog("ExpertView: loadSaveFile():"));
        // Half a second more, so that a late showActiveView or window line would be counted.
        QTest::qWait(500);
        QCOMPARE(countInLog("App: showActiveView"), 0);
        QCOMPARE(countInLog("Opening Window in"), 0);
        QVERIFY(!QSettings(settingsPath(), QSettings::IniFormat).contains("HasBeenRunBefore"));
        // Started with no display at all, it says once what goes without.
        QCOMPARE(countInLog("App: no X display (DISPLAY is unset); foreground applications are not detected"), 1);

        // A second start with no arguments must end at once with exit code 0, while the first,
        // hidden program then logs that it shows its view.
        auto second = start({});
        QVERIFY(second->waitForFinished(TimeBounds::answerMs));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(waitForLog("App: showActiveView"));
        QVERIFY(waitForLog("Opening Window in Simple Mode"));
        stop(*program);
    }

    // Each write of these files is synced to disk: a start that finds them
    // as it would leave them writes neither (the first-run defaults that a
    // hidden start repeats included).
    void aStartThatChangesNothingWritesNothing()
    {
        // A hidden first start writes both files; their modification times are then set 86400
        // seconds back, so any rewrite by the next start shows as a changed time.
        auto first = start({"hide"});
        QVERIFY(waitForLog("Autostart - launched minimized"));
        stop(*first);
        const QString files[] = {settingsPath(), configFolder() + "/Starter Mappings.kvlf"};
        const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400);
        for (const QString &path : files) {
            QFile file(path);
            // setFileTime works only on an open file.
            QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
            QVERIFY(file.setFileTime(before, QFileDevice::FileModificationTime));
        }
        auto second = start({"hide"});
        // The ready line is awaited a second time, as the log still holds the first start's line.
        QVERIFY(waitForLog("Autostart - launched minimized", 2));
        stop(*second);
        // One copyStarterFile line per start, yet neither file may be rewritten.
        QCOMPARE(countInLog("copyStarterFile: true"), 2);
        for (const QString &path : files)
            QVERIFY2(QFileInfo(path).lastModified() == before, qPrintable(path));
    }

    // As a program put on the PATH under a name of its own: the folders do
    // not follow the name it was started by.
    void startedThroughALinkKeepsItsFolders()
    {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString link = bin.filePath("r7panel");
        // The link has a name of its own, r7panel, and the program is started through it.
        QVERIFY(QFile::link(QStringLiteral(R7_APP_EXECUTABLE), link));
        auto program = start({"hide"}, environment(), link);
        QVERIFY(waitForLog("Autostart - launched minimized"));
        stop(*program);
        QVERIFY(QFile::exists(settingsPath()));
        QVERIFY(QFile::exists(configFolder() + "/Starter Mappings.kvlf"));
        // Nothing named after the link may appear under the generic config or data locations.
        for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
            const QString folder = QStandardPaths::writableLocation(location) + "/r7panel";
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        }
    }

    // Arguments that are not the autostart form: a capitalised Hide, and hide in second place;
    // both must open the window like a normal start.
    void otherArgumentsStartNormally_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("Hide") << QStringList{"Hide"};
        QTest::newRow("hide second") << QStringList{"instance", "hide"};
    }
    void otherArgumentsStartNormally()
    {
        QFETCH(QStringList, arguments);
        auto program = start(arguments);
        QVERIFY(waitForLog("Opening Window in Simple Mode"));
        QCOMPARE(countInLog("Autostart - launched minimized"), 0);
        stop(*program);
    }

    // An autostart entry whose Exec names another install path must come through a hidden start
    // byte for byte as written.
    void autostartEntryOfAnotherPathStays()
    {
        QDir().mkpath(QFileInfo(autostartPath()).absolutePath());
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Corvanelle R7 Control Panel\n"
                                 "Exec=\"/opt/elsewhere/Corvanelle R7 Control Panel\" hide\n";
        {
            QFile file(autostartPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(entry), qint64(entry.size()));
        }
        auto program = start({"hide"});
        QVERIFY(waitForLog("Autostart - launched minimized"));
        stop(*program);
        QFile file(autostartPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), entry);
    }
};

// The test needs no GUI application of its own; the program under test runs in its own process.
QTEST_GUILESS_MAIN(TestAppStart)
#include "tst_appstart.moc"

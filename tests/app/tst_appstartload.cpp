// The real program's start when its read of the working file ahead cannot go
// as planned: no thread can be made for it, or the working file is far
// larger than any the program writes; and its start under a limit of
// threads.
#include "PrivateSessionBus.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "TimeBounds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <list>

using namespace ProgramRun;
using TestFiles::peakMemoryKb;
using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Corvanelle R7 Settings";
}

QString workingFilePath()
{
    return configFolder() + "/autosave.kvlf";
}

QString newestBackupPath()
{
    return documentsFolder() + "/Backups/AutoBackup_0.kvlf";
}

// A configuration file the program loads: the one it ships.
QByteArray configurationFile()
{
    return readFile(QFileInfo(R7_APP_EXECUTABLE).path() + "/Starter Mappings.kvlf");
}

// A start in a home of its own, so that starts run side by side: each with
// its own settings, log and single-instance lock.
class HomedStart
{
public:
    HomedStart(const QString &limit, bool shown, const QString &bus)
        : limit(limit)
        , shown(shown)
    {
        for (const char *folder : {"home", "config", "data", "cache", "runtime", "tmp"})
            QDir().mkpath(root.filePath(folder));
        QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgramRun::returningUser(configFolder() + "/settings.ini");
        // An update server by name: the check looks the name up on a
        // thread of the toolkit's.
        base = environment(QStringLiteral("https://localhost:1"));
        base.insert("HOME", root.filePath("home"));
        base.insert("XDG_CONFIG_HOME", root.filePath("config"));
        base.insert("XDG_DATA_HOME", root.filePath("data"));
        base.insert("XDG_CACHE_HOME", root.filePath("cache"));
        base.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        base.insert("TMPDIR", root.filePath("tmp"));
        // Both buses are the test's: their users connect as on a desktop.
        base.insert("DBUS_SESSION_BUS_ADDRESS", bus);
        base.insert("DBUS_SYSTEM_BUS_ADDRESS", bus);
    }

    // Under the limit (none when empty); each thread made is counted.
    void startLimited(const QString &leaksAllowed)
    {
        QProcessEnvironment limited = base;
        limited.insert("LD_PRELOAD", R7_LIMIT_THREADS);
        // The preloaded library comes before the sanitizer's runtime. The
        // whole stack of each allocation, for the allowed leaks are told by
        // the toolkit's functions on it.
        limited.insert("ASAN_OPTIONS",
                       limited.value("ASAN_OPTIONS") + ":verify_asan_link_order=0:fast_unwind_on_malloc=0");
        limited.insert("LSAN_OPTIONS", "suppressions=" + leaksAllowed + ":print_suppressions=0");
        limited.insert("R7_THREADS_ALLOWED", limit);
        limited.insert("R7_THREADS_TALLY", root.filePath("tally"));
        process = start(shown ? QStringList() : QStringList{"hide"}, limited);
        clock.start();
    }
    // Then a start as any, hidden.
    void startAgain()
    {
        readyBefore = log().count(readyLine(false));
        process = start({"hide"}, base);
        clock.start();
    }

    QString configFolder() const { return root.filePath("config") + "/Corvanelle R7 Control Panel"; }
    QByteArray log() const { return TestFiles::readFile(configFolder() + "/log.txt"); }
    static QByteArray readyLine(bool shownStart)
    {
        return shownStart ? "Opening Window in" : "Autostart - launched minimized";
    }
    bool cameUp() const { return log().count(readyLine(shown)) > 0; }
    bool cameUpAgain() const { return log().count(readyLine(false)) > readyBefore; }
    int threadsMade() const { return int(QFileInfo(root.filePath("tally")).size()); }
    QString name() const
    {
        return QString("%1 start, %2").arg(shown ? "shown" : "hidden", limit.isEmpty() ? "no limit" : "limit " + limit);
    }

    const QString limit;
    const bool shown;
    QTemporaryDir root;
    QProcessEnvironment base;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    int readyBefore = 0;
};

} // namespace

class TestAppStartLoad : public QObject
{
    Q_OBJECT

    qint64 m_normalPeakKb = -1;

private slots:
    void init()
    {
        QDir(configFolder()).removeRecursively();
        QDir(documentsFolder()).removeRecursively();
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue("HasBeenRunBefore", true);
        settings.setValue("ShowIntroOnLaunch", false);
        settings.setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
    }

    // No std::thread can be made: the program reads the working file on its
    // GUI thread, opens its window over the profiles and says why once.
    void startsWithoutThreadsOfItsOwn()
    {
        const QByteArray working = configurationFile();
        QVERIFY(working.contains("{"));
        QVERIFY(writeFile(workingFilePath(), working));
        QProcessEnvironment preloaded = environment();
        preloaded.insert("LD_PRELOAD", R7_NO_STD_THREAD);
        // The preloaded library comes before the sanitizer's runtime.
        preloaded.insert("ASAN_OPTIONS", preloaded.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        auto program = start({}, preloaded);
        QVERIFY2(waitForLog("Opening Window in"), log().constData());
        QVERIFY(waitForLog("ExpertView: loadSaveFile():"));
        TRY_COMPARE(readFile(newestBackupPath()), working);
        QCOMPARE(countInLog("ConfigFile: no thread could be made for the start's read"), 1);
        QCOMPARE(program->state(), QProcess::Running);
        stop(*program);
    }

    // Wherever a thread cannot be made, at each point of the start, the start
    // either comes up or ends saying why, without waiting for ever: SIGTERM
    // ends it, and the next start is not refused by a lock it left. Limits
    // from no thread at all to as many as a start makes, and one where only
    // the main thread may make threads; hidden and shown starts. Run side by
    // side, as each is mostly waiting.
    void startsOrEndsUnderALimitOfThreads()
    {
        PrivateSessionBus bus;
        QVERIFY(bus.start());
        // The suite's allowed leaks, and the request of the update check
        // whose thread could not be made: the toolkit never finishes it nor
        // frees it.
        const QString suiteLeaks =
            QString::fromLocal8Bit(qgetenv("LSAN_OPTIONS")).section("suppressions=", 1).section(':', 0, 0);
        QTemporaryDir leaksFolder;
        const QString leaksAllowed = leaksFolder.filePath("leaks.supp");
        QVERIFY(TestFiles::writeFile(leaksAllowed, (suiteLeaks.isEmpty() ? QByteArray() : readFile(suiteLeaks))
                                                       + "\nleak:QNetworkAccessManager::createRequest\n"));
        // How many threads a start makes, by kind.
        int most[2] = {0, 0};
        for (const bool shown : {false, true}) {
            HomedStart normal(QString(), shown, bus.address());
            normal.startLimited(leaksAllowed);
            QVERIFY2(QTest::qWaitFor([&] { return normal.cameUp(); }, TimeBounds::startMs), normal.log().constData());
            // The threads the update check and the read of the profiles make.
            QVERIFY(QTest::qWaitFor([&] { return normal.log().contains("SWUpdate: netReply error"); },
                                    TimeBounds::answerMs));
            stop(*normal.process);
            most[shown] = normal.threadsMade();
            QVERIFY(most[shown] > 0);
        }
        std::list<HomedStart> waiting;
        for (const bool shown : {false, true}) {
            waiting.emplace_back(QStringLiteral("main"), shown, bus.address());
            for (int limit = 0; limit <= most[shown]; ++limit)
                waiting.emplace_back(QString::number(limit), shown, bus.address());
        }
        // A start that waits for a thread that was never made waits for ever.
        constexpr int upOrEndedMs = TimeBounds::startMs;
        constexpr int endedMs = TimeBounds::answerMs;
        constexpr int sideBySide = 6;
        const QByteArray endedLine = "Start: no thread could be made for";
        QStringList failures;
        qint64 slowest = 0;
        std::list<std::pair<HomedStart *, int>> running; // the start, and its step
        auto fail = [&](HomedStart &start, const QString &what) {
            failures << start.name() + ": " + what;
            qWarning("%s: %s; its log ends:\n%s", qPrintable(start.name()), qPrintable(what),
                     start.log().right(1500).constData());
            if (start.process->state() != QProcess::NotRunning) {
                start.process->kill();
                start.process->waitForFinished(TimeBounds::answerMs);
            }
        };
        auto next = waiting.begin();
        while (next != waiting.end() || !running.empty()) {
            while (next != waiting.end() && int(running.size()) < sideBySide) {
                next->startLimited(leaksAllowed);
                running.emplace_back(&*next, 0);
                ++next;
            }
            QTest::qWait(50);
            for (auto item = running.begin(); item != running.end();) {
                HomedStart &start = *item->first;
                int &step = item->second;
                const bool ended = start.process->state() == QProcess::NotRunning;
                const qint64 elapsed = start.clock.elapsed();
                bool done = false;
                if (step == 0) {
                    // Under the limit: up, or ended with a line that says why.
                    if (start.cameUp()) {
                        slowest = std::max(slowest, elapsed);
                        start.process->terminate();
                        start.clock.start();
                        step = 1;
                    } else if (ended) {
                        if (start.log().contains(endedLine)) {
                            start.startAgain();
                            step = 2;
                        } else {
                            fail(start, "ended without saying why");
                            done = true;
                        }
                    } else if (elapsed > upOrEndedMs) {
                        fail(start, "neither came up nor ended");
                        done = true;
                    }
                } else if (step == 1) {
                    // SIGTERM ends it, cleanly; unless a thread it could not
                    // go on without was refused after it came up.
                    const bool clean = start.process->exitStatus() == QProcess::NormalExit
                                       && (start.process->exitCode() == 0 || start.log().contains(endedLine));
                    if (ended && !clean) {
                        fail(start, QString("SIGTERM ended it with %1").arg(start.process->exitCode()));
                        done = true;
                    } else if (ended) {
                        start.startAgain();
                        step = 2;
                    } else if (elapsed > endedMs) {
                        fail(start, "SIGTERM did not end it");
                        done = true;
                    }
                } else if (step == 2) {
                    // The next start is not refused.
                    if (start.cameUpAgain()) {
                        start.process->terminate();
                        start.clock.start();
                        step = 3;
                    } else if (ended || elapsed > upOrEndedMs) {
                        fail(start, "the next start did not come up");
                        done = true;
                    }
                } else if (ended || elapsed > endedMs) {
                    if (!ended)
                        fail(start, "the next start did not end");
                    done = true;
                }
                item = done ? running.erase(item) : std::next(item);
            }
        }
        qInfo("%d starts; the slowest came up after %lld ms", int(waiting.size()), slowest);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    }

    // A working file far too large to be one of the program's is not read:
    // the program starts on the newest backup, tells the user, keeps the file
    // as the invalid copy, and holds no more memory than a normal start.
    void startsOnTheBackupOverAVastWorkingFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("1 TiB") << (qint64(1) << 40);
        QTest::newRow("3 GiB") << (qint64(3) << 30);
    }
    void startsOnTheBackupOverAVastWorkingFile()
    {
        QFETCH(qint64, size);
        const QByteArray backup = configurationFile();
        if (m_normalPeakKb < 0) {
            QVERIFY(writeFile(workingFilePath(), backup));
            auto normal = start({"hide"});
            QVERIFY(waitForLog("ExpertView: loadSaveFile():"));
            m_normalPeakKb = peakMemoryKb(QString::number(normal->processId()));
            stop(*normal);
            init();
        }
        QVERIFY(writeFile(newestBackupPath(), backup));
        {
            // Holes but for the first byte: it takes no room on the disk.
            QFile working(workingFilePath());
            QVERIFY(working.open(QIODevice::WriteOnly) && working.write("{") == 1);
            QVERIFY(working.resize(size));
        }
        auto program = start({"hide"});
        // The notice of a loaded backup waits for its answer meanwhile.
        QVERIFY2(waitForLog("ConfigFile: Backup config loaded sucessfully"), log().constData());
        const qint64 peak = peakMemoryKb(QString::number(program->processId()));
        QVERIFY2(peak > 0 && peak < m_normalPeakKb + 64 * 1024,
                 qPrintable(QString("%1 kB, a normal start %2 kB").arg(peak).arg(m_normalPeakKb)));
        QCOMPARE(countInLog("ConfigFile: the configuration file is larger than any the program writes"), 1);
        QVERIFY(!QFileInfo::exists(workingFilePath()));
        QCOMPARE(QFileInfo(documentsFolder() + "/Invalid.kvlf").size(), size);
        stop(*program);
        QCOMPARE(readFile(newestBackupPath()), backup);
        QFile::remove(documentsFolder() + "/Invalid.kvlf");
    }
};

QTEST_GUILESS_MAIN(TestAppStartLoad)
#include "tst_appstartload.moc"

// The real program ended by signals, as at log-out or by Ctrl+C, at moments
// of its start where no event loop of its own runs yet, also while it waits
// on a disk that stopped answering; the quit's bound in a process that gets
// little of a processor; and the catching of signals itself, in this
// process, under a flood of them.
#include "HoldingFileSystem.h"
#include "ProgramRun.h"
#include "QuitOnSignal.h"
#include "TimeBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ProgramRun;

class TestQuitOnSignal : public QObject
{
    Q_OBJECT

private:
    static QString documentsFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Corvanelle R7 Settings";
    }
    static QString backupsFolder() { return documentsFolder() + "/Backups"; }
    static QString workingFilePath() { return configFolder() + "/autosave.kvlf"; }

    // A working file that does not load, of the size given, and a backup: the
    // start keeps a copy of the file in the documents, loads the backup and
    // tells the user in a box that waits for an answer.
    static bool breakWorkingFile(int size = 0)
    {
        QByteArray broken = "{ \"not\": ";
        broken.append(QByteArray(std::max(0, size - broken.size()), ' '));
        QFile working(workingFilePath());
        return QDir().mkpath(backupsFolder())
               && QFile::copy(QFileInfo(R7_APP_EXECUTABLE).path() + "/Starter Mappings.kvlf",
                              backupsFolder() + "/AutoBackup_0.kvlf")
               && working.open(QIODevice::WriteOnly) && working.write(broken) == broken.size();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("not there");
    }

    // Waits until the box of a broken working file is shown. A start in the
    // tray shows no window before it, and the offscreen platform logs a line
    // as it shows a window.
    static bool waitForTheBox()
    {
        return waitForLog("ConfigFile: Backup config loaded")
               && waitForLog("This plugin does not support propagateSizeHints()");
    }

    // Whether the process has stopped (SIGSTOP has taken effect).
    static bool isStopped(qint64 pid)
    {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        // "pid (name) state ...": the name may hold spaces and parentheses.
        return stat.open(QIODevice::ReadOnly) && stat.readAll().split(')').last().trimmed().startsWith('T');
    }

    // Whether a SIGTERM sent to the process waits there, taken by none of its
    // threads yet.
    static bool sigtermWaits(qint64 pid)
    {
        QFile status(QString("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("ShdPnd:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
        }
        return false;
    }

private slots:
    void init()
    {
        QDir(configFolder()).removeRecursively();
        QDir(backupsFolder()).removeRecursively();
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue("VerboseLogging", true);
        settings.setValue("HasBeenRunBefore", true);
        settings.setValue("ShowIntroOnLaunch", false);
        settings.setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
    }

    // SIGTERM, or the SIGHUP of a log-out alone.
    void quitSignalEndsTheStart_data()
    {
        QTest::addColumn<bool>("brokenWorkingFile");
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM while its message box waits") << true << int(SIGTERM);
        QTest::newRow("SIGTERM while it starts") << false << int(SIGTERM);
        QTest::newRow("SIGHUP while its message box waits") << true << int(SIGHUP);
    }
    void quitSignalEndsTheStart()
    {
        QFETCH(bool, brokenWorkingFile);
        QFETCH(int, signal);
        if (brokenWorkingFile)
            QVERIFY(breakWorkingFile());
        auto program = start({"hide"});
        QVERIFY(brokenWorkingFile ? waitForTheBox() : waitForLog("INFO - Start"));
        ::kill(pid_t(program->processId()), signal);
        // Generous for a loaded machine; left alone, the box waits for ever.
        QVERIFY2(program->waitForFinished(TimeBounds::answerMs), log().constData());
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }

    // A quit signal ignored when the program starts stays ignored, as in
    // every program: nohup's hang-up, and the Ctrl+C of the script that runs
    // the program as its background job (the shell ignores SIGINT there).
    void ignoredSignalStaysIgnored_data()
    {
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<int>("signal");
        QTest::newRow("started with nohup") << "exec nohup \"$0\" \"$@\"" << int(SIGHUP);
        QTest::newRow("a script's background job") << "\"$0\" \"$@\" & echo $! >started; wait" << int(SIGINT);
    }
    void ignoredSignalStaysIgnored()
    {
        QFETCH(QString, wrapper);
        QFETCH(int, signal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto shell = std::make_unique<QProcess>();
        shell->setProcessChannelMode(QProcess::ForwardedChannels);
        shell->setProcessEnvironment(environment());
        shell->setWorkingDirectory(folder.path());
        shell->start("/bin/sh", {"-c", wrapper, QStringLiteral(R7_APP_EXECUTABLE), "hide"});
        QVERIFY(shell->waitForStarted(TimeBounds::startMs));
        QVERIFY(waitForLog("INFO - Start"));
        // The program's own pid: the shell's where it ran it with exec.
        const QString started = folder.filePath("started");
        if (wrapper.contains("started"))
            TRY_VERIFY(readFile(started).endsWith('\n'));
        const pid_t pid =
            QFile::exists(started) ? pid_t(readFile(started).trimmed().toInt()) : pid_t(shell->processId());
        QVERIFY(pid > 0);
        const auto end = qScopeGuard([pid] { ::kill(pid, SIGKILL); });
        QFile status(QString("/proc/%1/status").arg(pid));
        QVERIFY(status.open(QIODevice::ReadOnly));
        quint64 ignored = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigIgn:"))
                ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
        }
        QVERIFY2(ignored & (quint64(1) << (signal - 1)), log().constData());
        ::kill(pid, signal);
        // Given the time a quit takes, it goes on; a SIGTERM still ends it.
        QVERIFY2(!shell->waitForFinished(1000), log().constData());
        QCOMPARE(::kill(pid, 0), 0);
        ::kill(pid, SIGTERM);
        QVERIFY2(shell->waitForFinished(TimeBounds::answerMs), log().constData());
        QCOMPARE(shell->exitStatus(), QProcess::NormalExit);
        QCOMPARE(shell->exitCode(), 0);
    }

    // A second quit signal that comes while the first is being acted on ends
    // the program at once, as the signal's default action does. The program
    // is stopped while its box waits, so that both signals are there when it
    // goes on: one is acted on first, and the other ends it.
    void secondSignalEndsTheProgramAtOnce()
    {
        QVERIFY(breakWorkingFile());
        auto program = start({"hide"});
        QVERIFY(waitForTheBox());
        const auto pid = pid_t(program->processId());
        ::kill(pid, SIGSTOP);
        TRY_VERIFY(isStopped(pid));
        ::kill(pid, SIGINT);
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);
        QVERIFY2(program->waitForFinished(TimeBounds::answerMs), log().constData());
        QCOMPARE(program->exitStatus(), QProcess::CrashExit);
        QVERIFY2(program->exitCode() == SIGTERM || program->exitCode() == SIGINT,
                 qPrintable(QString::number(program->exitCode())));
    }

    // The start copies a working file that does not load to the documents,
    // which are on a disk that stops answering during the copy (a USB stick,
    // a network share): SIGTERM still ends the program within the quit's
    // bound, and a second SIGTERM, once the first was taken, at once; both as
    // the signal's default action would, and the earlier copy stays as it
    // was. Left alone, the copy waits as long as the disk does.
    void quitWhileTheDocumentsDiskStopsAnswering_data()
    {
        QTest::addColumn<bool>("insist");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("a second SIGTERM") << true;
    }
    void quitWhileTheDocumentsDiskStopsAnswering()
    {
        QFETCH(bool, insist);
        HoldingFileSystem documents(documentsFolder());
        if (!documents.isMounted())
            QSKIP(qPrintable(documents.error()));
        // Written in pieces of up to a MiB.
        QVERIFY(breakWorkingFile(4 << 20));
        const QString invalidCopy = documentsFolder() + "/Invalid.kvlf";
        {
            QFile earlier(invalidCopy);
            QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier invalid copy") > 0);
        }
        const QByteArray working = readFile(workingFilePath());
        documents.stopAnsweringAfter(1 << 20);
        auto program = start({"hide"}, environment(), R7_APP_EXECUTABLE, QProcess::ForwardedOutputChannel);
        // However the test ends, the disk answers again, and the program
        // (killed, should it still run) ends.
        const auto answerAgain = qScopeGuard([&] { documents.release(); });
        const auto pid = pid_t(program->processId());
        QVERIFY2(QTest::qWaitFor([&] { return documents.isHolding(); }, TimeBounds::startMs), log().constData());
        ::kill(pid, SIGTERM);
        if (insist) {
            TRY_VERIFY2(!sigtermWaits(pid), "the first SIGTERM is not taken");
            ::kill(pid, SIGTERM);
        }
        // Generous for a loaded machine, and far below the time a disk may
        // take to answer again.
        const int bound = QuitOnSignal::Bounds().longestMs + TimeBounds::answerMs;
        QVERIFY2(program->waitForFinished(bound), "SIGTERM did not end it");
        const QByteArray said = program->readAllStandardError();
        QCOMPARE(program->exitStatus(), QProcess::CrashExit);
        QCOMPARE(program->exitCode(), SIGTERM);
        // The second ends it at once, not the bound.
        QVERIFY2(said.contains("did not finish within its bound") != insist, said.constData());
        documents.release();
        QCOMPARE(readFile(invalidCopy), QByteArray("earlier invalid copy"));
        QCOMPARE(readFile(workingFilePath()), working);
    }

    // A process whose event loop never runs again (its GUI thread waits for
    // ever) still ends on SIGTERM, within the quit's bound, as the signal's
    // default action would end it: the system lets go of its locks.
    void sigtermEndsAProcessThatNeverAnswers()
    {
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QuitOnSignal::install();
            [[maybe_unused]] const auto written = ::write(ready[1], "r", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool installed = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        QVERIFY(installed);
        ::kill(child, SIGTERM);
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        pid_t ended = 0;
        while (ended == 0 && clock.elapsed() < 30000) {
            QTest::qSleep(50);
            ended = ::waitpid(child, &status, WNOHANG);
        }
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        QVERIFY2(ended == child, "SIGTERM did not end it");
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGTERM);
    }

    // A quit that gets a small share of a processor (a machine busy with
    // other work) is slowed down, not hanging: it may take its bound of the
    // time it could run, however long that lasts on the wall clock, within
    // the longest bound. One that hangs asleep still ends at the bound. The
    // quitting thread runs at the lowest priority on one processor beside a
    // process that spins there, and waits a second or so each time for its
    // share; the signals' thread gets the processor when it asks, and looks
    // at the bound while the quitting thread waits.
    void quitWithASmallShareOfAProcessor_data()
    {
        QTest::addColumn<int>("workMs");
        QTest::addColumn<bool>("asleep");
        QTest::addColumn<int>("longestMs");
        // The signal that ends it, or 0 where it exits with 0.
        QTest::addColumn<int>("endedBy");
        const int hour = 3600000;
        // A fiftieth of the bound of processor time; at a share of about
        // 1/300 that takes longer than the bound on the wall clock.
        QTest::newRow("working") << 10 << false << hour << 0;
        QTest::newRow("asleep for ever") << -1 << true << hour << int(SIGTERM);
        QTest::newRow("busy for ever") << -1 << false << 3000 << int(SIGTERM);
    }
    void quitWithASmallShareOfAProcessor()
    {
        QFETCH(int, workMs);
        QFETCH(bool, asleep);
        QFETCH(int, longestMs);
        QFETCH(int, endedBy);
        QuitOnSignal::Bounds bounds;
        bounds.quitMs = 500;
        bounds.longestMs = longestMs;
        cpu_set_t allowed;
        QVERIFY(::sched_getaffinity(0, sizeof allowed, &allowed) == 0);
        int processor = 0;
        while (!CPU_ISSET(processor, &allowed))
            ++processor;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        const auto onTheProcessor = [&] {
            if (::sched_setaffinity(0, sizeof one, &one) != 0)
                ::_exit(2);
        };
        int ready[2];
        int go[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(go) == 0);
        const pid_t spinner = ::fork();
        QVERIFY(spinner >= 0);
        if (spinner == 0) {
            for (int end : {ready[0], ready[1], go[0], go[1]})
                ::close(end);
            onTheProcessor();
            volatile bool spin = true;
            while (spin) {}
        }
        const auto endSpinner = qScopeGuard([&] {
            ::kill(spinner, SIGKILL);
            ::waitpid(spinner, nullptr, 0);
        });
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            // The signals' thread shares the processor, not the priority,
            // which is this thread's alone.
            onTheProcessor();
            QuitOnSignal::setBounds(bounds);
            QuitOnSignal::install();
            const sched_param lowest = {};
            if (::sched_setscheduler(0, SCHED_IDLE, &lowest) != 0)
                ::_exit(4);
            char byte = 0;
            if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &byte, 1) != 1)
                ::_exit(3);
            while (asleep)
                ::pause();
            const qint64 start = TimeBounds::threadCpuMs();
            while (TimeBounds::threadCpuMs() - start < workMs || workMs < 0) {}
            ::_exit(0);
        }
        int status = 0;
        bool ended = false;
        const auto endChild = qScopeGuard([&] {
            if (!ended) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
        });
        ::close(ready[1]);
        ::close(go[0]);
        char byte = 0;
        const bool installed = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        QVERIFY(installed);
        ::kill(child, SIGTERM);
        const TimeBounds::Clock quit;
        [[maybe_unused]] const auto written = ::write(go[1], "g", 1);
        ::close(go[1]);
        // Generous for a loaded machine, which slows the quit down further.
        ended = QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, TimeBounds::startMs);
        QVERIFY2(ended, "the quit did not end");
        if (endedBy == 0) {
            QVERIFY2(WIFEXITED(status), qPrintable(QString("ended by signal %1").arg(WTERMSIG(status))));
            QCOMPARE(WEXITSTATUS(status), 0);
            // Else this shows nothing: the quit was not slowed down.
            QVERIFY2(quit.wallMs() > bounds.quitMs, qPrintable(QString::number(quit.wallMs())));
        } else {
            QVERIFY(WIFSIGNALED(status));
            // Or SIGALRM, which ends it a second after the bound's end began
            // should that end not come through: a quitting thread that gets a
            // processor only now and then may take that second on its way.
            QVERIFY2(WTERMSIG(status) == endedBy || (!asleep && WTERMSIG(status) == SIGALRM),
                     qPrintable(QString("ended by signal %1").arg(WTERMSIG(status))));
        }
    }

    // Thousands of signals, none of them acted on yet, never block the
    // program inside its handler and leave errno as it was; they are acted on
    // once, and more of them afterwards block nothing either. SIGHUP, since a
    // second SIGTERM would end this test. Last: it catches the signals in
    // this process and asks its (not running) event loop to quit.
    void signalsThatKeepComingNeverBlock()
    {
        // A handler that blocks ends the test here rather than hanging it.
        ::alarm(60);
        QuitOnSignal::install();
        QuitOnSignal::connectToApplication();
        for (int n = 0; n < 5000; ++n)
            ::raise(SIGHUP);
        errno = ERANGE;
        ::raise(SIGHUP);
        const int errnoAfter = errno;
        QCOMPARE(errnoAfter, ERANGE);
        QTRY_VERIFY(QuitOnSignal::quitRequested());
        for (int n = 0; n < 5000; ++n)
            ::raise(SIGHUP);
        QCoreApplication::processEvents();
        ::alarm(0);
    }
};

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"

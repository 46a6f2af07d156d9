#include "IdentifyBench.h"

#include "ProcessTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Looks per timed run: one look takes microseconds.
constexpr int looks = 1000;
// A native program's name against the yardstick on the same process; a
// Windows program's, named before, against the yardstick on its process
// (what it cost when every Wine program was named wine64).
constexpr double nativeGoal = 1.5;
constexpr double wineAgainGoal = 4;

// The milliseconds of one look, over runs of `looks` looks each.
template<class Look>
Samples timeLooks(int runs, Look look)
{
    Samples perLook;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < looks; ++i)
            look();
        const auto end = std::chrono::steady_clock::now();
        perLook.add(std::chrono::duration<double, std::milli>(end - start).count() / looks);
    }
    return perLook;
}

// Keeps a result alive, so that the compiler cannot drop the look.
volatile int sink = 0;

void use(const QString &name)
{
    sink = sink + name.size();
}

// The first of the processes that runs in that Wine prefix.
quint32 inPrefix(const QList<quint32> &processes, const QString &prefix)
{
    for (const quint32 id : processes) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(id));
        if (environment.open(QIODevice::ReadOnly)
            && environment.readAll().split('\0').contains("WINEPREFIX=" + QFile::encodeName(prefix)))
            return id;
    }
    return 0;
}

QString ratio(double value)
{
    return QStringLiteral("%1x").arg(value, 0, 'f', 2);
}

} // namespace

bool IdentifyBench::run(BenchTable &table)
{
    table.addSection(QStringLiteral("Identification per focus change: the program's name of a process (ProcessTools::"
                                    "programName), %1 looks per run, against the executable's file name alone")
                         .arg(looks));
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) {
        std::fprintf(stderr, "the identification rows need Wine (tools/setup.sh installs it)\n");
        return false;
    }
    QTemporaryDir prefix(m_homes + QStringLiteral("/wine-prefix-XXXXXX"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix.path());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    environment.remove(QStringLiteral("DISPLAY"));
    const auto wine = [&](const QStringList &arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QStringLiteral("wine"), arguments);
        return process;
    };
    const auto endWine = [&] {
        QProcess server;
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        server.waitForFinished(30000);
    };

    bool ok = prefix.isValid();
    // The prefix first: a first start makes it.
    if (ok) {
        const auto boot = wine({QStringLiteral("wineboot"), QStringLiteral("--init")});
        ok = boot->waitForFinished(300000) && boot->exitCode() == 0;
    }
    // Wine's command interpreter waits for its input: a Windows program that
    // stays. Wine starts it from its start.exe, as a process of its own.
    std::unique_ptr<QProcess> shell;
    const quint32 self = quint32(QCoreApplication::applicationPid());
    quint32 windows = 0;
    if (ok) {
        shell = wine({QStringLiteral("cmd.exe")});
        ok = shell->waitForStarted();
        for (int i = 0; ok && i < 600 && !windows; ++i) {
            windows = inPrefix(ProcessTools().findProcesses(QStringLiteral("cmd.exe")), prefix.path());
            if (!windows)
                QThread::msleep(100);
        }
        ok = windows != 0;
    }
    if (!ok) {
        std::fprintf(stderr, "Wine's cmd.exe did not come up in a prefix of its own\n");
        if (shell)
            shell->kill();
        endWine();
        return false;
    }

    const ProcessTools processes;
    const auto fileName = [&](quint32 id) { use(QFileInfo(processes.executablePath(id)).fileName()); };
    const Samples nativeYardstick = timeLooks(m_runs, [&] { fileName(self); });
    const Samples native = timeLooks(m_runs, [&] { use(processes.programName(self)); });
    const Samples wineYardstick = timeLooks(m_runs, [&] { fileName(windows); });
    // A process seen for the first time: its command line and mapped files read.
    const Samples wineFirst = timeLooks(m_runs, [&] { use(ProcessTools().programName(windows)); });
    const Samples wineAgain = timeLooks(m_runs, [&] { use(processes.programName(windows)); });

    const double nativeRatio = native.median() / nativeYardstick.median();
    const double wineRatio = wineAgain.median() / wineYardstick.median();
    table.addTimes(QStringLiteral("identify: yardstick, a native program's executable file name"), nativeYardstick,
                   QStringLiteral("this benchmark's own process"));
    table.addTimes(QStringLiteral("identify: a native program"), native,
                   QStringLiteral("%1 the yardstick").arg(ratio(nativeRatio)), QStringLiteral("<= %1x").arg(nativeGoal),
                   BenchTable::check(nativeRatio <= nativeGoal));
    table.addTimes(QStringLiteral("identify: yardstick, a Wine program's executable file name (wine64)"), wineYardstick,
                   QStringLiteral("Wine's cmd.exe"));
    table.addTimes(QStringLiteral("identify: a Wine program seen the first time"), wineFirst,
                   QStringLiteral("once per process: command line and mapped files read"));
    table.addTimes(QStringLiteral("identify: a Wine program seen before"), wineAgain,
                   QStringLiteral("%1 the yardstick; every later focus change").arg(ratio(wineRatio)),
                   QStringLiteral("<= %1x").arg(wineAgainGoal), BenchTable::check(wineRatio <= wineAgainGoal));

    shell->closeWriteChannel();
    if (!shell->waitForFinished(10000))
        shell->kill();
    endWine();
    return true;
}

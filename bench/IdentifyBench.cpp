#include "IdentifyBench.h"

#include "ProcessTools.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
// The other program named wine64: files it maps at the two sizes. Linear
// growth is 4x; comparing each file with those found before it is 16x. The
// goal lies halfway between, leaving room for a busy machine.
constexpr int fewFiles = 8000;
constexpr int manyFiles = 32000;
constexpr double manyGrowthGoal = 8;
// What the first look at the larger one may cost, most of it the kernel's
// writing its list of mappings: a focus change that waits longer is seen.
constexpr double manyFirstGoalMs = 250;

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

// How much this process's resident memory rose at its peak while step ran.
template<class Step>
qint64 peakGrowthBytes(Step step)
{
    // Writing 5 to clear_refs starts the peak (VmHWM) afresh from now.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return -1;
    clearRefs.close();
    const qint64 before = TestFiles::peakMemoryKb(QStringLiteral("self"), "VmRSS");
    step();
    const qint64 peak = TestFiles::peakMemoryKb();
    return before < 0 || peak < 0 ? -1 : (peak - before) * 1024;
}

// Another program of the user named wine64 that maps count files of its
// own, all named with suffix; ends when this ends.
class ManyMappings
{
public:
    ManyMappings(const QString &loader, const QString &folder, int count, const QString &suffix)
    {
        m_started.start();
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(loader, {folder, QString::number(count), suffix});
        if (!m_process.waitForStarted())
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(120000)) {}
        if (m_process.canReadLine() && m_process.readLine() == "ready\n")
            m_id = quint32(m_process.processId());
    }
    ~ManyMappings()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // 0 when it did not come up.
    quint32 id() const { return m_id; }
    void waitUntilOlderThan(int seconds) const
    {
        const qint64 left = seconds * 1000 - m_started.elapsed();
        if (left > 0)
            QThread::msleep(ulong(left));
    }
    // Its list of mappings, as long as it is.
    qint64 mapsBytes() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_id));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll().size() : 0;
    }

private:
    QElapsedTimer m_started;
    QProcess m_process;
    quint32 m_id = 0;
};

} // namespace

bool IdentifyBench::run(BenchTable &table)
{
    const bool wine = runWine(table);
    const bool many = runManyMappings(table);
    return wine && many;
}

bool IdentifyBench::runWine(BenchTable &table)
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

bool IdentifyBench::runManyMappings(BenchTable &table)
{
    table.addSection(QStringLiteral("Identification of another program of the user named wine64 that maps many empty "
                                    "files of its own (a page each), at a focus change to it: the first look (its "
                                    "mappings read) and later ones"));
    // A deep folder, as a game's files are; the same files for both sizes.
    QTemporaryDir dir(m_homes + QStringLiteral("/many-mappings-XXXXXX"));
    const QString loader = dir.filePath(QStringLiteral("wine64"));
    const QString files = dir.filePath(QStringLiteral("Games/Tiny Game/Mods/Extra Levels"));
    if (!dir.isValid() || !QFile::copy(m_manyMappings, loader) || !QDir().mkpath(files)) {
        std::fprintf(stderr, "the program named wine64 could not be made\n");
        return false;
    }
    const auto yardstick = [&](quint32 id) {
        const ProcessTools processes;
        return timeLooks(m_runs, [&] { use(QFileInfo(processes.executablePath(id)).fileName()); });
    };

    // The first look at a program: the time, and the memory it took.
    const auto firstLook = [&](const ManyMappings &program, const QString &what, bool goal) {
        QString name;
        const qint64 peak = peakGrowthBytes([&] { name = ProcessTools().programName(program.id()); });
        const Samples times = timeRuns(m_runs, [&] { use(ProcessTools().programName(program.id())); });
        table.addTimes(QStringLiteral("identify: wine64 with %1 mapped, first look").arg(what), times,
                       QStringLiteral("named %1; %2 of mappings; peak memory %3 more")
                           .arg(name, BenchTable::bytes(program.mapsBytes()), BenchTable::bytes(peak)),
                       goal ? QStringLiteral("<= %1").arg(BenchTable::time(manyFirstGoalMs)) : QString(),
                       goal ? BenchTable::check(times.median() <= manyFirstGoalMs) : BenchTable::Goal::None);
        return times;
    };
    // Later looks, by one ProcessTools that has seen the program.
    const auto seenBefore = [&](const ManyMappings &program, const QString &what, const QString &note) {
        const Samples stick = yardstick(program.id());
        const ProcessTools processes;
        use(processes.programName(program.id()));
        const Samples again = timeLooks(m_runs, [&] { use(processes.programName(program.id())); });
        const double againRatio = again.median() / stick.median();
        table.addTimes(
            QStringLiteral("identify: wine64 with %1 mapped, seen before").arg(what), again,
            QStringLiteral("%1 the yardstick (%2)%3").arg(ratio(againRatio), BenchTable::time(stick.median()), note),
            QStringLiteral("<= %1x").arg(wineAgainGoal), BenchTable::check(againRatio <= wineAgainGoal));
    };
    const auto mapping = [&](int count, const QString &suffix) {
        auto program = std::make_unique<ManyMappings>(loader, files, count, suffix);
        if (!program->id())
            std::fprintf(stderr, "the program named wine64 did not map its %d files\n", count);
        return program;
    };

    // One program at a time, as many files as its row says.
    auto few = mapping(fewFiles, QStringLiteral(".exe"));
    if (!few->id())
        return false;
    const Samples fewFirst = firstLook(*few, QStringLiteral("%1 .exe files").arg(fewFiles), false);
    few.reset();
    auto many = mapping(manyFiles, QStringLiteral(".exe"));
    if (!many->id())
        return false;
    const Samples manyFirst = firstLook(*many, QStringLiteral("%1 .exe files").arg(manyFiles), true);
    seenBefore(*many, QStringLiteral("%1 .exe files").arg(manyFiles), QString());
    many.reset();
    const double growth = manyFirst.median() / fewFirst.median();
    table.addValue(QStringLiteral("identify: first look, %1 against %2 files").arg(manyFiles).arg(fewFiles),
                   ratio(growth), QStringLiteral("linear: 4x, each file compared with those before it: 16x"),
                   QStringLiteral("<= %1x").arg(manyGrowthGoal), BenchTable::check(growth <= manyGrowthGoal));

    // No Windows name among its files: it stays named wine64, worked out once
    // it has set itself up as a process of Wine's loader would.
    const auto unnamed = mapping(manyFiles, QStringLiteral(".dll"));
    if (!unnamed->id())
        return false;
    firstLook(*unnamed, QStringLiteral("%1 .dll files").arg(manyFiles), false);
    unnamed->waitUntilOlderThan(ProcessTools::settingUpSeconds + 1);
    seenBefore(*unnamed, QStringLiteral("%1 .dll files").arg(manyFiles),
               QStringLiteral("; from %1 s after its start").arg(ProcessTools::settingUpSeconds));
    return true;
}

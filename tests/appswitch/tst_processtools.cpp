// What /proc tells about a process: its executable's path and its short name,
// and the program's name it gives, for Windows programs under Wine from
// recorded shapes of /proc.
#include "ProcessTools.h"
#include "TimeBounds.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <unistd.h>

namespace {

const QString wine64 = QStringLiteral("/usr/lib/wine/wine64");
const QString wineModules = QStringLiteral("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/");
// What naming one process may cost the test's thread, however many files it
// maps: far above what a linear look takes on a slow machine with the
// sanitizers, far below a look that compares each file with those before it.
constexpr qint64 namingCpuMs = 3000;

// A recorded /proc: one folder per process with what the kernel shows
// there. An entry left out is one that cannot be read.
class RecordedProc
{
public:
    struct Process
    {
        QString executable; // the target of "exe"; none when empty
        QStringList arguments;
        QString shortName;
        QStringList mapped; // files mapped, in address order
        quint64 started = 1000;
        int anonymous = 0; // mappings of no file below them
    };

    explicit RecordedProc(const QTemporaryDir &folder)
        : root(folder.filePath("proc"))
    {}
    QString folder() const { return root; }

    bool add(quint32 id, const Process &process)
    {
        const QString dir = root + '/' + QString::number(id);
        QDir(dir).removeRecursively();
        if (!QDir().mkpath(dir))
            return false;
        if (!process.executable.isEmpty() && !QFile::link(process.executable, dir + "/exe"))
            return false;
        QByteArray commandLine;
        for (const QString &argument : process.arguments)
            commandLine += argument.toUtf8() + '\0';
        // Wine leaves the rest of the room its command line had empty.
        if (!commandLine.isEmpty())
            commandLine += QByteArray(8, '\0');
        QByteArray maps;
        maps.reserve(process.anonymous * 74 + process.mapped.size() * 256);
        for (qint64 i = 0; i < process.anonymous; ++i)
            maps += QByteArray::number(0x10000 + i * 0x10000, 16).rightJustified(8, '0') + '-'
                    + QByteArray::number(0x20000 + i * 0x10000, 16).rightJustified(8, '0')
                    + " rw-p 00000000 00:00 0                          \n";
        maps += "7ffd1000-7ffd2000 rw-p 00000000 00:00 0                          [stack]\n";
        quint64 address = 0x140000000;
        for (const QString &path : process.mapped) {
            for (const char *rights : {"r--p", "r-xp"}) {
                maps += QByteArray::number(address, 16) + '-' + QByteArray::number(address + 0x1000, 16) + ' ' + rights
                        + " 00000000 fe:00 1234                       " + path.toUtf8() + '\n';
                address += 0x1000;
            }
            maps += "7f0000000000-7f0000001000 r--p 00000000 fe:00 99     /usr/lib/x86_64-linux-gnu/libc.so.6\n";
            address += 0x100000;
        }
        const QByteArray name = process.shortName.toUtf8();
        const QByteArray stat = QByteArray::number(id) + " (" + name + ") S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 "
                                + QByteArray::number(process.started) + " 0 0\n";
        return write(dir + "/cmdline", commandLine, !process.arguments.isEmpty())
               && write(dir + "/comm", name + '\n', !process.shortName.isEmpty())
               && write(dir + "/maps", maps, !process.mapped.isEmpty()) && write(dir + "/stat", stat, true);
    }

private:
    static bool write(const QString &path, const QByteArray &content, bool present)
    {
        if (!present)
            return true;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    QString root;
};

} // namespace

Q_DECLARE_METATYPE(RecordedProc::Process)

class TestProcessTools : public QObject
{
    Q_OBJECT

private slots:
    void describesItsOwnProcess()
    {
        const ProcessTools processes;
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        QCOMPARE(processes.executablePath(quint32(getpid())), executable);
        QCOMPARE(processes.programName(quint32(getpid())), QFileInfo(executable).fileName());
        // The kernel keeps 15 bytes of the name.
        QCOMPARE(processes.shortName(quint32(getpid())), QFileInfo(executable).fileName().left(15));
        QCOMPARE(processes.firstArgument(quint32(getpid())), QCoreApplication::arguments().first());
        QVERIFY(processes.startTime(quint32(getpid())) > 0);
        QVERIFY(processes.mappedWindowsExecutables(quint32(getpid())).isEmpty());
    }

    void removedExecutableKeepsItsPath()
    {
        QTemporaryDir folder;
        const QString copy = folder.filePath("sleepy copy");
        QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), copy));
        QProcess sleeper;
        sleeper.start(copy, {"300"});
        QVERIFY(sleeper.waitForStarted());
        QVERIFY(QFile::remove(copy));

        const ProcessTools processes;
        QCOMPARE(processes.executablePath(quint32(sleeper.processId())), copy);
        QCOMPARE(processes.shortName(quint32(sleeper.processId())), QString("sleepy copy"));
        sleeper.kill();
        sleeper.waitForFinished();
    }

    void unknownProcessHasNoNames_data()
    {
        QTest::addColumn<quint32>("processId");
        QTest::newRow("no process") << 0u;
        QTest::newRow("beyond any process id") << 0x7fffffffu;
    }
    void unknownProcessHasNoNames()
    {
        QFETCH(quint32, processId);
        const ProcessTools processes;
        QVERIFY(processes.executablePath(processId).isEmpty());
        QVERIFY(processes.shortName(processId).isEmpty());
        QVERIFY(processes.programName(processId).isEmpty());
    }

    // A process run by Wine's loader is named by its Windows executable: the
    // mapped one that its command line or its short name names, else the
    // first not of Wine itself; the command line's name when nothing is
    // mapped; never a helper's name from the command line; else the loader.
    void programNameFromRecordedProc_data()
    {
        using Process = RecordedProc::Process;
        QTest::addColumn<Process>("process");
        QTest::addColumn<QString>("name");
        const QString games = "/home/u/Games/";
        const QString prefix = "/home/u/.wine/drive_c/";
        QTest::newRow("native program") << Process{"/usr/bin/gedit", {"gedit"}, "gedit", {}} << "gedit";
        QTest::newRow("wine with a Unix path")
            << Process{wine64,
                       {games + "TinyGame.exe", "First title"},
                       "TinyGame.exe",
                       {wineModules + "ntdll.dll", games + "TinyGame.exe", wineModules + "user32.dll"}}
            << "TinyGame.exe";
        QTest::newRow("wine start: a Windows path in another case, the name as on disk")
            << Process{wine64,
                       {"C:\\GAMES\\OTHERGAME\\OTHERGAME.EXE"},
                       "OTHERGAME.EXE",
                       {prefix + "Games/OtherGame/OtherGame.exe"}}
            << "OtherGame.exe";
        QTest::newRow("Wine's notepad") << Process{wine64,
                                                   {"C:\\windows\\system32\\notepad.exe"},
                                                   "notepad.exe",
                                                   {wineModules + "notepad.exe"}}
                                        << "notepad.exe";
        QTest::newRow("driver host: a kernel mapped under an .exe name below it")
            << Process{wine64,
                       {"C:\\windows\\system32\\winedevice.exe"},
                       "winedevice.exe",
                       {wineModules + "ntoskrnl.exe", wineModules + "winedevice.exe"}}
            << "winedevice.exe";
        QTest::newRow("virtual desktop: explorer.exe with a game's file mapped for its icon")
            << Process{wine64,
                       {"C:\\windows\\system32\\explorer.exe", "/desktop=Game,800x600"},
                       "explorer.exe",
                       {games + "Game.exe", wineModules + "explorer.exe"}}
            << "explorer.exe";
        QTest::newRow("a launcher named it without suffix")
            << Process{wine64, {"game"}, "game", {games + "Launcher.exe", games + "Game.exe"}} << "Game.exe";
        QTest::newRow("short name cut at 15 bytes")
            << Process{wine64, {"run"}, "AVeryLongGameNa", {games + "Helper.exe", games + "AVeryLongGameName.exe"}}
            << "AVeryLongGameName.exe";
        QTest::newRow("main thread renamed, Proton's helper mapped below")
            << Process{wine64, {"launch"}, "RenderThread", {prefix + "windows/system32/steam.exe", games + "Game.exe"}}
            << "Game.exe";
        QTest::newRow("only Wine's own mapped")
            << Process{wine64, {"x"}, "x", {wineModules + "ntoskrnl.exe", wineModules + "winedevice.exe"}}
            << "ntoskrnl.exe";
        QTest::newRow("Proton's preloader, a library with blanks, a replaced file")
            << Process{"/home/u/.steam/steam/steamapps/common/Proton 8.0/files/bin/wine64-preloader",
                       {"C:\\Program Files\\Tiny Game\\TinyGame.exe"},
                       "TinyGame.exe",
                       {"/home/u/.steam/steam/steamapps/common/Tiny Game/TinyGame.exe (deleted)"}}
            << "TinyGame.exe";
        QTest::newRow("32-bit loader") << Process{"/usr/lib/wine/wine-preloader",
                                                  {"C:\\Old\\Old.exe"},
                                                  "Old.exe",
                                                  {prefix + "Old/Old.exe"}}
                                       << "Old.exe";
        QTest::newRow("nothing mapped: the command line's name")
            << Process{"/usr/lib/wine/wine", {"C:\\Games\\Game.EXE"}, "Game.EXE", {}} << "Game.EXE";
        QTest::newRow("nothing mapped: a helper's command line")
            << Process{wine64, {"C:\\windows\\system32\\start.exe", "/unix", "/g/Game.exe"}, "start.exe", {}}
            << "wine64";
        QTest::newRow("nothing mapped, no Windows name") << Process{wine64, {"wine64"}, "wine64", {}} << "wine64";
        QTest::newRow("nothing else readable") << Process{wine64, {}, QString(), {}} << "wine64";
        QTest::newRow("another user's process: no executable")
            << Process{QString(), {"Game.exe"}, "Game.exe", {}} << QString();
        // Another program of the user may be named wine64 and map what it
        // likes: tens of thousands of Windows files (in 13 MB of lines), or
        // more mappings than are read. A real program's file lies well inside
        // what is read, even after as many mappings as the kernel allows a
        // process by default.
        QStringList many;
        for (int i = 0; i < 40000; ++i)
            many << games + QStringLiteral("Tiny Game/Mods/Extra Levels/Level%1.exe").arg(i, 5, 10, QLatin1Char('0'));
        QTest::newRow("40000 Windows files mapped")
            << Process{wine64, {"C:\\Games\\Game.exe"}, "Game.exe", many + QStringList{games + "Game.exe"}}
            << "Game.exe";
        QTest::newRow("the program's file after 65530 other mappings")
            << Process{wine64, {"C:\\G\\Game.exe"}, "Game.exe", {"/g/Other.exe"}, 1000, 65530} << "Other.exe";
        const int pastTheLimit = int(ProcessTools::mappingsReadLimit / 64); // lines of 66 bytes and more
        QTest::newRow("the program's file beyond what is read: the command line's name")
            << Process{wine64, {"C:\\G\\Game.exe"}, "Game.exe", {"/g/Other.exe"}, 1000, pastTheLimit} << "Game.exe";
        QTest::newRow("a native program beside a Windows name")
            << Process{"/usr/bin/winecfg-helper", {"C:\\Game.exe"}, "winecfg-helper", {games + "Game.exe"}}
            << "winecfg-helper";
    }
    void programNameFromRecordedProc()
    {
        QFETCH(RecordedProc::Process, process);
        QFETCH(QString, name);
        QTemporaryDir folder;
        RecordedProc proc(folder);
        QVERIFY(proc.add(42, process));
        const ProcessTools processes(proc.folder());
        const qint64 start = TimeBounds::threadCpuMs();
        QCOMPARE(processes.programName(42), name);
        const qint64 spent = TimeBounds::threadCpuMs() - start;
        QVERIFY2(spent < namingCpuMs, qPrintable(QStringLiteral("named in %1 ms of processor time").arg(spent)));
        QVERIFY(processes.programName(43).isEmpty());
    }

    // What names a process run by Wine's loader is worked out once for its
    // life, a Windows program's name or none: a later process of the same
    // id is told apart by its start time, and one that replaced its image
    // by exec by its short name, which the kernel sets anew.
    void windowsNameKeptForTheProcess_data()
    {
        using Process = RecordedProc::Process;
        QTest::addColumn<Process>("first");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<Process>("then");
        QTest::addColumn<QString>("thenName");
        const Process one{wine64, {"C:\\G\\One.exe"}, "One.exe", {"/g/One.exe"}, 500};
        QTest::newRow("its mappings changed: named once")
            << one << "One.exe" << Process{wine64, {"C:\\G\\One.exe"}, "One.exe", {"/g/Two.exe"}, 500} << "One.exe";
        QTest::newRow("a later process of the same id")
            << one << "One.exe" << Process{wine64, {"C:\\G\\Two.exe"}, "Two.exe", {"/g/Two.exe"}, 501} << "Two.exe";
        QTest::newRow("exec of another Windows program")
            << one << "One.exe" << Process{wine64, {"C:\\G\\Two.exe"}, "Two.exe", {"/g/Two.exe"}, 500} << "Two.exe";
        const Process unnamed{wine64, {"wine64"}, "wine64", {}, 500};
        QTest::newRow("no Windows name: kept as none")
            << unnamed << "wine64" << Process{wine64, {"wine64"}, "wine64", {"/g/Late.exe"}, 500} << "wine64";
        // Started just now, as seen by a scan of the processes: its file may
        // not be mapped yet.
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        const quint64 justNow = quint64(now.tv_sec) * quint64(sysconf(_SC_CLK_TCK));
        QTest::newRow("no Windows name while it sets itself up: looked at again")
            << Process{wine64, {"game"}, "game", {}, justNow} << "wine64"
            << Process{wine64, {"game"}, "game", {"/g/Game.exe"}, justNow} << "Game.exe";
        QTest::newRow("no Windows name, then exec of a Windows program")
            << unnamed << "wine64" << Process{wine64, {"C:\\G\\Late.exe"}, "Late.exe", {"/g/Late.exe"}, 500}
            << "Late.exe";
        QTest::newRow("named from the command line only: looked at again")
            << Process{wine64, {"C:\\G\\Early.exe"}, "Early.exe", {}, 700} << "Early.exe"
            << Process{wine64, {"C:\\G\\Early.exe"}, "Early.exe", {"/g/EARLY.exe"}, 700} << "EARLY.exe";
    }
    void windowsNameKeptForTheProcess()
    {
        QFETCH(RecordedProc::Process, first);
        QFETCH(QString, firstName);
        QFETCH(RecordedProc::Process, then);
        QFETCH(QString, thenName);
        QTemporaryDir folder;
        RecordedProc proc(folder);
        QVERIFY(proc.add(42, first));
        const ProcessTools processes(proc.folder());
        QCOMPARE(processes.programName(42), firstName);
        QVERIFY(proc.add(42, then));
        QCOMPARE(processes.programName(42), thenName);
    }

    // Finding processes by program name, a Windows program's by its .exe;
    // an unreadable process by its short name.
    void findsProcessesByProgramName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<quint32>>("found");
        QTest::newRow("a Windows program") << "CorvanelleDriver.exe" << QList<quint32>{10, 12};
        QTest::newRow("letter case counts") << "corvanelledriver.EXE" << QList<quint32>{};
        QTest::newRow("native name") << "editor" << QList<quint32>{20};
        QTest::newRow("the loader no longer names a Windows program") << "wine64" << QList<quint32>{};
    }
    void findsProcessesByProgramName()
    {
        QFETCH(QString, name);
        QFETCH(QList<quint32>, found);
        QTemporaryDir folder;
        RecordedProc proc(folder);
        QVERIFY(
            proc.add(10, {wine64, {"C:\\D\\CorvanelleDriver.exe"}, "CorvanelleDrive", {"/d/CorvanelleDriver.exe"}}));
        QVERIFY(proc.add(11, {wine64, {"C:\\G\\Game.exe"}, "Game.exe", {"/g/Game.exe"}}));
        QVERIFY(proc.add(12, {QString(), {}, "CorvanelleDrive", {}}));
        QVERIFY(proc.add(20, {"/usr/bin/editor", {"editor"}, "editor", {}}));
        QVERIFY(proc.add(21, {"/usr/bin/Editor2", {"Editor2"}, "Editor2", {}}));
        const ProcessTools processes(proc.folder());
        QList<quint32> ids = processes.findProcesses(name);
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, found);
    }
};

QTEST_GUILESS_MAIN(TestProcessTools)
#include "tst_processtools.moc"

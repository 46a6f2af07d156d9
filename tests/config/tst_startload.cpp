// The start's read of the working file ahead on threads of its own, under
// conditions it meets on real machines: slow storage while a later load backs
// up the working file too, threads that cannot be made, and a working file
// far larger than the program writes. The first two are brought about by
// this executable's own rename() and pthread_create(), which take the place
// of the system's for everything in the process. A refused working file is
// also kept where the documents folder is a file system of its own, on a
// slow or stalled disk (this executable's pwrite()) while a quit signal
// comes, and the copy of another instance under way there survives a start.
#include "ConfigFile.h"
#include "DialogAnswerer.h"
#include "ModelGenerator.h"
#include "OtherFileSystem.h"
#include "ProcessStateGuard.h"
#include "ProfileReceiver.h"
#include "ProgramFolder.h"
#include "QuitOnSignal.h"
#include "SafeFile.h"
#include "StoreFixture.h"
#include "TestFiles.h"
#include "ThreadLimit.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace StoreFixture;
using TestFiles::peakMemoryKb;
using Files = QList<QByteArray>;

namespace {

// Set while renames on any thread but the main one take this long: storage
// that is slow for the start's backup.
std::atomic<int> slowRenameMs{0};
pthread_t mainThread;
// Set while a file of this name is removed just before it is renamed: another
// instance, which shares the folders, took it away meanwhile.
std::atomic<const char *> goneBeforeRename{nullptr};

} // namespace

extern "C" int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    if (slowRenameMs > 0 && !pthread_equal(pthread_self(), mainThread))
        std::this_thread::sleep_for(std::chrono::milliseconds(slowRenameMs.load()));
    if (const char *gone = goneBeforeRename; gone && std::strcmp(from, gone) == 0)
        ::unlink(from);
    return next(from, to);
}

namespace {

// Set while every write at an offset takes this long: a slow disk.
std::atomic<int> slowWriteMs{0};
// Set while writes past the first MiB wait until a byte can be read from it,
// or it is closed: a disk that stalls until the test lets it go on.
std::atomic<int> writeGate{-1};

} // namespace

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    using Write = ssize_t (*)(int, const void *, size_t, off_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pwrite"));
    if (const int gate = writeGate; gate >= 0 && offset >= (1 << 20)) {
        char byte = 0;
        while (::read(gate, &byte, 1) < 0 && errno == EINTR) {}
        writeGate = -1;
    }
    if (slowWriteMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowWriteMs.load()));
    return next(fd, buffer, count, offset);
}

namespace {

const QString backupNotice = QStringLiteral(
    "Previous configuration is unavailable or invalid. Loading a backup of last valid config instead.\n\nIf the config "
    "was invalid a copy of it has been saved to 'Documents/Corvanelle R7 Settings/Invalid.kvlf'\n");

// The warnings logged while it is there.
class WarningLog
{
public:
    WarningLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    int count(const QString &text) const
    {
        return int(
            std::count_if(s_lines.cbegin(), s_lines.cend(), [&](const QString &line) { return line.contains(text); }));
    }
    QString all() const { return s_lines.join('\n'); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

bool resetPeakMemory()
{
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A few bytes at a place of a file.
struct Mark
{
    qint64 at;
    QByteArray bytes;
};

// A file of size bytes, holes but for the marks.
bool writeSparse(const QString &path, qint64 size, const QList<Mark> &marks)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return false;
    for (const Mark &mark : marks) {
        if (!file.seek(mark.at) || file.write(mark.bytes) != mark.bytes.size())
            return false;
    }
    return file.size() == size;
}

// The size of the file at path and what it holds at the marks' places.
QString sparseContents(const QString &path, const QList<Mark> &marks)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("not there");
    QString found = QStringLiteral("%1 bytes").arg(file.size());
    for (const Mark &mark : marks) {
        file.seek(mark.at);
        found += QStringLiteral(", %1 at %2").arg(QString::fromLatin1(file.read(mark.bytes.size()))).arg(mark.at);
    }
    return found;
}

QString besideWorkingFile()
{
    return QFileInfo(ConfigFile::workingFilePath()).path() + "/Invalid.kvlf";
}

// Files named after the invalid copy beside it, hidden ones too.
QStringList besideInvalidCopy()
{
    return QDir(ConfigFile::documentsFolder()).entryList({"*Invalid.kvlf?*"}, QDir::Files | QDir::Hidden);
}

// A file of a copy to the invalid copy's place with a MiB written, once one
// is there.
bool copyUnderWay()
{
    for (const QString &name : besideInvalidCopy()) {
        if (QFileInfo(ConfigFile::documentsFolder() + "/" + name).size() >= (1 << 20))
            return true;
    }
    return false;
}

// SafeFile::move of a file to the invalid copy's place in a process of its
// own: another instance's, or one that a quit signal comes to as it starts.
// Its writes take slowWriteMs each, and those past the first MiB wait for
// the gate, when it has one, until openGate(). Killed at the end of the test
// when still there.
class CopyingProcess
{
public:
    struct Setup
    {
        int slowWriteMs = 0;
        bool gated = false;
        // Set: SIGTERM caught with these bounds comes as the copy starts.
        std::optional<QuitOnSignal::Bounds> quit;
    };

    CopyingProcess(const QString &from, const Setup &setup)
    {
        int gate[2] = {-1, -1};
        if (::pipe(gate) != 0)
            return;
        m_pid = ::fork();
        if (m_pid < 0) {
            ::close(gate[0]);
            ::close(gate[1]);
            return;
        }
        if (m_pid == 0) {
            ::close(gate[1]);
            writeGate = setup.gated ? gate[0] : -1;
            slowWriteMs = setup.slowWriteMs;
            if (setup.quit) {
                QuitOnSignal::setBounds(*setup.quit);
                QuitOnSignal::install();
                ::raise(SIGTERM);
            }
            const bool moved = SafeFile::move(from, ConfigFile::invalidCopyPath());
            // The quit's bound ends it.
            while (setup.quit)
                ::pause();
            ::_exit(moved ? 0 : 1);
        }
        ::close(gate[0]);
        m_gate = gate[1];
    }
    ~CopyingProcess()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_gate >= 0)
            ::close(m_gate);
    }
    CopyingProcess(const CopyingProcess &) = delete;
    CopyingProcess &operator=(const CopyingProcess &) = delete;

    bool isStarted() const { return m_pid > 0; }
    void openGate() { [[maybe_unused]] const auto written = ::write(m_gate, "g", 1); }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        waitForEnd(TimeBounds::answerMs);
    }
    // Whether it ended within ms; its wait status in status().
    bool waitForEnd(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_ended && clock.elapsed() < ms) {
            m_ended = ::waitpid(m_pid, &m_status, WNOHANG) == m_pid;
            if (!m_ended)
                QTest::qSleep(20);
        }
        return m_ended;
    }
    int status() const { return m_status; }

private:
    pid_t m_pid = -1;
    int m_gate = -1;
    bool m_ended = false;
    int m_status = 0;
};

QStringList stagedBackups()
{
    return QDir(ConfigFile::backupsFolder()).entryList({"AutoBackup_new*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestStartLoad : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;
    QTemporaryDir programFolder;

    static void load(bool readAhead)
    {
        if (readAhead)
            ConfigFile::instance()->prepareSaveFile();
        QVERIFY(ConfigFile::instance()->loadSaveFile());
    }

private slots:
    void initTestCase()
    {
        mainThread = pthread_self();
        QVERIFY(programFolder.isValid());
        ProgramFolder::setPath(programFolder.path());
        QVERIFY(writeFile(ConfigFile::shippedStarterPath(), fileWith("Starter")));
    }
    void cleanupTestCase() { ProgramFolder::setPath(QString()); }

    void init()
    {
        clean.emplace();
        removeStoreFiles();
        startEmpty();
    }
    void cleanup()
    {
        slowRenameMs = 0;
        threadsLeft = -1;
        ConfigFile::instance()->finishStartLoad();
        QFile::remove(ConfigFile::workingFilePath());
        QFile::remove(ConfigFile::invalidCopyPath());
        QFile::remove(besideWorkingFile());
        QDir(besideWorkingFile()).removeRecursively();
        clean.reset();
    }

    // A load of the working file (an import without a global profile) while
    // the start's backup of it is still under way on slow storage: the two
    // backups take turns, newest first, and no older backup is lost.
    void loadDuringTheStartsBackupKeepsEveryBackup()
    {
        const QByteArray first = fileWith("First");
        const QByteArray second = fileWith("Second");
        const Files before = {"backup 0", "backup 1", "backup 2", "backup 3"};
        writeBackups(before);
        QVERIFY(writeFile(ConfigFile::workingFilePath(), first));
        ProfileReceiver receiver;
        slowRenameMs = 100;
        load(true);
        QVERIFY(writeFile(ConfigFile::workingFilePath(), second));
        QVERIFY(ConfigFile::instance()->loadSaveFile());
        ConfigFile::instance()->finishStartLoad();
        QCOMPARE(backups(6), (Files{second, first, before[0], before[1], before[2], missing}));
        QCOMPARE(stagedBackups(), QStringList());
    }

    // Threads that cannot be made (a limit of threads or processes): the
    // start reads on the threads there are, the GUI's at least, loads the
    // whole file and backs it up, and says why once.
    void startWithoutThreads_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("logged");
        QTest::newRow("none") << 0 << "ConfigFile: no thread could be made for the start's read";
        QTest::newRow("only the start's own") << 1 << "StartLoad: a helper thread could not be made";
        QTest::newRow("one helper") << 2 << "StartLoad: a helper thread could not be made";
    }
    void startWithoutThreads()
    {
        QFETCH(int, threads);
        QFETCH(QString, logged);
        // Many profiles, behind enough bytes before the document to be read
        // in parts.
        ModelGenerator::Shape shape;
        shape.profiles = 40;
        shape.mappings = 4;
        ModelGenerator::build(shape);
        const QStringList names = profileNames();
        const QByteArray working = QByteArray(5 << 20, '#') + "\r\n" + ConfigFile::instance()->writeBytes();
        startEmpty();
        QVERIFY(writeFile(ConfigFile::workingFilePath(), working));

        ProfileReceiver receiver;
        WarningLog log;
        threadsLeft = threads;
        load(true);
        ConfigFile::instance()->finishStartLoad();
        threadsLeft = -1;
        QCOMPARE(profileNames(), names);
        QCOMPARE(readFile(ConfigFile::backupPath(0)), working);
        QVERIFY2(log.count(logged) == 1, qPrintable(log.all()));
        QVERIFY2(log.count("thread could") == 1, qPrintable(log.all()));
    }

    // A working file larger than any the program writes is not read at all:
    // the newest backup is loaded with its notice, the file is moved (not
    // copied) to the invalid copy's place, and the memory the start holds
    // stays near a small file's.
    void workingFileTooLargeToRead_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("readAhead");
        QTest::addColumn<bool>("readable");
        const qint64 tib = qint64(1) << 40;
        const qint64 gib3 = qint64(3) << 30;
        const qint64 aboveLimit = ConfigFile::largestWorkingFile + 1;
        QTest::newRow("1 TiB, read ahead") << tib << true << true;
        QTest::newRow("1 TiB, read on the spot") << tib << false << true;
        QTest::newRow("3 GiB without read permission, read ahead") << gib3 << true << false;
        QTest::newRow("just above the limit, read ahead") << aboveLimit << true << true;
        QTest::newRow("just above the limit, read on the spot") << aboveLimit << false << true;
    }
    void workingFileTooLargeToRead()
    {
        QFETCH(qint64, size);
        QFETCH(bool, readAhead);
        QFETCH(bool, readable);
        const QByteArray backup = fileWith("Backup");
        writeBackups({backup, missing});
        QVERIFY(writeFile(ConfigFile::invalidCopyPath(), "earlier invalid copy"));
        {
            // Holes but for the first byte: it takes no room on the disk.
            QFile working(ConfigFile::workingFilePath());
            QVERIFY(working.open(QIODevice::WriteOnly) && working.write("{") == 1);
            QVERIFY(working.resize(size));
        }
        if (!readable)
            QVERIFY(QFile::setPermissions(ConfigFile::workingFilePath(), QFileDevice::WriteOwner));

        ProfileReceiver receiver;
        WarningLog log;
        QString notice;
        DialogAnswerer answer([&](QWidget *dialog) {
            const auto *label = dialog->findChild<QLabel *>("label");
            notice = label ? label->text() : QString();
            WidgetDriver::click(dialog, "btn_ok");
        });
        QVERIFY(resetPeakMemory());
        const qint64 peakBefore = peakMemoryKb();
        load(readAhead);
        ConfigFile::instance()->finishStartLoad();
        const qint64 grown = peakMemoryKb() - peakBefore;
        // A small file's start grows by a few MB at most.
        QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown) + " kB"));
        QCOMPARE(profileNames(), QStringList{"Backup"});
        QCOMPARE(notice, backupNotice);
        QVERIFY(!QFileInfo::exists(ConfigFile::workingFilePath()));
        QCOMPARE(QFileInfo(ConfigFile::invalidCopyPath()).size(), size);
        QCOMPARE(backups(2), (Files{backup, missing}));
        QVERIFY2(log.count("ConfigFile: the configuration file is larger than any the program writes") == 1,
                 qPrintable(log.all()));
    }

    // The start's cleanup of copies that a process ended during leaves
    // every file of the user's alone, whatever its name, and the
    // temporaries of earlier releases, which cannot be told from them.
    void filesOfLikeNamesStayAtTheStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a user's copy") << "Invalid.kvlf.backup";
        QTest::newRow("a user's of six letters") << "Invalid.kvlf.partial-backup";
        QTest::newRow("a user's of a longer name") << "Invalid.kvlf.partial-aZ09xYz";
        QTest::newRow("another file's") << "Other.kvlf.partial-aZ09xY";
        QTest::newRow("an earlier release's temporary") << "Invalid.kvlf.aZ09xY";
        QTest::newRow("a hidden one of a user's") << ".Invalid.kvlf.partial-aZ09xY";
    }
    void filesOfLikeNamesStayAtTheStart()
    {
        QFETCH(QString, name);
        const QString path = ConfigFile::documentsFolder() + "/" + name;
        QVERIFY(writeFile(path, QByteArray(4096, 'x')));
        QVERIFY(writeFile(ConfigFile::invalidCopyPath(), "earlier invalid copy"));
        QVERIFY(writeFile(ConfigFile::workingFilePath(), fileWith("Working")));
        ProfileReceiver receiver;
        load(false);
        QCOMPARE(profileNames(), QStringList{"Working"});
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(readFile(ConfigFile::invalidCopyPath()), QByteArray("earlier invalid copy"));
        QFile::remove(path);
    }

    // A copy to the documents, on another file system, by another process
    // (an instance of another name, which shares the folders) at the moment
    // of a start: one under way is left to go on and ends whole; the file
    // of one whose process was killed is removed.
    void copyOfAnotherProcessAtTheStart_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("under way") << false;
        QTest::newRow("its process killed") << true;
    }
    void copyOfAnotherProcessAtTheStart()
    {
        QFETCH(bool, killed);
        OtherFileSystem documents(ConfigFile::documentsFolder());
        if (!documents.isMounted())
            QSKIP(qPrintable(documents.error()));
        const QString from = QFileInfo(ConfigFile::workingFilePath()).path() + "/refused.kvlf";
        const QByteArray refused(4 << 20, 'r');
        QVERIFY(writeFile(from, refused));
        QVERIFY(writeFile(ConfigFile::invalidCopyPath(), "earlier invalid copy"));
        CopyingProcess copying(from, {0, true, std::nullopt});
        QVERIFY(copying.isStarted());
        TRY_VERIFY(copyUnderWay());
        if (killed)
            copying.kill();

        QVERIFY(writeFile(ConfigFile::workingFilePath(), fileWith("Working")));
        ProfileReceiver receiver;
        load(false);
        QCOMPARE(profileNames(), QStringList{"Working"});
        if (killed) {
            QCOMPARE(besideInvalidCopy(), QStringList());
            QCOMPARE(readFile(from), refused);
            QCOMPARE(readFile(ConfigFile::invalidCopyPath()), QByteArray("earlier invalid copy"));
        } else {
            QVERIFY(copyUnderWay());
            copying.openGate();
            QVERIFY(copying.waitForEnd(TimeBounds::startMs));
            QVERIFY2(WIFEXITED(copying.status()) && WEXITSTATUS(copying.status()) == 0, "not moved");
            QCOMPARE(readFile(ConfigFile::invalidCopyPath()), refused);
            QVERIFY(!QFileInfo::exists(from));
            QCOMPARE(besideInvalidCopy(), QStringList());
        }
        QFile::remove(from);
    }

    // A copy under way whose file something else removes: the move fails,
    // says so, and leaves the file it copies as it was.
    void copyRemovedMeanwhileSaysSo()
    {
        OtherFileSystem documents(ConfigFile::documentsFolder());
        if (!documents.isMounted())
            QSKIP(qPrintable(documents.error()));
        const QString from = QFileInfo(ConfigFile::workingFilePath()).path() + "/refused.kvlf";
        const QByteArray refused(4 << 20, 'r');
        QVERIFY(writeFile(from, refused));
        int gate[2];
        QVERIFY(::pipe(gate) == 0);
        const auto closeGate = qScopeGuard([&] { ::close(gate[0]); });
        writeGate = gate[0];
        bool moved = true;
        QString reason;
        {
            std::thread copying([&] { moved = SafeFile::move(from, ConfigFile::invalidCopyPath(), &reason); });
            // The copy goes on as the block ends, however it ends.
            const auto goOn = qScopeGuard([&] {
                ::close(gate[1]);
                copying.join();
            });
            TRY_VERIFY(copyUnderWay());
            for (const QString &name : besideInvalidCopy())
                QVERIFY(QFile::remove(ConfigFile::documentsFolder() + "/" + name));
        }
        QVERIFY(!moved);
        QCOMPARE(reason, QString("the copy under way was removed by another program"));
        QCOMPARE(readFile(from), refused);
        QVERIFY(!QFileInfo::exists(ConfigFile::invalidCopyPath()));
        QFile::remove(from);
    }

    // A quit signal while a refused working file is copied to the documents
    // on another, slow disk: the quit's bound waits while the copy goes on,
    // and ends the process after it as the signal would have. A copy that
    // stalls, or takes longer than the longest wait, is cut, the working
    // file as it was; the next start removes what it left. In a process of
    // its own, which the signal ends.
    void quitDuringTheCopyOfARefusedFile_data()
    {
        QTest::addColumn<int>("slowWriteMs");
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("longestMs");
        QTest::addColumn<bool>("whole");
        const int hour = 3600000;
        // 24 writes of 200 ms each outlast the quit's bound of 1 s.
        QTest::newRow("going on") << 200 << false << hour << hour << true;
        QTest::newRow("stalled") << 0 << true << 2000 << hour << false;
        QTest::newRow("going on past the longest wait") << 200 << false << hour << 3000 << false;
    }
    void quitDuringTheCopyOfARefusedFile()
    {
        QFETCH(int, slowWriteMs);
        QFETCH(bool, stalls);
        QFETCH(int, stallMs);
        QFETCH(int, longestMs);
        QFETCH(bool, whole);
        OtherFileSystem documents(ConfigFile::documentsFolder());
        if (!documents.isMounted())
            QSKIP(qPrintable(documents.error()));
        // Written a MiB at a time.
        QByteArray refused(24 << 20, 'r');
        refused.replace(0, 6, "{start");
        QVERIFY(writeFile(ConfigFile::workingFilePath(), refused));
        QVERIFY(writeFile(ConfigFile::invalidCopyPath(), "earlier invalid copy"));
        QuitOnSignal::Bounds bounds;
        bounds.quitMs = 1000;
        bounds.stallMs = stallMs;
        bounds.longestMs = longestMs;
        CopyingProcess copying(ConfigFile::workingFilePath(), {slowWriteMs, stalls, bounds});
        QVERIFY(copying.isStarted());
        // Generous for a loaded machine, and far below the hour a quit
        // would wait for a stalled copy without its own bound.
        QVERIFY2(copying.waitForEnd(TimeBounds::startMs), "the quit did not end the process");
        QVERIFY(WIFSIGNALED(copying.status()));
        QCOMPARE(WTERMSIG(copying.status()), SIGTERM);
        if (whole) {
            QCOMPARE(readFile(ConfigFile::invalidCopyPath()), refused);
            QVERIFY(!QFileInfo::exists(ConfigFile::workingFilePath()));
            QCOMPARE(besideInvalidCopy(), QStringList());
            return;
        }
        QCOMPARE(readFile(ConfigFile::workingFilePath()), refused);
        QCOMPARE(readFile(ConfigFile::invalidCopyPath()), QByteArray("earlier invalid copy"));
        QVERIFY(!besideInvalidCopy().isEmpty());
        QVERIFY(writeFile(ConfigFile::workingFilePath(), fileWith("Working")));
        ProfileReceiver receiver;
        load(false);
        QCOMPARE(profileNames(), QStringList{"Working"});
        QCOMPARE(besideInvalidCopy(), QStringList());
    }

    // A working file refused at the start (too large to be read) that
    // another instance took away before it could be kept: the log tells so,
    // not that it stays, and saves go on.
    void refusedFileGoneMeanwhileIsNotClaimedKept()
    {
        const QByteArray backup = fileWith("Backup");
        writeBackups({backup, missing});
        {
            QFile working(ConfigFile::workingFilePath());
            QVERIFY(working.open(QIODevice::WriteOnly) && working.write("{") == 1);
            QVERIFY(working.resize(ConfigFile::largestWorkingFile + 1));
        }
        const QByteArray working = QFile::encodeName(ConfigFile::workingFilePath());
        goneBeforeRename = working.constData();
        ProfileReceiver receiver;
        WarningLog log;
        DialogAnswerer answer([](QWidget *dialog) { WidgetDriver::click(dialog, "btn_ok"); });
        load(false);
        goneBeforeRename = nullptr;
        QCOMPARE(profileNames(), QStringList{"Backup"});
        QVERIFY2(log.count("ConfigFile: the configuration file is no longer at") == 1, qPrintable(log.all()));
        QVERIFY2(log.count("it stays") == 0, qPrintable(log.all()));
        QVERIFY(ConfigFile::instance()->save());
        QCOMPARE(readFile(ConfigFile::workingFilePath()), ConfigFile::instance()->writeBytes());
    }

    // A working file refused at the start (too large to be read, or not
    // parsing) that cannot be renamed into the documents folder, which is
    // on another file system, or cannot be put there at all, as it is
    // read-only, nor beside itself, where a folder takes the name: its
    // bytes are where the notice says, also after the first save.
    void refusedFileIsKeptWhereTheNoticeSays_data()
    {
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<bool>("documentsWritable");
        QTest::addColumn<bool>("besideTaken");
        QTest::addColumn<QString>("keptAt"); // documents, beside or working
        QTest::newRow("too large, documents on another file system") << true << true << false << "documents";
        QTest::newRow("too large, documents read-only") << true << false << false << "beside";
        QTest::newRow("too large, nowhere to go") << true << false << true << "working";
        QTest::newRow("not parsed, documents on another file system") << false << true << false << "documents";
        QTest::newRow("not parsed, documents read-only") << false << false << false << "beside";
        QTest::newRow("not parsed, nowhere to go") << false << false << true << "working";
    }
    void refusedFileIsKeptWhereTheNoticeSays()
    {
        QFETCH(bool, tooLarge);
        QFETCH(bool, documentsWritable);
        QFETCH(bool, besideTaken);
        QFETCH(QString, keptAt);
        OtherFileSystem documents(ConfigFile::documentsFolder());
        if (!documents.isMounted())
            QSKIP(qPrintable(documents.error()));
        const QByteArray backup = fileWith("Backup");
        writeBackups({backup, missing});
        QVERIFY(writeFile(ConfigFile::invalidCopyPath(), "earlier invalid copy"));
        const qint64 size = ConfigFile::largestWorkingFile + 1;
        const QList<Mark> marks = {{0, "{"}, {size / 2, "middle"}, {size - 4, "end!"}};
        const QByteArray broken = fileWith("Broken").left(100);
        if (tooLarge)
            QVERIFY(writeSparse(ConfigFile::workingFilePath(), size, marks));
        else
            QVERIFY(writeFile(ConfigFile::workingFilePath(), broken));
        const QString refused =
            tooLarge ? sparseContents(ConfigFile::workingFilePath(), marks) : QString::fromLatin1(broken);
        if (!documentsWritable)
            QVERIFY(documents.makeReadOnly());
        if (besideTaken)
            QVERIFY(QDir().mkpath(besideWorkingFile() + "/a folder"));

        ProfileReceiver receiver;
        QString notice;
        DialogAnswerer answer([&](QWidget *dialog) {
            const auto *label = dialog->findChild<QLabel *>("label");
            notice = label ? label->text() : QString();
            WidgetDriver::click(dialog, "btn_ok");
        });
        load(false);
        QCOMPARE(profileNames(), QStringList{"Backup"});
        const QString kept = keptAt == "documents" ? ConfigFile::invalidCopyPath()
                             : keptAt == "beside"  ? besideWorkingFile()
                                                   : ConfigFile::workingFilePath();
        if (keptAt == "documents")
            QCOMPARE(notice, backupNotice);
        else
            QVERIFY2(notice.contains("'" + kept + "'"), qPrintable(notice));

        const bool saved = ConfigFile::instance()->save();
        QCOMPARE(tooLarge ? sparseContents(kept, marks) : QString::fromLatin1(readFile(kept)), refused);
        if (keptAt == "working") {
            // Not saved over: the user is told, and the changes stay.
            QVERIFY(!saved);
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget *message = QApplication::activeModalWidget();
            const auto *label = message->findChild<QLabel *>("label");
            QVERIFY(label && label->text().contains(kept));
            message->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            QVERIFY(saved);
            QCOMPARE(readFile(ConfigFile::workingFilePath()), ConfigFile::instance()->writeBytes());
        }
        if (keptAt == "documents")
            QVERIFY(!QFileInfo::exists(besideWorkingFile()));
        else
            QCOMPARE(readFile(ConfigFile::invalidCopyPath()), QByteArray("earlier invalid copy"));
    }
};

QTEST_MAIN(TestStartLoad)
#include "tst_startload.moc"

#include "ProcessTools.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

ProcessTools *replacement = nullptr;

// The kernel keeps this many bytes of a process's name.
constexpr int shortNameBytes = 15;
constexpr int endPollMs = 50;
// Windows programs' names kept at most; a longer list starts afresh.
constexpr int knownProgramsLimit = 256;

const QString exeSuffix = QStringLiteral(".exe");
const QString deletedMark = QStringLiteral(" (deleted)");

bool isWindowsName(const QString &name)
{
    return name.endsWith(exeSuffix, Qt::CaseInsensitive);
}

// Programs of Wine and of Steam's Proton that start or serve the Windows
// programs of a prefix (ntoskrnl.exe is loaded by the driver host). None of
// them is a game, nor has a window of its own. explorer.exe is not among
// them: it owns Wine's virtual desktop, the one window a game inside it has.
bool isWineHelper(const QString &name)
{
    static const QStringList helpers{
        QStringLiteral("start.exe"),    QStringLiteral("services.exe"), QStringLiteral("winedevice.exe"),
        QStringLiteral("plugplay.exe"), QStringLiteral("svchost.exe"),  QStringLiteral("rpcss.exe"),
        QStringLiteral("steam.exe"),    QStringLiteral("wineboot.exe"), QStringLiteral("winemenubuilder.exe"),
        QStringLiteral("conhost.exe"),  QStringLiteral("ntoskrnl.exe")};
    return helpers.contains(name, Qt::CaseInsensitive);
}

// A file of Wine itself (its modules' folder, such as
// /usr/lib/x86_64-linux-gnu/wine/x86_64-windows) or of a prefix's Windows
// folder, or a helper: never the program a user runs.
bool isWineOwn(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    const QString parent = QFileInfo(folder).path();
    return (folder.endsWith(QLatin1String("-windows")) && QFileInfo(parent).fileName() == QLatin1String("wine"))
           || path.contains(QLatin1String("/drive_c/windows/"), Qt::CaseInsensitive)
           || isWineHelper(ProcessTools::fileNameOf(path));
}

// A process's /proc/PID/stat: its name (which may hold blanks and
// parentheses) and what follows it from the blank before the state on;
// fields empty when it cannot be read. Read at every focus change to a
// Windows program: kept to the system's calls, without the file classes'
// buffers.
struct StatLine
{
    QByteArray name;
    QByteArray fields;
};

StatLine readStat(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    char line[1024];
    const ssize_t length = ::read(file, line, sizeof line - 1);
    ::close(file);
    if (length <= 0)
        return {};
    line[length] = '\0';
    const char *nameStart = std::strchr(line, '(');
    const char *nameEnd = std::strrchr(line, ')');
    if (!nameStart || !nameEnd || nameEnd < nameStart)
        return {};
    return {QByteArray(nameStart + 1, int(nameEnd - nameStart - 1)), QByteArray(nameEnd + 1)};
}

// Each line of the file handed to take as it is read, without its newline,
// up to limit bytes: what the file holds beyond is not read, and a line cut
// there is dropped. A line longer than the buffer (the kernel writes none
// past a path's 4096 bytes and its fields) is skipped. Nothing when the file
// cannot be opened.
template<typename Take>
void readLines(const QString &path, qint64 limit, Take take)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    std::vector<char> buffer(64 * 1024);
    size_t held = 0;
    bool skipping = false; // the rest of a line too long for the buffer
    qint64 total = 0;
    bool ended = false;
    while (total < limit) {
        const size_t room = size_t(qMin<qint64>(qint64(buffer.size() - held), limit - total));
        const ssize_t got = ::read(file, buffer.data() + held, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ended = got == 0;
            break;
        }
        total += got;
        held += size_t(got);
        size_t start = 0;
        while (const void *newline = std::memchr(buffer.data() + start, '\n', held - start)) {
            const size_t end = size_t(static_cast<const char *>(newline) - buffer.data());
            if (!skipping)
                take(buffer.data() + start, int(end - start));
            skipping = false;
            start = end + 1;
        }
        std::memmove(buffer.data(), buffer.data() + start, held - start);
        held -= start;
        if (held == buffer.size()) {
            held = 0;
            skipping = true;
        }
    }
    ::close(file);
    if (ended && held > 0 && !skipping)
        take(buffer.data(), int(held));
}

// Whether a process that started at that time (clock ticks since boot, as
// /proc gives it) may still be setting itself up.
bool isSettingUp(quint64 started)
{
    static const quint64 ticks = quint64(qMax(1L, ::sysconf(_SC_CLK_TCK)));
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return false;
    const quint64 nowTicks = quint64(now.tv_sec) * ticks + quint64(now.tv_nsec) * ticks / 1000000000;
    return started + quint64(ProcessTools::settingUpSeconds) * ticks > nowTicks;
}

} // namespace

ProcessTools::ProcessTools(const QString &procFolder)
    : procFolder(procFolder)
{}

ProcessTools::~ProcessTools() = default;

QString ProcessTools::procPath(quint32 processId, const char *entry) const
{
    return procFolder + QLatin1Char('/') + QString::number(processId) + QLatin1Char('/') + QLatin1String(entry);
}

bool ProcessTools::hasEnded(const QString &entry) const
{
    // A process that has ended but is not yet reaped by its parent (a zombie)
    // keeps its folder and its name: it is not running.
    const QByteArray fields = readStat(procFolder + QLatin1Char('/') + entry + QStringLiteral("/stat")).fields;
    if (fields.isEmpty())
        return true;
    const char state = fields.size() > 1 ? fields.at(1) : ' ';
    return state == 'Z' || state == 'X';
}

QString ProcessTools::executablePath(quint32 processId) const
{
    const QByteArray link = QFile::encodeName(procPath(processId, "exe"));
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return QString();
    QString path = QFile::decodeName(QByteArray(target, int(length)));
    if (path.endsWith(deletedMark))
        path.chop(deletedMark.size());
    return path;
}

QString ProcessTools::shortName(quint32 processId) const
{
    QFile comm(procPath(processId, "comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    QByteArray name = comm.readAll();
    if (name.endsWith('\n'))
        name.chop(1);
    return QString::fromLocal8Bit(name);
}

QString ProcessTools::firstArgument(quint32 processId) const
{
    QFile commandLine(procPath(processId, "cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return QString();
    // The arguments end each with a zero byte; the first one is enough.
    const QByteArray start = commandLine.read(PATH_MAX);
    const int end = start.indexOf('\0');
    return QFile::decodeName(end < 0 ? start : start.left(end));
}

QStringList ProcessTools::mappedWindowsExecutables(quint32 processId) const
{
    static const QByteArray deleted = deletedMark.toLatin1();
    QStringList found;
    QSet<QByteArray> seen;
    // One mapping a line: address, permissions, offset, device, inode, then
    // the file's path from its first slash to the line's end.
    readLines(procPath(processId, "maps"), mappingsReadLimit, [&](const char *line, int length) {
        if (length >= deleted.size()
            && std::memcmp(line + length - deleted.size(), deleted.constData(), size_t(deleted.size())) == 0)
            length -= deleted.size();
        // Most lines are not a Windows executable: look at the suffix first.
        if (length <= 4 || qstrnicmp(line + length - 4, ".exe", 4) != 0)
            return;
        const void *slash = std::memchr(line, '/', size_t(length));
        if (!slash)
            return;
        const char *path = static_cast<const char *>(slash);
        const QByteArray bytes(path, int(line + length - path));
        if (seen.contains(bytes))
            return;
        seen.insert(bytes);
        found.append(QFile::decodeName(bytes));
    });
    return found;
}

quint64 ProcessTools::startTime(quint32 processId) const
{
    // The start time is the 22nd field, the 20th after the name, each field
    // after one blank.
    const StatLine stat = readStat(procPath(processId, "stat"));
    const QByteArray &fields = stat.fields;
    statProcess = processId;
    statStarted = 0;
    statName = QString::fromLocal8Bit(stat.name);
    int at = 0;
    for (int blanks = 0; blanks < 20; ++at) {
        if (at >= fields.size())
            return 0;
        if (fields.at(at) == ' ')
            ++blanks;
    }
    statStarted = std::strtoull(fields.constData() + at, nullptr, 10);
    return statStarted;
}

QList<quint32> ProcessTools::processIds() const
{
    QList<quint32> ids;
    const QStringList entries = QDir(procFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const quint32 id = entry.toUInt(&number);
        if (number && id > 0 && !hasEnded(entry))
            ids.append(id);
    }
    return ids;
}

bool ProcessTools::terminate(quint32 processId)
{
    const pid_t pid = pid_t(processId);
    if (pid <= 0 || pid == ::getpid())
        return false;
    // The folder of a process belongs to the user it runs as.
    struct stat info
    {};
    const QByteArray folder = QFile::encodeName(procFolder + QLatin1Char('/') + QString::number(processId));
    if (::stat(folder.constData(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    return ::kill(pid, SIGTERM) == 0;
}

void ProcessTools::pause(int ms)
{
    QThread::msleep(ulong(ms));
}

QString ProcessTools::programName(quint32 processId) const
{
    const QString path = executablePath(processId);
    const QString name = fileNameOf(path);
    if (!isWineLoader(name))
        return name;
    // A Windows program's mapped executable stays for the process's life,
    // and so does a process's lack of one: worked out once, it costs a look
    // at the process's stat afterwards, which also holds its short name.
    const quint64 started = startTime(processId);
    const QString shortForm =
        started != 0 && statProcess == processId && statStarted == started ? statName : shortName(processId);
    const auto known = knownPrograms.constFind(processId);
    if (started != 0 && known != knownPrograms.cend() && known->started == started && known->shortName == shortForm)
        return known->name.isEmpty() ? name : known->name;
    bool settled = false;
    const QString windowsName = windowsProgramName(processId, shortForm, settled);
    // No name at all holds once the process has set itself up; a name from
    // the command line alone gives way to the file once it is mapped.
    if (settled && started != 0 && (!windowsName.isEmpty() || !isSettingUp(started))) {
        if (knownPrograms.size() >= knownProgramsLimit)
            knownPrograms.clear();
        knownPrograms.insert(processId, {started, shortForm, windowsName});
    }
    if (windowsName.isEmpty())
        return name; // nothing tells which: the loader, as for any program
    return windowsName;
}

QString ProcessTools::windowsProgramName(quint32 processId, const QString &shortForm, bool &settled) const
{
    // Wine sets argv[0] to the first word of the Windows command line (a
    // Windows or a Unix path, or whatever a launcher chose) and the short
    // name to its file name, until the program names its main thread. The
    // mapped executable is the file itself, its name as on disk.
    const QString argumentName = fileNameOf(firstArgument(processId));
    const QString argumentBase = isWindowsName(argumentName) ? argumentName.chopped(exeSuffix.size()) : argumentName;
    const QStringList images = mappedWindowsExecutables(processId);
    settled = true;
    // The executable the command line names, with or without its suffix.
    if (!argumentBase.isEmpty()) {
        for (const QString &image : images) {
            const QString name = fileNameOf(image);
            if (name.chopped(exeSuffix.size()).compare(argumentBase, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    // The one the short name begins, which may be cut at 15 bytes.
    if (!shortForm.isEmpty()) {
        for (const QString &image : images) {
            const QString name = fileNameOf(image);
            if (name.startsWith(shortForm, Qt::CaseInsensitive))
                return name;
        }
    }
    // Else the first that is not Wine's own (a library of Wine loaded under
    // an .exe name, a helper's file), lowest in memory as a program's
    // executable is; Wine's own when nothing else is mapped.
    for (const QString &image : images) {
        if (!isWineOwn(image))
            return fileNameOf(image);
    }
    if (!images.isEmpty())
        return fileNameOf(images.first());
    // Nothing mapped (the program not yet loaded, or read into memory from a
    // file system that forbids mapping programs): the command line's name.
    if (isWindowsName(argumentName) && !isWineHelper(argumentName)) {
        settled = false;
        return argumentName;
    }
    return QString();
}

QList<quint32> ProcessTools::findProcesses(const QString &programName) const
{
    QList<quint32> found;
    if (programName.isEmpty())
        return found;
    const QString shortForm = QString::fromLocal8Bit(programName.toLocal8Bit().left(shortNameBytes));
    const QList<quint32> ids = processIds();
    for (const quint32 id : ids) {
        const QString name = this->programName(id);
        const bool matches = name.isEmpty() ? shortName(id) == shortForm : name == programName;
        if (matches)
            found.append(id);
    }
    return found;
}

bool ProcessTools::endProcesses(const QString &programName, int timeoutMs)
{
    QList<quint32> left = findProcesses(programName);
    for (const quint32 id : qAsConst(left))
        terminate(id);
    for (int waited = 0; !left.isEmpty() && waited < timeoutMs; waited += endPollMs) {
        pause(endPollMs);
        left = findProcesses(programName);
    }
    return left.isEmpty();
}

QString ProcessTools::fileNameOf(const QString &path)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

bool ProcessTools::isWineLoader(const QString &fileName)
{
    static const QStringList loaders{QStringLiteral("wine"), QStringLiteral("wine64"), QStringLiteral("wine-preloader"),
                                     QStringLiteral("wine64-preloader")};
    return loaders.contains(fileName);
}

ProcessTools &ProcessTools::current()
{
    static ProcessTools system;
    return replacement ? *replacement : system;
}

void ProcessTools::setCurrent(ProcessTools *tools)
{
    replacement = tools;
}

bool isProcessRunning(const QString &programName)
{
    return ProcessTools::current().isRunning(programName);
}

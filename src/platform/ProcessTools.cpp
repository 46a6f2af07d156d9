#include "ProcessTools.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What /proc/PID/stat holds after the process's name (which may hold blanks
// and parentheses), from the blank before the state on; empty when it cannot
// be read. Read at every focus change to a Windows program: kept to the
// system's calls, without the file classes' buffers.
QByteArray statAfterName(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return QByteArray();
    char line[1024];
    const ssize_t length = ::read(file, line, sizeof line - 1);
    ::close(file);
    if (length <= 0)
        return QByteArray();
    line[length] = '\0';
    const char *nameEnd = std::strrchr(line, ')');
    return nameEnd ? QByteArray(nameEnd + 1) : QByteArray();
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
    const QByteArray fields = statAfterName(procFolder + QLatin1Char('/') + entry + QStringLiteral("/stat"));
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
    QFile maps(procPath(processId, "maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = maps.readAll();
    QStringList found;
    // One mapping a line: address, permissions, offset, device, inode, then
    // the file's path from its first slash to the line's end.
    for (int start = 0; start < text.size();) {
        int end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        int pathEnd = end;
        if (QByteArray::fromRawData(text.constData() + start, end - start).endsWith(deletedMark.toLatin1()))
            pathEnd -= deletedMark.size();
        // Most lines are not a Windows executable: look at the suffix first.
        if (pathEnd - start > 4 && qstrnicmp(text.constData() + pathEnd - 4, ".exe", 4) == 0) {
            const int slash = text.indexOf('/', start);
            if (slash >= 0 && slash < pathEnd) {
                const QString path = QFile::decodeName(text.mid(slash, pathEnd - slash));
                if (!found.contains(path))
                    found.append(path);
            }
        }
        start = end + 1;
    }
    return found;
}

quint64 ProcessTools::startTime(quint32 processId) const
{
    // The start time is the 22nd field, the 20th after the name, each field
    // after one blank.
    const QByteArray fields = statAfterName(procPath(processId, "stat"));
    int at = 0;
    for (int blanks = 0; blanks < 20; ++at) {
        if (at >= fields.size())
            return 0;
        if (fields.at(at) == ' ')
            ++blanks;
    }
    return std::strtoull(fields.constData() + at, nullptr, 10);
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
    // A Windows program's mapped executable stays for the process's life:
    // worked out once, it costs a look at the start time afterwards.
    const quint64 started = startTime(processId);
    const auto known = knownPrograms.constFind(processId);
    if (started != 0 && known != knownPrograms.cend() && known->started == started)
        return known->name;
    bool mapped = false;
    const QString windowsName = windowsProgramName(processId, mapped);
    if (windowsName.isEmpty())
        return name; // nothing tells which: the loader, as for any program
    if (mapped && started != 0) {
        if (knownPrograms.size() >= knownProgramsLimit)
            knownPrograms.clear();
        knownPrograms.insert(processId, {started, windowsName});
    }
    return windowsName;
}

QString ProcessTools::windowsProgramName(quint32 processId, bool &mapped) const
{
    // Wine sets argv[0] to the first word of the Windows command line (a
    // Windows or a Unix path, or whatever a launcher chose) and the short
    // name to its file name, until the program names its main thread. The
    // mapped executable is the file itself, its name as on disk.
    const QString argumentName = fileNameOf(firstArgument(processId));
    const QString argumentBase = isWindowsName(argumentName) ? argumentName.chopped(exeSuffix.size()) : argumentName;
    const QStringList images = mappedWindowsExecutables(processId);
    mapped = true;
    // The executable the command line names, with or without its suffix.
    if (!argumentBase.isEmpty()) {
        for (const QString &image : images) {
            const QString name = fileNameOf(image);
            if (name.chopped(exeSuffix.size()).compare(argumentBase, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    // The one the short name begins, which may be cut at 15 bytes.
    const QString shortForm = shortName(processId);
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
    mapped = false;
    if (isWindowsName(argumentName) && !isWineHelper(argumentName))
        return argumentName;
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

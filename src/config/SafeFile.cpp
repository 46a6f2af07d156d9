#include "SafeFile.h"
#include "FileDescriptor.h"

#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SafeFile {

namespace {

bool failed(QString *reason, int error)
{
    if (reason)
        *reason = qt_error_string(error);
    return false;
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether path names the file open as fd.
bool namesOpenFile(const QByteArray &path, int fd)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(opened, named);
}

// The bytes written to out reach the disk as they are written, a piece
// behind: a slow disk shows as slow progress rather than as a long sync at
// the end, and a stalled one as none. Errors are left to the final fsync().
class WriteBehind
{
public:
    explicit WriteBehind(int out)
        : m_out(out)
    {}
    void written(off_t at, off_t length)
    {
        ::sync_file_range(m_out, at, length, SYNC_FILE_RANGE_WRITE);
        if (m_length > 0)
            ::sync_file_range(m_out, m_at, m_length,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        m_at = at;
        m_length = length;
        QuitOnSignal::WorkInProgress::progressed();
    }

private:
    int m_out;
    off_t m_at = 0;
    off_t m_length = 0;
};

// [from, to) of in written at the same offsets of out.
bool copyRange(int in, int out, off_t from, off_t to, std::vector<char> &buffer, WriteBehind &behind)
{
    while (from < to) {
        const auto want = size_t(std::min<off_t>(to - from, off_t(buffer.size())));
        const ssize_t got = ::pread(in, buffer.data(), want, from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // it shrank while copied
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, buffer.data() + done, size_t(got - done), from + done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
        behind.written(from, got);
        from += got;
    }
    return true;
}

// The contents of in, size bytes, as the contents of out. Only the parts
// that hold data are copied: a sparse file stays as small on the disk.
bool copyContents(int in, int out, off_t size)
{
    std::vector<char> buffer(size_t(1) << 20);
    WriteBehind behind(out);
    for (off_t at = 0; at < size;) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // a hole up to the end
            // No word of holes: all of it is data.
            if (!copyRange(in, out, at, size, buffer, behind))
                return false;
            break;
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        if (!copyRange(in, out, data, hole, buffer, behind))
            return false;
        at = hole;
    }
    return ::ftruncate(out, size) == 0;
}

// The temporary file of a copy to a target lies beside it: hidden, named
// after the target and marked as this program's, and ends in six characters
// of mkostemp's. No file of a user's is named so. The copy holds a lock on
// it while it is written, so that a cleanup (of another instance, which
// shares the folders) removes it only once nobody writes it.
const char temporaryMark[] = ".corvanelle-partial-";

QByteArray temporaryTemplate(const QByteArray &to)
{
    const int slash = to.lastIndexOf('/');
    return to.left(slash + 1) + '.' + to.mid(slash + 1) + temporaryMark + "XXXXXX";
}

// A new temporary file for a copy to to, locked, its name in path; -1 with
// errno when none can be made.
int makeHeldTemporary(const QByteArray &to, QByteArray *path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = temporaryTemplate(to);
        const int fd = ::mkostemp(path->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A file system without locks has none for a cleanup either, which
        // then leaves the file alone.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        // Not taken, or no longer under its name: a cleanup came between its
        // making and the lock, and removes it.
        if (taken && namesOpenFile(*path, fd))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// from written whole to a temporary file in to's folder, synced, and renamed
// to to; the folder synced too. Nothing is left behind on failure.
bool copyAcross(const QByteArray &from, const QByteArray &to, QString *reason)
{
    FileDescriptor in(::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (in.get() < 0 || ::fstat(in.get(), &status) != 0)
        return failed(reason, errno);
    if (!S_ISREG(status.st_mode)) {
        if (reason)
            *reason = QStringLiteral("not a plain file");
        return false;
    }
    QByteArray temporary;
    FileDescriptor out(makeHeldTemporary(to, &temporary));
    if (out.get() < 0)
        return failed(reason, errno);
    // Holds the lock past the close of out, up to the rename.
    FileDescriptor held(::fcntl(out.get(), F_DUPFD_CLOEXEC, 0));
    bool copied = held.get() >= 0 && copyContents(in.get(), out.get(), status.st_size);
    // The permissions where the file system keeps them (a FAT disk does not).
    if (copied)
        ::fchmod(out.get(), status.st_mode & 07777);
    if (copied) {
        const QuitOnSignal::WorkInProgress::Syncing syncing;
        copied = ::fsync(out.get()) == 0 && out.close() && std::rename(temporary.constData(), to.constData()) == 0;
    }
    if (!copied) {
        const int error = errno;
        const int fd = held.get() >= 0 ? held.get() : out.get();
        struct stat left = {};
        if (::fstat(fd, &left) == 0 && left.st_nlink == 0) {
            // Something else removed it; the name may be another's by now.
            if (reason)
                *reason = QStringLiteral("the copy under way was removed by another program");
            return false;
        }
        if (namesOpenFile(temporary, fd))
            ::unlink(temporary.constData());
        return failed(reason, error);
    }
    const int slash = to.lastIndexOf('/');
    FileDescriptor folder(::open(slash > 0 ? to.left(slash).constData() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        const QuitOnSignal::WorkInProgress::Syncing syncing;
        ::fsync(folder.get());
    }
    return true;
}

// Removes path when it is a plain file of this user's that no process
// holds a lock on.
void removeUnheld(const QByteArray &path)
{
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened = {};
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid())
        return;
    // Held by a copy under way, or a file system without locks: it stays.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Still the file under that name (a copy that ended renamed it away).
    if (namesOpenFile(path, fd.get()))
        ::unlink(path.constData());
}

} // namespace

Result write(const QString &path, const QByteArray &bytes, QString *reason)
{
    const QuitOnSignal::WorkInProgress writing;
    QSaveFile file(path);
    // Unbuffered, and a short write followed by another: the call that
    // cannot write at all is the one that tells why (a full disk, a file
    // size limit).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (reason)
            *reason = file.errorString();
        return NotOpened;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            break;
        done += written;
        QuitOnSignal::WorkInProgress::progressed();
    }
    bool committed = false;
    if (done == bytes.size()) {
        // The commit syncs the bytes, then renames the file into place.
        const QuitOnSignal::WorkInProgress::Syncing syncing;
        committed = file.commit();
    }
    if (!committed) {
        // A write cut short without an error of the file's own leaves the
        // system's reason in errno.
        if (reason)
            *reason = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string();
        file.cancelWriting();
        return NotWritten;
    }
    return Written;
}

bool openForReading(QFile &file, QString *reason)
{
    // Checked through the descriptor that is read, never by name: a pipe
    // renamed into place after a check would be opened and wait for a writer.
    // Opening a pipe without blocking succeeds at once, so the check sees it.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = qt_error_string(errno);
        return false;
    }
    struct stat status = {};
    QString refused;
    if (::fstat(fd, &status) != 0)
        refused = qt_error_string(errno);
    else if (S_ISDIR(status.st_mode))
        refused = QCoreApplication::translate("QIODevice", "file to open is a directory");
    else if (!S_ISREG(status.st_mode))
        refused = QStringLiteral("not a plain file");
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = qt_error_string(errno);
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refused = file.errorString();
    if (refused.isEmpty())
        return true;
    ::close(fd);
    if (reason)
        *reason = refused;
    return false;
}

bool read(const QString &path, QByteArray *bytes, QString *reason)
{
    QFile file(path);
    if (!openForReading(file, reason))
        return false;
    *bytes = file.readAll();
    if (file.error() == QFileDevice::NoError)
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

bool readAtMost(const QString &path, qint64 largest, QByteArray *bytes, bool *tooLarge)
{
    *tooLarge = false;
    QFile file(path);
    if (!openForReading(file))
        return false;
    // The size of what was opened: a larger file put in its place after a
    // look at the name is refused as well.
    if (file.size() > largest) {
        *tooLarge = true;
        return false;
    }
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

Result copy(const QString &from, const QString &to, QString *reason)
{
    QByteArray bytes;
    if (!read(from, &bytes, reason))
        return NotOpened;
    return write(to, bytes, reason);
}

bool replace(const QString &from, const QString &to, QString *reason)
{
    // rename() replaces an existing target atomically; QFile::rename would
    // refuse it, and removing the target first leaves a moment without it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return failed(reason, errno);
}

void removeLeftovers(const QString &to)
{
    const QFileInfo target(to);
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape('.' + target.fileName() + QLatin1String(temporaryMark)) + "[A-Za-z0-9]{6}"));
    const QDir folder = target.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(name).hasMatch())
            removeUnheld(QFile::encodeName(folder.filePath(name)));
    }
}

bool move(const QString &from, const QString &to, QString *reason)
{
    // Asked without a reason, replace() leaves the rename's errno be.
    if (replace(from, to, nullptr))
        return true;
    if (errno != EXDEV)
        return failed(reason, errno);
    removeLeftovers(to);
    // A quit that comes meanwhile waits for the copy, and for the removal of
    // from after it, while the copy goes on.
    const QuitOnSignal::WorkInProgress copying;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!copyAcross(source, target, reason))
        return false;
    // The copy is whole; a from that cannot be removed only stays as well.
    ::unlink(source.constData());
    return true;
}

} // namespace SafeFile

#include "SafeFile.h"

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
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SafeFile {

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes it now, for the error a late write reports at close.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool failed(QString *reason, int error)
{
    if (reason)
        *reason = qt_error_string(error);
    return false;
}

// [from, to) of in written at the same offsets of out.
bool copyRange(int in, int out, off_t from, off_t to, std::vector<char> &buffer)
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
        from += got;
    }
    return true;
}

// The contents of in, size bytes, as the contents of out. Only the parts
// that hold data are copied: a sparse file stays as small on the disk.
bool copyContents(int in, int out, off_t size)
{
    std::vector<char> buffer(size_t(1) << 20);
    for (off_t at = 0; at < size;) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // a hole up to the end
            // No word of holes: all of it is data.
            if (!copyRange(in, out, at, size, buffer))
                return false;
            break;
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        if (!copyRange(in, out, data, hole, buffer))
            return false;
        at = hole;
    }
    return ::ftruncate(out, size) == 0;
}

// The temporary file of a copy to path: its name ends in this and six
// characters of mkostemp's, and tells it from any file of the user's.
const char temporaryInfix[] = ".partial-";

// from written whole to a temporary file in to's folder, synced, and renamed
// to to; the folder synced too. Nothing is left behind on failure.
bool copyAcross(const QByteArray &from, const QByteArray &to, QString *reason)
{
    // A quit that comes meanwhile waits for the copy rather than leave a
    // part of it behind.
    const QuitOnSignal::WorkInProgress copying;
    Descriptor in(::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (in.get() < 0 || ::fstat(in.get(), &status) != 0)
        return failed(reason, errno);
    if (!S_ISREG(status.st_mode)) {
        if (reason)
            *reason = QStringLiteral("not a plain file");
        return false;
    }
    QByteArray temporary = to + temporaryInfix + "XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0)
        return failed(reason, errno);
    bool copied = copyContents(in.get(), out.get(), status.st_size);
    // The permissions where the file system keeps them (a FAT disk does not).
    if (copied)
        ::fchmod(out.get(), status.st_mode & 07777);
    copied =
        copied && ::fsync(out.get()) == 0 && out.close() && std::rename(temporary.constData(), to.constData()) == 0;
    if (!copied) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failed(reason, error);
    }
    const int slash = to.lastIndexOf('/');
    Descriptor folder(::open(slash > 0 ? to.left(slash).constData() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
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
    }
    if (done != bytes.size() || !file.commit()) {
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
        QRegularExpression::escape(target.fileName() + QLatin1String(temporaryInfix)) + "[A-Za-z0-9]{6}"));
    const QDir folder = target.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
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
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!copyAcross(source, target, reason))
        return false;
    // The copy is whole; a from that cannot be removed only stays as well.
    ::unlink(source.constData());
    return true;
}

} // namespace SafeFile

#include "DebianArchive.h"
#include "FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DebianArchive {

namespace {

constexpr char magic[] = "!<arch>\n";
constexpr qint64 magicSize = sizeof magic - 1;
constexpr qint64 headerSize = 60;
// A package has three members; dpkg lets a few more in, never this many.
constexpr int mostMembers = 64;

// The compressions dpkg reads for each tar member.
const QByteArrayList controlSuffixes = {"", ".gz", ".xz", ".zst"};
const QByteArrayList dataSuffixes = {"", ".gz", ".xz", ".zst", ".bz2", ".lzma"};

// Exactly size bytes at offset; false at the file's end or on an error.
bool readAt(int fd, qint64 offset, char *into, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// A decimal field of a member header: digits, then blanks to its end. Only
// the size must hold a number; archivers leave the others blank at times.
bool numberField(const char *field, int width, bool required, qint64 *value = nullptr)
{
    int at = 0;
    qint64 number = 0;
    while (at < width && field[at] >= '0' && field[at] <= '9')
        number = number * 10 + (field[at++] - '0');
    if (required && at == 0)
        return false;
    while (at < width && field[at] == ' ')
        ++at;
    if (value)
        *value = number;
    return at == width;
}

// The member name without its padding and GNU ar's closing slash; empty
// when it holds anything but visible ASCII.
QByteArray memberName(const char *field)
{
    QByteArray name(field, 16);
    while (name.endsWith(' '))
        name.chop(1);
    if (name.endsWith('/'))
        name.chop(1);
    for (const char c : name) {
        if (c <= ' ' || c > '~')
            return QByteArray();
    }
    return name;
}

bool isTarMember(const QByteArray &name, const char *base, const QByteArrayList &suffixes)
{
    return name.startsWith(base) && suffixes.contains(name.mid(int(std::strlen(base))));
}

} // namespace

QString problem(const QString &path)
{
    // Without blocking: a pipe under the package's name is refused, not
    // waited on.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status = {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0)
        return QStringLiteral("cannot be read: ") + qt_error_string(errno);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a plain file");
    const qint64 size = status.st_size;

    char start[magicSize];
    if (size < magicSize || !readAt(fd.get(), 0, start, magicSize) || std::memcmp(start, magic, magicSize) != 0)
        return QStringLiteral("no ar archive");

    // What the layout needs next.
    enum { Version, Control, Data, Rest } wanted = Version;
    qint64 offset = magicSize;
    for (int members = 1; offset < size; ++members) {
        if (members > mostMembers)
            return QStringLiteral("more than %1 members").arg(mostMembers);
        char header[headerSize];
        if (size - offset < headerSize || !readAt(fd.get(), offset, header, headerSize))
            return QStringLiteral("cut short in a member header at byte %1").arg(offset);
        const QByteArray name = memberName(header);
        qint64 memberSize = 0;
        if (header[58] != '`' || header[59] != '\n' || name.isEmpty() || !numberField(header + 16, 12, false)
            || !numberField(header + 28, 6, false) || !numberField(header + 34, 6, false)
            || !numberField(header + 40, 8, false) || !numberField(header + 48, 10, true, &memberSize))
            return QStringLiteral("malformed member header at byte %1").arg(offset);
        const qint64 contents = offset + headerSize;
        if (memberSize > size - contents)
            return QStringLiteral("member %1 cut short").arg(QString::fromLatin1(name));

        switch (wanted) {
        case Version: {
            char version[2];
            if (name != "debian-binary")
                return QStringLiteral("first member %1, not debian-binary").arg(QString::fromLatin1(name));
            if (memberSize < 2 || !readAt(fd.get(), contents, version, 2) || version[0] != '2' || version[1] != '.')
                return QStringLiteral("not a format 2 package");
            wanted = Control;
            break;
        }
        case Control:
            if (isTarMember(name, "control.tar", controlSuffixes))
                wanted = Data;
            else if (!name.startsWith('_'))
                return QStringLiteral("member %1 where control.tar belongs").arg(QString::fromLatin1(name));
            break;
        case Data:
            if (isTarMember(name, "data.tar", dataSuffixes))
                wanted = Rest;
            else if (!name.startsWith('_'))
                return QStringLiteral("member %1 where data.tar belongs").arg(QString::fromLatin1(name));
            break;
        case Rest:
            break;
        }
        // Members start at even offsets; the last one's padding byte may be
        // left out.
        offset = qMin(contents + memberSize + (memberSize & 1), size);
    }
    switch (wanted) {
    case Version:
        return QStringLiteral("no members");
    case Control:
        return QStringLiteral("no control.tar member");
    case Data:
        return QStringLiteral("no data.tar member");
    case Rest:
        break;
    }
    return QString();
}

} // namespace DebianArchive

#pragma once
// Debian packages for tests of the software update, in the "ar" layout that
// dpkg reads: "debian-binary", "control.tar", "data.tar.xz". The control
// member is a real tar of a control file that dpkg-deb reads (the panel's
// package for this machine by default); the data member holds patterned
// bytes: nothing in the tests unpacks it.
//
//     server.serve("/setup.deb", TestDeb::deb("3.1.0.2"));
//     server.serve("/other.deb", TestDeb::deb({"something-else", "3.1.0.2", "arm64"}));
//     const QByteArray odd = TestDeb::magic + TestDeb::member("debian-binary", "2.0\n") + ...;

#include "TimeBounds.h"

#include <QByteArray>
#include <QProcess>

namespace TestDeb {

inline const QByteArray magic = QByteArrayLiteral("!<arch>\n");

// What dpkg calls this machine's architecture. By its full name: a test may
// leave little on PATH.
inline QByteArray machineArchitecture()
{
    static const QByteArray architecture = [] {
        QProcess dpkg;
        dpkg.start("/usr/bin/dpkg", {"--print-architecture"});
        dpkg.waitForFinished(TimeBounds::answerMs);
        return dpkg.readAllStandardOutput().trimmed();
    }();
    return architecture;
}

// The fields a package's control file names.
struct Control
{
    QByteArray package = "corvanelle-r7";
    QByteArray version;
    QByteArray architecture = machineArchitecture();
};

// size bytes of a pattern that differs with seed.
inline QByteArray patterned(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * seed + i / 251) & 0xff);
    return bytes;
}

// A member as ar writes it: its 60-byte header, then its contents, padded
// to an even length.
inline QByteArray member(const QByteArray &name, const QByteArray &contents)
{
    QByteArray bytes = name.leftJustified(16, ' ', true) + QByteArray("1700000000").leftJustified(12, ' ')
                       + QByteArray("0").leftJustified(6, ' ') + QByteArray("0").leftJustified(6, ' ')
                       + QByteArray("100644").leftJustified(8, ' ')
                       + QByteArray::number(contents.size()).leftJustified(10, ' ') + "`\n" + contents;
    if (contents.size() % 2)
        bytes += '\n';
    return bytes;
}

// A tar (ustar) holding the one file "./control" with fields.
inline QByteArray controlTar(const Control &fields)
{
    const QByteArray control = "Package: " + fields.package + "\nVersion: " + fields.version
                               + "\nArchitecture: " + fields.architecture
                               + "\nMaintainer: Tests <tests@r7panel.example>\nDescription: a test's package\n";
    QByteArray header(512, '\0');
    const auto put = [&header](int at, const QByteArray &text) { header.replace(at, text.size(), text); };
    put(0, "./control");
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(control.size(), 8).rightJustified(11, '0'));
    put(136, QByteArray::number(1700000000, 8).rightJustified(11, '0'));
    put(148, "        ");
    put(156, "0");
    put(257, QByteArray("ustar", 6) + "00");
    int sum = 0;
    for (const char c : header)
        sum += uchar(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    QByteArray tar = header + control;
    tar += QByteArray((512 - tar.size() % 512) % 512, '\0');
    // The two empty blocks that end an archive.
    return tar + QByteArray(1024, '\0');
}

// bytes in the gzip format.
inline QByteArray gzipped(const QByteArray &bytes)
{
    // qCompress writes the length, a zlib header and a checksum around the
    // deflate stream that gzip wraps in its own.
    const QByteArray deflated = qCompress(bytes).mid(6).chopped(4);
    quint32 crc = 0xffffffff;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    const auto littleEndian = [](quint32 value) {
        QByteArray bytes(4, Qt::Uninitialized);
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (8 * i));
        return bytes;
    };
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflated + littleEndian(crc)
           + littleEndian(quint32(bytes.size()));
}

// A whole package with fields whose data member holds dataSize bytes: large
// enough by default to arrive in several parts.
inline QByteArray deb(const Control &fields, int dataSize = 200000)
{
    return magic + member("debian-binary", "2.0\n") + member("control.tar", controlTar(fields))
           + member("data.tar.xz", patterned(dataSize, 7));
}

// The panel's package of version for this machine.
inline QByteArray deb(const QByteArray &version, int dataSize = 200000)
{
    Control fields;
    fields.version = version;
    return deb(fields, dataSize);
}

} // namespace TestDeb

#pragma once
// A file system of its own (a tmpfs) mounted over a folder while it is
// there, as a user's documents on another disk. The mount is made in a
// mount namespace of the test process's own, so nothing outside sees it and
// it goes with the process however that ends. Needs root; isMounted() is
// false, with error() telling why, where it cannot be made. The process
// enters its namespace with the first one made: make it before the test
// starts threads of its own.
//
//     OtherFileSystem documents(folder);
//     if (!documents.isMounted())
//         QSKIP(qPrintable(documents.error()));
//     ...
//     QVERIFY(documents.makeReadOnly());

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

class OtherFileSystem
{
public:
    explicit OtherFileSystem(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        if (!enterOwnNamespace()) {
            m_error = QStringLiteral("no mount namespace of its own: %1").arg(std::strerror(errno));
            return;
        }
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1g,mode=0755") == 0;
        if (!m_mounted)
            m_error = QStringLiteral("no tmpfs mounted: %1").arg(std::strerror(errno));
    }
    ~OtherFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    OtherFileSystem(const OtherFileSystem &) = delete;
    OtherFileSystem &operator=(const OtherFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    // Nothing can be written on it from now on.
    bool makeReadOnly()
    {
        return m_mounted
               && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                          nullptr)
                      == 0;
    }

private:
    static bool enterOwnNamespace()
    {
        // Private below the root, so that no mount goes out to the
        // namespace the process came from.
        static const bool entered =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return entered;
    }

    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

/*
 * Checks UserPrivateFolder, which names a per-user folder after the effective user id and makes it
 * in a parent folder, by default the temporary folder. pathIn() makes or takes that folder, and
 * checked() only inspects a path that another process named, never making it. Both refuse the
 * folder, returning an empty path and a problem text that starts with the path and a space, unless
 * the folder and its parent keep other users out. EntryInTheWay supplies the entries left under
 * the name that must be refused.
 */
#include "EntryInTheWay.h"
#include "UserPrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class TestUserPrivateFolder : public QObject
{
    Q_OBJECT

private:
    // For example, effective user id 1000 gives "corvanelle-r7-1000".
    static QString expectedName() { return QStringLiteral("corvanelle-r7-%1").arg(::geteuid()); }
    static mode_t modeOf(const QString &path)
    {
        // lstat reads a symbolic link's own mode, not its target's. The mask keeps the permission,
        // setuid, setgid and sticky bits and drops the file type. If lstat fails, info stays
        // zeroed and the mode reads as 0.
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

private slots:
    void madeForTheUserOnlyWhateverTheUmask_data()
    {
        QTest::addColumn<int>("umask");
        // With 000, a folder made with a default mode would come out open to all, and with 077
        // already private. The result must be 0700 in every row.
        QTest::newRow("022") << 022;
        QTest::newRow("077") << 077;
        QTest::newRow("000") << 0;
    }
    void madeForTheUserOnlyWhateverTheUmask()
    {
        QFETCH(int, umask);
        QTemporaryDir parent;
        // The umask is process-wide, so it is changed only around the call and restored before any
        // check can fail.
        const mode_t before = ::umask(mode_t(umask));
        QString problem;
        const QString folder = UserPrivateFolder::pathIn(parent.path(), &problem);
        ::umask(before);
        QCOMPARE(folder, parent.path() + '/' + expectedName());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(modeOf(folder), mode_t(0700));
        // Asked again, the same folder is taken as it is.
        QCOMPARE(UserPrivateFolder::pathIn(parent.path()), folder);
    }

    void theTemporaryFolderIsTheDefaultParent()
    {
        QCOMPARE(UserPrivateFolder::path(), QDir::temp().absoluteFilePath(expectedName()));
    }

    // What another user, or anyone before us, may have left under the name.
    void refusesAnythingButAPrivateFolderOfTheUser_data() { EntryInTheWay::addRows(); }
    void refusesAnythingButAPrivateFolderOfTheUser()
    {
        QFETCH(QString, made);
        QFETCH(QString, reason);
        QTemporaryDir parent;
        const QString at = parent.path() + '/' + expectedName();
        QString skip;
        // An entry that cannot be made here, for instance one that needs another user, skips the
        // row when EntryInTheWay gives a reason, and fails it otherwise.
        if (!EntryInTheWay::make(made, at, &skip)) {
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QFAIL("could not make the entry");
        }
        QString problem;
        QCOMPARE(UserPrivateFolder::pathIn(parent.path(), &problem), QString());
        QVERIFY2(problem.startsWith(at + ' ') && problem.contains(reason), qPrintable(problem));
        // Nor is it taken when another process names it.
        problem.clear();
        QCOMPARE(UserPrivateFolder::checked(at, &problem), QString());
        QVERIFY2(problem.startsWith(at + ' ') && problem.contains(reason), qPrintable(problem));
    }

    // A folder that another process of the user's names is taken only when
    // it is a private folder as pathIn() makes it, and is never made.
    void namedFolderIsTakenOnlyWhenItIsAPrivateOne_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("taken");
        // %1 is the parent and %2 the name. Only the exact absolute path as pathIn made it is
        // taken; a relative path or one with "./" is refused even though it leads to the same
        // folder.
        QTest::newRow("made by pathIn") << "%1/%2" << true;
        QTest::newRow("missing") << "%1/gone/%2" << false;
        QTest::newRow("relative") << "%2" << false;
        QTest::newRow("not clean") << "%1/./%2" << false;
        QTest::newRow("another name") << "%1" << false;
    }
    void namedFolderIsTakenOnlyWhenItIsAPrivateOne()
    {
        QFETCH(QString, named);
        QFETCH(bool, taken);
        QTemporaryDir parent;
        QVERIFY(!UserPrivateFolder::pathIn(parent.path()).isEmpty());
        const QString folder = named.arg(parent.path(), expectedName());
        QString problem;
        QCOMPARE(UserPrivateFolder::checked(folder, &problem), taken ? folder : QString());
        QCOMPARE(problem.isEmpty(), taken);
        // A missing parent is not made while checking.
        QVERIFY(!QFileInfo::exists(parent.filePath("gone")));
    }

    // A parent in which another user could put something else in the
    // folder's place is not used, and nothing is made in it.
    void parentMustKeepOthersOut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("byAnotherUser");
        QTest::addColumn<QString>("reason");
        // An own sticky folder open to all, as the temporary folder usually is, is accepted.
        // Writable by others without the sticky bit, even through the group only, is refused. A
        // parent owned by another user is refused even when private.
        QTest::newRow("own, sticky, open to all") << 01777 << false << "";
        QTest::newRow("own, open to all")
            << 0777 << false << "is in a folder that others may write in and that is not sticky";
        QTest::newRow("own, open to its group")
            << 0770 << false << "is in a folder that others may write in and that is not sticky";
        QTest::newRow("another user's, sticky") << 01777 << true << "is in a folder of user";
        QTest::newRow("another user's, private") << 0700 << true << "is in a folder of user";
    }
    void parentMustKeepOthersOut()
    {
        QFETCH(int, mode);
        QFETCH(bool, byAnotherUser);
        QFETCH(QString, reason);
        const passwd *nobody = ::getpwnam("nobody");
        if (byAnotherUser && (::geteuid() != 0 || !nobody))
            QSKIP("needs root to make a folder that another user owns");
        QTemporaryDir top;
        const QString parent = top.filePath("parent");
        const QByteArray native = QFile::encodeName(parent);
        // chmod after mkdir because mkdir's mode is cut by the umask; chmod sets the exact bits,
        // the sticky bit included.
        QVERIFY(::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), mode_t(mode)) == 0);
        if (byAnotherUser)
            QCOMPARE(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QString problem;
        const QString folder = UserPrivateFolder::pathIn(parent, &problem);
        if (reason.isEmpty()) {
            QCOMPARE(folder, parent + '/' + expectedName());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            QCOMPARE(folder, QString());
            QVERIFY2(problem.startsWith(parent + '/' + expectedName() + ' ' + reason), qPrintable(problem));
            // On refusal nothing is made in the parent, hidden entries included.
            QVERIFY(QDir(parent).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        }
    }

    void aParentThatIsMissingGivesNoFolder()
    {
        QTemporaryDir parent;
        QString problem;
        QCOMPARE(UserPrivateFolder::pathIn(parent.path() + "/gone", &problem), QString());
        // The missing parent is not made for the folder.
        QVERIFY2(problem.contains("cannot be made"), qPrintable(problem));
    }

    // A TMPDIR whose folder is gone: no folder, and none in the current one.
    void aTemporaryFolderThatIsMissingGivesNoFolder()
    {
        // The current folder is set to an empty one, so any fallback to a relative path would
        // leave something in it. TMPDIR and the current folder are restored before checking, so a
        // failing check leaves neither changed.
        QTemporaryDir current;
        const QString before = QDir::currentPath();
        const QByteArray temporary = qgetenv("TMPDIR");
        QVERIFY(QDir::setCurrent(current.path()));
        qputenv("TMPDIR", QFile::encodeName(current.path() + "/gone"));
        QString problem;
        const QString folder = UserPrivateFolder::path(&problem);
        qputenv("TMPDIR", temporary);
        QDir::setCurrent(before);
        QCOMPARE(folder, QString());
        QVERIFY2(problem.contains("cannot be made"), qPrintable(problem));
        QVERIFY(QDir(current.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    }
};

QTEST_GUILESS_MAIN(TestUserPrivateFolder)
#include "tst_userprivatefolder.moc"

// The real program's start when its read of the working file ahead cannot go
// as planned: no thread can be made for it, or the working file is far
// larger than any the program writes.
#include "ProgramRun.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace ProgramRun;
using TestFiles::peakMemoryKb;
using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Corvanelle R7 Settings";
}

QString workingFilePath()
{
    return configFolder() + "/autosave.kvlf";
}

QString newestBackupPath()
{
    return documentsFolder() + "/Backups/AutoBackup_0.kvlf";
}

// A configuration file the program loads: the one it ships.
QByteArray configurationFile()
{
    return readFile(QFileInfo(R7_APP_EXECUTABLE).path() + "/Starter Mappings.kvlf");
}

} // namespace

class TestAppStartLoad : public QObject
{
    Q_OBJECT

    qint64 m_normalPeakKb = -1;

private slots:
    void init()
    {
        QDir(configFolder()).removeRecursively();
        QDir(documentsFolder()).removeRecursively();
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue("HasBeenRunBefore", true);
        settings.setValue("ShowIntroOnLaunch", false);
        settings.setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
    }

    // No std::thread can be made: the program reads the working file on its
    // GUI thread, opens its window over the profiles and says why once.
    void startsWithoutThreadsOfItsOwn()
    {
        const QByteArray working = configurationFile();
        QVERIFY(working.contains("{"));
        QVERIFY(writeFile(workingFilePath(), working));
        QProcessEnvironment preloaded = environment();
        preloaded.insert("LD_PRELOAD", R7_NO_STD_THREAD);
        // The preloaded library comes before the sanitizer's runtime.
        preloaded.insert("ASAN_OPTIONS", preloaded.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        auto program = start({}, preloaded);
        QVERIFY2(waitForLog("Opening Window in"), log().constData());
        QVERIFY(waitForLog("ExpertView: loadSaveFile():"));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(newestBackupPath()), working, 20000);
        QCOMPARE(countInLog("ConfigFile: no thread could be made for the start's read"), 1);
        QCOMPARE(program->state(), QProcess::Running);
        stop(*program);
    }

    // A working file far too large to be one of the program's is not read:
    // the program starts on the newest backup, tells the user, keeps the file
    // as the invalid copy, and holds no more memory than a normal start.
    void startsOnTheBackupOverAVastWorkingFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("1 TiB") << (qint64(1) << 40);
        QTest::newRow("3 GiB") << (qint64(3) << 30);
    }
    void startsOnTheBackupOverAVastWorkingFile()
    {
        QFETCH(qint64, size);
        const QByteArray backup = configurationFile();
        if (m_normalPeakKb < 0) {
            QVERIFY(writeFile(workingFilePath(), backup));
            auto normal = start({"hide"});
            QVERIFY(waitForLog("ExpertView: loadSaveFile():"));
            m_normalPeakKb = peakMemoryKb(QString::number(normal->processId()));
            stop(*normal);
            init();
        }
        QVERIFY(writeFile(newestBackupPath(), backup));
        {
            // Holes but for the first byte: it takes no room on the disk.
            QFile working(workingFilePath());
            QVERIFY(working.open(QIODevice::WriteOnly) && working.write("{") == 1);
            QVERIFY(working.resize(size));
        }
        auto program = start({"hide"});
        // The notice of a loaded backup waits for its answer meanwhile.
        QVERIFY2(waitForLog("ConfigFile: Backup config loaded sucessfully"), log().constData());
        const qint64 peak = peakMemoryKb(QString::number(program->processId()));
        QVERIFY2(peak > 0 && peak < m_normalPeakKb + 64 * 1024,
                 qPrintable(QString("%1 kB, a normal start %2 kB").arg(peak).arg(m_normalPeakKb)));
        QCOMPARE(countInLog("ConfigFile: the configuration file is larger than any the program writes"), 1);
        QVERIFY(!QFileInfo::exists(workingFilePath()));
        QCOMPARE(QFileInfo(documentsFolder() + "/Invalid.kvlf").size(), size);
        stop(*program);
        QCOMPARE(readFile(newestBackupPath()), backup);
        QFile::remove(documentsFolder() + "/Invalid.kvlf");
    }
};

QTEST_GUILESS_MAIN(TestAppStartLoad)
#include "tst_appstartload.moc"

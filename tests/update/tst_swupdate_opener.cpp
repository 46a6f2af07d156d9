// "Upgrade Now" against the desktop's opener of local files: an "xdg-open"
// of the test's own on PATH (FakeOpener), which answers as a desktop's does.
// On an X display of the test's own with the xcb platform, whose toolkit
// would hand a file to "xdg-open" too: what counts is how the opener ended,
// not that it could be started.
#include "InternetAccess.h"
#include "SWUpdate.h"
#include "SettingsFile.h"

#include "DialogAnswerer.h"
#include "FakeOpener.h"
#include "LogRecorder.h"
#include "OnlineState.h"
#include "PrivateXServer.h"
#include "ProcessStateGuard.h"
#include "TestDeb.h"
#include "TestHttpServer.h"
#include "TestImages.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

QSettings settings()
{
    return QSettings(SettingsFile::path(), QSettings::IniFormat);
}

QByteArray packageBody()
{
    return TestDeb::deb("3.1.0.2", 100000);
}

// A message box's rich text as the user reads it.
QString shownText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

} // namespace

class TestSWUpdateOpener : public QObject
{
    Q_OBJECT

private:
    std::optional<ProcessStateGuard> clean;
    std::optional<TestHttpServer> http;
    std::optional<FakeOpener> opener;
    std::unique_ptr<SWUpdate> update;

    // The package downloaded, announced and offered in the shown dialog; its
    // path.
    QString offerDownloadedPackage()
    {
        http->serve(
            "/vesk/public/linux/R7Driver.json",
            QStringLiteral(R"({"version": "3.1.0.2", "url": "%1"})").arg(http->url("/setup.deb").toString()).toUtf8());
        http->serve("/setup.deb", packageBody());
        update = std::make_unique<SWUpdate>();
        if (!OnlineState::set(update->internetAccess(), true))
            return QString();
        QSignalSpy available(update.get(), &SWUpdate::updatesAvailable);
        update->checkUpdates();
        if (!QTest::qWaitFor([&] { return !available.isEmpty() && available.last().at(0).toBool(); },
                             TimeBounds::answerMs))
            return QString();
        update->show();
        if (!QTest::qWaitForWindowExposed(update.get()))
            return QString();
        return update->downloadFolder() + "3.1.0.2.deb";
    }

private slots:
    void init()
    {
        clean.emplace();
        QDir(SettingsFile::folder()).removeRecursively();
        http.emplace();
        QVERIFY(http->start());
        QVERIFY(SWUpdate::setServerUrl(http->baseUrl()));
        opener.emplace();
        settings().setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
    }

    void cleanup()
    {
        update.reset();
        opener.reset();
        QVERIFY(SWUpdate::setServerUrl(QString()));
        http.reset();
        clean.reset();
        QDir(SettingsFile::folder()).removeRecursively();
    }

    void upgradeCountsWhatTheOpenerAnswers_data()
    {
        QTest::addColumn<int>("status"); // -1: no opener on PATH
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("problem");

        QTest::newRow("no method available")
            << 3 << false << "xdg-open exit status 3: xdg-open: fake opener ending with 3";
        QTest::newRow("a program takes it") << 0 << true << QString();
        QTest::newRow("the program failed")
            << 4 << false << "xdg-open exit status 4: xdg-open: fake opener ending with 4";
        QTest::newRow("no opener at all") << -1 << false << "xdg-open cannot be started: ";
    }

    // The panel hands the package on and keeps running; the user starts it
    // again after the install. Only an opener that took it counts as an
    // upgrade begun; otherwise the user learns where the package is and how
    // to install it.
    void upgradeCountsWhatTheOpenerAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, started);
        QFETCH(QString, problem);

        const QString package = offerDownloadedPackage();
        QVERIFY(!package.isEmpty());
        if (status < 0) {
            opener->remove();
        } else {
            opener->setExitStatus(status);
            opener->hold();
        }
        QString boxText;
        DialogAnswerer answer([&boxText](QWidget *dialog) {
            if (auto *label = WidgetDriver::child<QLabel>(dialog, "label_text"))
                boxText = label->text();
            QVERIFY(!WidgetDriver::grabToPng(dialog, "swupdate-install-by-hand").isEmpty());
            WidgetDriver::click(dialog, "pushButton_yes");
        });
        LogRecorder log;

        // The click returns while the opener has not answered yet (held), and
        // nothing counts as decided until it has.
        const qint64 cpuBefore = TimeBounds::threadCpuMs();
        QVERIFY(WidgetDriver::click(update.get(), "pushButton_now"));
        const qint64 clickCpuMs = TimeBounds::threadCpuMs() - cpuBefore;
        QVERIFY2(clickCpuMs < 50, qPrintable(QString::number(clickCpuMs)));
        QVERIFY(update->isHidden());
        QVERIFY(!answer.answered());
        QCOMPARE(log.matching("SWUpdate:"), QStringList());
        if (status >= 0) {
            QTRY_COMPARE_WITH_TIMEOUT(opener->opened(), QStringList{package}, TimeBounds::answerMs);
            QCOMPARE(log.matching("SWUpdate:"), QStringList());
            QCOMPARE(settings().value("HasBeenOpenedSinceInstallOrUpgrade").toBool(), true);
            opener->release();
        }

        if (started) {
            QTRY_VERIFY_WITH_TIMEOUT(log.contains("SWUpdate: upgrade started"), TimeBounds::answerMs);
            QCOMPARE(settings().value("HasBeenOpenedSinceInstallOrUpgrade").toString(), QString("false"));
            // No message follows.
            TimeBounds::waitPast(200);
            QVERIFY(!answer.answered());
        } else {
            QVERIFY(answer.wait());
            const QString shown = shownText(boxText);
            QVERIFY2(shown.contains("It is saved as:\n" + package + "\n"), qPrintable(shown));
            QVERIFY2(shown.contains("\nsudo apt install '" + package + "'\n"), qPrintable(shown));
            const QStringList said = log.matching("SWUpdate: no program opens " + package + ": " + problem);
            QVERIFY2(said.size() == 1, qPrintable(log.lines().join('\n')));
            QVERIFY(!log.contains("SWUpdate: upgrade started"));
            QCOMPARE(settings().value("HasBeenOpenedSinceInstallOrUpgrade").toBool(), true);
        }
        // The package stays as it came, and nothing made it a program.
        QVERIFY(TestImages::readAll(package) == packageBody());
        QVERIFY(!QFileInfo(package).isExecutable());
        QVERIFY(update->isHidden());
        QCOMPARE(http->requestCount("/vesk/public/linux/R7Driver.json"), 1);
    }

    void installByHandShowsThePathAsItIs_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("two blanks") << "my  settings";
        QTest::newRow("a quote") << "Bob's settings";
        QTest::newRow("markup") << "<b>a</b> & \"b\" &amp;";
    }

    // The message for an install by hand names the package as it is, and its
    // command, copied from it into a shell, names that very file.
    void installByHandShowsThePathAsItIs()
    {
        QFETCH(QString, folder);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configBefore); });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(folder)));

        const QString package = offerDownloadedPackage();
        QVERIFY(!package.isEmpty());
        QVERIFY(package.contains(folder));
        opener->setExitStatus(3);
        QString shown;
        QString copied;
        DialogAnswerer answer([&](QWidget *dialog) {
            if (auto *label = WidgetDriver::child<QLabel>(dialog, "label_text")) {
                shown = shownText(label->text());
                // Selected with a triple click, copied with Ctrl+C.
                QApplication::clipboard()->clear();
                const QPoint at(label->width() / 2, label->height() / 2);
                QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, at);
                QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                copied = QApplication::clipboard()->text();
            }
            WidgetDriver::click(dialog, "pushButton_yes");
        });
        QVERIFY(WidgetDriver::click(update.get(), "pushButton_now"));
        QVERIFY(answer.wait());

        const QStringList lines = shown.split('\n');
        QVERIFY2(lines.indexOf("It is saved as:") >= 0, qPrintable(shown));
        QCOMPARE(lines.value(lines.indexOf("It is saved as:") + 1), package);
        const QStringList commands = copied.split('\n').filter(QRegularExpression("^sudo apt install "));
        QVERIFY2(commands.size() == 1, qPrintable(copied));
        // sudo stands in for itself: it says what apt would be given.
        QProcess shell;
        shell.start("/bin/sh",
                    {"-c", "sudo() { [ \"$#\" = 3 ] && [ \"$1 $2\" = 'apt install' ] && printf '%s' \"$3\"; }\n"
                               + commands.first()});
        QVERIFY(shell.waitForFinished(TimeBounds::answerMs));
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(shell.readAllStandardOutput()), package);
    }

    // While the desktop still works on one answer, a second Upgrade Now (the
    // offer came again) starts no second opener; the first one's end counts.
    void oneOpenerAtATime()
    {
        const QString package = offerDownloadedPackage();
        QVERIFY(!package.isEmpty());
        opener->hold();
        LogRecorder log;
        QVERIFY(WidgetDriver::click(update.get(), "pushButton_now"));
        QTRY_COMPARE_WITH_TIMEOUT(opener->opened(), QStringList{package}, TimeBounds::answerMs);
        update->show();
        QVERIFY(WidgetDriver::click(update.get(), "pushButton_now"));
        QVERIFY(log.contains("SWUpdate: the package is being handed to the desktop already"));
        opener->release();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("SWUpdate: upgrade started"), TimeBounds::answerMs);
        QCOMPARE(opener->opened(), QStringList{package});
        QCOMPARE(log.count("SWUpdate: upgrade started"), 1);
    }
};

int main(int argc, char *argv[])
{
    PrivateXServer server("1024x768x24");
    if (!server.start())
        return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    TestSWUpdateOpener test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_swupdate_opener.moc"

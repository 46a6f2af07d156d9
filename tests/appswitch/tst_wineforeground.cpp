// Windows programs run by a real Wine on an X server of the test's own (Xvfb)
// with openbox: the detector names each by its .exe, so the focus moving
// between two of them and a native program selects the profiles linked to
// them as a profile made on Windows links them; the link dialog lists each
// one. The Windows program is ours (tests/support/windowswindow.c), copied
// under two names; Wine runs in a prefix in the test's folder.
#include "DetectorFixture.h"
#include "LinkProfile.h"
#include "OpenboxDesktop.h"
#include "ProcessTools.h"
#include "ProfileData.h"
#include "ProfileTree.h"
#include "X11WindowSystem.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {

using Detector = DetectorFixture<X11WindowSystem, ProcessTools>;

// A first start makes the prefix; a loaded machine takes its time.
constexpr int prefixMs = 200000;
constexpr int windowMs = 120000;
constexpr int focusMs = 30000;

} // namespace

class TestWineForeground : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<Desktop> desktop;
    QProcessEnvironment wine;
    std::vector<std::unique_ptr<QProcess>> programs;
    xcb_connection_t *x = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    // The windows by title, once they are shown.
    QMap<QString, xcb_window_t> windows;

    QString games() const { return folder.filePath("Games"); }
    QString settingsPath() const { return folder.filePath("settings.ini"); }

    QProcess &start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        programs.push_back(std::make_unique<QProcess>());
        QProcess &process = *programs.back();
        process.setProcessEnvironment(environment);
        // Not on the test's own output: a program left behind would hold it.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(logPath(), QIODevice::Append);
        process.start(program, arguments);
        return process;
    }
    QString logPath() const { return folder.filePath("programs.log"); }
    QByteArray log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(4000) : QByteArray("(no output)");
    }

    // The managed windows' titles, as a pager reads them.
    QMap<QString, xcb_window_t> managedWindows()
    {
        QMap<QString, xcb_window_t> titled;
        xcb_ewmh_get_windows_reply_t list;
        if (!xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screen), &list, nullptr))
            return titled;
        for (uint32_t i = 0; i < list.windows_len; ++i) {
            const QByteArray title = OpenboxDesktopDetail::property(x, list.windows[i], ewmh._NET_WM_NAME);
            titled.insert(QString::fromUtf8(title), list.windows[i]);
        }
        xcb_ewmh_get_windows_reply_wipe(&list);
        return titled;
    }

    // As a task bar asks for a window to come forward.
    void activate(xcb_window_t window)
    {
        xcb_ewmh_request_change_active_window(&ewmh, screen, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_NONE);
        xcb_flush(x);
    }

    void endWine()
    {
        if (wine.isEmpty())
            return;
        QProcess server;
        server.setProcessEnvironment(wine);
        server.start("wineserver", {"-k"});
        server.waitForFinished(60000);
        server.start("wineserver", {"-w"});
        server.waitForFinished(60000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(R7_WINDOWS_WINDOW),
                 "the Windows test program was not built: x86_64-w64-mingw32-gcc (package gcc-mingw-w64-x86-64, "
                 "tools/setup.sh installs it) was missing when the build was configured");
        QVERIFY2(!QStandardPaths::findExecutable("wine").isEmpty(), "wine is not installed (tools/setup.sh installs it)");
        QVERIFY(folder.isValid());
        desktop = std::make_unique<Desktop>(QSize(800, 600), 0, true);
        QVERIFY(desktop->start());
        x = xcb_connect(desktop->display().constData(), &screen);
        QVERIFY(!xcb_connection_has_error(x));
        QVERIFY(xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(x, &ewmh), nullptr));

        // One program under two names, the second in a folder with a blank.
        QVERIFY(QDir().mkpath(games() + "/Other Game"));
        QVERIFY(QFile::copy(R7_WINDOWS_WINDOW, games() + "/TinyGame.exe"));
        QVERIFY(QFile::copy(R7_WINDOWS_WINDOW, games() + "/Other Game/OtherGame.exe"));
        QVERIFY(QFile::copy(R7_TEST_WINDOW, folder.filePath("native-tool")));

        wine = QProcessEnvironment::systemEnvironment();
        wine.insert("WINEPREFIX", folder.filePath("prefix"));
        wine.insert("WINEDEBUG", "-all");
        // No offer to install .NET or a browser engine, no menu entries.
        wine.insert("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
        wine.insert("DISPLAY", QString::fromLatin1(desktop->display()));
        // Not the sanitizers' options of this test: Wine is not built with them.
        wine.remove("ASAN_OPTIONS");
        wine.remove("LSAN_OPTIONS");
        wine.remove("UBSAN_OPTIONS");

        QSettings(settingsPath(), QSettings::IniFormat).setValue("RecheckAppSwitchTimeout", 0);

        // Should the test die before its end, its Wine programs go with it.
        QProcess &watch = start("sh", {"-c", "while kill -0 \"$0\" 2>/dev/null; do sleep 1; done; exec wineserver -k",
                                       QString::number(QCoreApplication::applicationPid())},
                                wine);
        QVERIFY(watch.waitForStarted());
    }

    void cleanupTestCase()
    {
        endWine();
        for (const auto &process : programs) {
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        if (x) {
            xcb_ewmh_connection_wipe(&ewmh);
            xcb_disconnect(x);
        }
    }

    void winePreparesItsPrefix()
    {
        QProcess &boot = start("wine", {"wineboot", "--init"}, wine);
        QElapsedTimer took;
        took.start();
        QVERIFY2(boot.waitForStarted(), "wine does not start");
        QVERIFY2(boot.waitForFinished(prefixMs), ("wineboot did not finish: " + log()).constData());
        QVERIFY2(boot.exitStatus() == QProcess::NormalExit && boot.exitCode() == 0, log().constData());
        qInfo("Wine made its prefix in %lld ms", took.elapsed());
    }

    // Started as users start them: a Unix path given to wine, and through
    // Wine's start, whose Windows command line names a drive letter's path.
    void windowsOpen()
    {
        QVERIFY(start("wine", {games() + "/TinyGame.exe", "TinyTitle"}, wine).waitForStarted());
        QVERIFY(start("wine", {"start", "/unix", games() + "/Other Game/OtherGame.exe", "OtherTitle"}, wine)
                    .waitForStarted());
        QProcessEnvironment native = wine;
        native.insert("QT_QPA_PLATFORM", "xcb");
        QVERIFY(start(folder.filePath("native-tool"), {}, native).waitForStarted());
        const QStringList titles{"TinyTitle", "OtherTitle", "native-tool"};
        QElapsedTimer took;
        took.start();
        const auto allShown = [&] {
            windows = managedWindows();
            return std::all_of(titles.begin(), titles.end(), [&](const QString &title) { return windows.contains(title); });
        };
        while (!allShown() && took.elapsed() < windowMs)
            QTest::qWait(200);
        QVERIFY2(allShown(), qPrintable("shown: " + QStringList(windows.keys()).join(", ") + "\n" + QString::fromUtf8(log())));
        qInfo("The windows were shown in %lld ms", took.elapsed());
    }

    // The focus moving between the programs through the window manager:
    // each announced by its program's name, which selects the profile that
    // links it (a Windows profile's letter case and full path included).
    void focusSelectsTheProfilesLinkedByExeName()
    {
        QVERIFY(!windows.isEmpty());
        Detector detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        ForegroundWrapper::instance()->start();

        ProfileData tiny(0, 255, "Tiny");
        tiny.linkedAppPaths = QStringList{"TINYGAME.EXE"};
        ProfileData other(1, 255, "Other");
        other.linkedAppPaths = QStringList{"C:\\Games\\Other Game\\OtherGame.exe"};
        ProfileData tool(2, 255, "Tool");
        tool.linkedAppPaths = QStringList{"native-tool"};
        const QList<ProfileData *> profiles{&tiny, &other, &tool};

        const QList<std::pair<QString, QString>> steps{{"TinyTitle", "TinyGame.exe"},
                                                       {"OtherTitle", "OtherGame.exe"},
                                                       {"native-tool", "native-tool"},
                                                       {"TinyTitle", "TinyGame.exe"},
                                                       {"OtherTitle", "OtherGame.exe"}};
        const QMap<QString, QString> profileOf{
            {"TinyGame.exe", "Tiny"}, {"OtherGame.exe", "Other"}, {"native-tool", "Tool"}};
        for (const auto &[title, name] : steps) {
            activate(windows.value(title));
            QTRY_VERIFY2_WITH_TIMEOUT(!announced.isEmpty() && announced.last().at(0).toString() == name,
                                      qPrintable(title + " not announced as " + name),
                                      focusMs);
            const QList<ProfileData *> linking = ProfileTree::profilesLinking(profiles, name);
            QCOMPARE(linking.size(), 1);
            QCOMPARE(linking.first()->name, profileOf.value(name));
        }
        for (const QList<QVariant> &announcement : qAsConst(announced))
            QVERIFY(!ProcessTools::isWineLoader(announcement.at(0).toString()));
        ForegroundWrapper::instance()->stop();
    }

    // Each open Windows program is its own row, by its .exe.
    void linkDialogListsEachWineProgram()
    {
        QVERIFY(!windows.isEmpty());
        Detector detector(settingsPath());
        LinkProfile dialog(nullptr, {}, "Work", "v");
        QStringList rows;
        for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
            rows.append(box->objectName());
        rows.sort();
        QCOMPARE(rows, (QStringList{"OtherGame.exe", "TinyGame.exe", "native-tool"}));
    }
};

QTEST_MAIN(TestWineForeground)
#include "tst_wineforeground.moc"

// Windows programs run by a real Wine: the detector names each by its .exe,
// so the focus moving between two of them and a native program selects the
// profiles linked to them as a profile made on Windows links them, and the
// link dialog lists each one. On an X server of the test's own (Xvfb) with
// openbox, and on sway through its XWayland. The Windows program is ours
// (tests/support/windowswindow.c), copied under two names; Wine runs in a
// prefix in the test's folder.
#include "DetectorFixture.h"
#include "LinkProfile.h"
#include "OpenboxDesktop.h"
#include "PrivateSway.h"
#include "ProcessTools.h"
#include "ProfileData.h"
#include "ProfileTree.h"
#include "SwayWindowSystem.h"
#include "X11WindowSystem.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {

// A first start makes the prefix; a loaded machine takes its time.
constexpr int prefixMs = 200000;
constexpr int windowMs = 120000;
constexpr int focusMs = 30000;

const QStringList titles{"TinyTitle", "OtherTitle", "native-tool"};

// A desktop the programs' windows open on, driven as its user would.
class TestDesktop
{
public:
    virtual ~TestDesktop() = default;
    virtual bool start() = 0;
    // The X display the Windows programs open their windows on.
    virtual QString display() const = 0;
    // Starts the native program through the desktop, as its user would.
    virtual bool startNative(const QString &program) = 0;
    virtual bool isShown(const QString &title) = 0;
    // Brings the window of that title forward, as a task bar does.
    virtual bool activate(const QString &title) = 0;
};

class OpenboxTestDesktop : public TestDesktop
{
public:
    ~OpenboxTestDesktop() override
    {
        native.kill();
        native.waitForFinished();
        if (x) {
            xcb_ewmh_connection_wipe(&ewmh);
            xcb_disconnect(x);
        }
    }
    bool start() override
    {
        if (!desktop.start())
            return false;
        x = xcb_connect(desktop.display().constData(), &screen);
        return !xcb_connection_has_error(x)
               && xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(x, &ewmh), nullptr);
    }
    QString display() const override { return QString::fromLatin1(desktop.display()); }
    bool startNative(const QString &program) override
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        native.setProcessEnvironment(environment);
        native.setStandardOutputFile(QProcess::nullDevice());
        native.setStandardErrorFile(QProcess::nullDevice());
        native.start(program, QStringList());
        return native.waitForStarted();
    }
    bool isShown(const QString &title) override { return managedWindows().contains(title); }
    bool activate(const QString &title) override
    {
        const xcb_window_t window = managedWindows().value(title);
        QString problem;
        if (window != 0 && desktop.putInFront(window, &problem))
            return true;
        qWarning().noquote() << title << problem;
        return false;
    }

private:
    // The managed windows by title, as a pager reads them.
    QMap<QString, xcb_window_t> managedWindows()
    {
        QMap<QString, xcb_window_t> titled;
        xcb_ewmh_get_windows_reply_t list;
        if (!xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screen), &list, nullptr))
            return titled;
        for (uint32_t i = 0; i < list.windows_len; ++i) {
            const QByteArray title = XcbProperties::property(x, list.windows[i], ewmh._NET_WM_NAME);
            titled.insert(QString::fromUtf8(title), list.windows[i]);
        }
        xcb_ewmh_get_windows_reply_wipe(&list);
        return titled;
    }

    Desktop desktop{QSize(800, 600), 0, true};
    QProcess native;
    xcb_connection_t *x = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
};

class SwayTestDesktop : public TestDesktop
{
public:
    bool start() override { return PrivateSway::installed() && sway.start(); }
    QString display() const override
    {
        QFile file(sway.folderPath() + "/display");
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
    }
    // A native Wayland window, started by the compositor as its user.
    bool startNative(const QString &program) override
    {
        const QString copy = sway.copyIn(program, QFileInfo(program).fileName());
        return !copy.isEmpty() && sway.exec("env QT_QPA_PLATFORM=wayland ASAN_OPTIONS=detect_leaks=0 " + copy);
    }
    bool isShown(const QString &title) override { return sway.command(criteria(title) + " nop"); }
    bool activate(const QString &title) override { return sway.command(criteria(title) + " focus"); }
    // The compositor's XWayland takes only clients of its own user: Wine
    // runs as that user, started by the compositor, in a prefix of that
    // user's in the compositor's folder.
    // A command's commas and semicolons are the compositor's own, so the
    // settings come from a script.
    QString copyIn(const QString &path) const { return sway.copyIn(path, QFileInfo(path).fileName()); }
    bool wine(const QString &arguments)
    {
        const QString script = sway.folderPath() + "/wine.sh";
        if (!QFileInfo::exists(script)) {
            QFile file(script);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write("export WINEPREFIX=\"" + QFile::encodeName(sway.folderPath())
                       + "/prefix\" WINEDEBUG=-all\n"
                         "export WINEDLLOVERRIDES=\"mscoree,mshtml,winemenubuilder.exe=\"\n"
                         "[ \"$1\" = boot ] && exec sh -c 'wine wineboot --init && touch \"$WINEPREFIX.booted\"'\n"
                         "exec \"$@\"\n");
        }
        return sway.exec("sh " + script + ' ' + arguments);
    }
    bool booted() const { return QFileInfo::exists(sway.folderPath() + "/prefix.booted"); }

private:
    static QString criteria(const QString &title) { return "[title=\"^" + title + "$\"]"; }

    PrivateSway sway;
};

} // namespace

class TestWineForeground : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QProcessEnvironment wine;
    std::vector<std::unique_ptr<QProcess>> programs;

    QString games() const { return folder.filePath("Games"); }
    QString settingsPath() const { return folder.filePath("settings.ini"); }
    QString logPath() const { return folder.filePath("programs.log"); }
    QByteArray log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(4000) : QByteArray("(no output)");
    }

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

    // Ends every program of the prefix.
    void endWine()
    {
        QProcess server;
        server.setProcessEnvironment(wine);
        server.start("wineserver", {"-k"});
        server.waitForFinished(60000);
        server.start("wineserver", {"-w"});
        server.waitForFinished(60000);
    }

    // The programs' windows on the desktop: a Unix path given to wine, and
    // through Wine's start, whose Windows command line names a drive
    // letter's path; the native one as the desktop starts programs. One after
    // another, each window waited for, as a user starts them: of two Wine
    // programs started in the same moment, the second's window once never
    // came in a loaded run. Should one not come, the failure lists what runs.
    void openWindows(TestDesktop &desktop, const QString &tiny, const QString &other,
                     const std::function<bool(const QStringList &)> &runWine)
    {
        const std::vector<std::pair<QString, std::function<bool()>>> starts{
            {"TinyTitle", [&] { return runWine({tiny, "TinyTitle"}); }},
            {"OtherTitle", [&] { return runWine({"start", "/unix", other, "OtherTitle"}); }},
            {"native-tool", [&] { return desktop.startNative(folder.filePath("native-tool")); }}};
        QElapsedTimer took;
        took.start();
        for (const auto &[title, startIt] : starts) {
            QVERIFY2(startIt(), qPrintable(title));
            QElapsedTimer waited;
            waited.start();
            while (!desktop.isShown(title) && waited.elapsed() < windowMs)
                QTest::qWait(200);
            QVERIFY2(desktop.isShown(title), qPrintable("not shown: " + title + "\nprocesses:\n" + programsRunning()
                                                            + "\n" + QString::fromUtf8(log())));
        }
        qInfo("The windows were shown in %lld ms", took.elapsed());
    }

    // The command lines of the Wine programs and of the test's own, should
    // a window not come.
    static QString programsRunning()
    {
        QStringList lines;
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file("/proc/" + pid + "/cmdline");
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString line = QString::fromLocal8Bit(file.readAll().replace('\0', ' ')).trimmed();
            if (line.contains(".exe", Qt::CaseInsensitive) || line.contains("wine") || line.contains("native-tool"))
                lines.append(pid + ' ' + line);
        }
        return lines.join('\n');
    }

    // The focus moving between the programs: each announced by its program's
    // name, which selects the profile that links it (a Windows profile's
    // letter case and full path included); then the link dialog's rows.
    template<class Windows>
    void followFocusAndList(TestDesktop &desktop)
    {
        DetectorFixture<Windows, ProcessTools> detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        ForegroundWrapper::instance()->start();

        ProfileData tiny(0, 255, "Tiny");
        tiny.linkedAppPaths = QStringList{"TINYGAME.EXE"};
        ProfileData other(1, 255, "Other");
        other.linkedAppPaths = QStringList{"C:\\Games\\Other Game\\OtherGame.exe"};
        ProfileData tool(2, 255, "Tool");
        tool.linkedAppPaths = QStringList{"native-tool"};
        const QList<ProfileData *> profiles{&tiny, &other, &tool};
        const QMap<QString, std::pair<QString, QString>> expected{{"TinyTitle", {"TinyGame.exe", "Tiny"}},
                                                                  {"OtherTitle", {"OtherGame.exe", "Other"}},
                                                                  {"native-tool", {"native-tool", "Tool"}}};
        // Each in turn, five times, the ones without the focus first: bringing
        // the active window forward changes nothing.
        QStringList turns;
        const QString active =
            detector.identifier.identifyApp(detector.windows.windowProcessId(detector.windows.activeWindow()));
        for (int i = 0; turns.size() < 5; ++i) {
            const QString title = titles.at(i % titles.size());
            if (!turns.isEmpty() || expected.value(title).first != active)
                turns.append(title);
        }
        for (const QString &title : qAsConst(turns)) {
            const auto &[name, profile] = expected.value(title);
            QVERIFY(desktop.activate(title));
            QTRY_VERIFY2_WITH_TIMEOUT(!announced.isEmpty() && announced.last().at(0).toString() == name,
                                      qPrintable(title + " not announced as " + name), focusMs);
            const QList<ProfileData *> linking = ProfileTree::profilesLinking(profiles, name);
            QCOMPARE(linking.size(), 1);
            QCOMPARE(linking.first()->name, profile);
        }
        for (const QList<QVariant> &announcement : qAsConst(announced))
            QVERIFY(!ProcessTools::isWineLoader(announcement.at(0).toString()));
        ForegroundWrapper::instance()->stop();

        // Each open Windows program is its own row, by its .exe; none is the
        // loader's. (The desktop may list windows of its own besides.)
        LinkProfile dialog(nullptr, {}, "Work", "v");
        QStringList rows;
        for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
            rows.append(box->objectName());
        for (const QString &name : QStringList{"OtherGame.exe", "TinyGame.exe", "native-tool"})
            QVERIFY2(rows.count(name) == 1, qPrintable(rows.join(", ")));
        for (const QString &name : qAsConst(rows))
            QVERIFY2(!ProcessTools::isWineLoader(name), qPrintable(rows.join(", ")));
        // On X11 a Windows program's row shows the icon Wine gives its window
        // (from the program's), not the generic icon of a file.
        if constexpr (std::is_same_v<Windows, X11WindowSystem>) {
            for (const QString &path : {games() + "/TinyGame.exe", games() + "/Other Game/OtherGame.exe"}) {
                const auto *box = dialog.findChild<QCheckBox *>(QFileInfo(path).fileName());
                const auto *icon = qobject_cast<QLabel *>(box->parentWidget()->layout()->itemAt(0)->widget());
                const QImage shown = icon->pixmap(Qt::ReturnByValue).toImage();
                QVERIFY(!shown.isNull());
                QVERIFY(shown != QFileIconProvider().icon(QFileInfo(path)).pixmap(shown.size()).toImage());
            }
        }
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<WindowSystem::WindowId>("WindowSystem::WindowId");
        QVERIFY2(QFileInfo::exists(R7_WINDOWS_WINDOW),
                 "the Windows test program was not built: x86_64-w64-mingw32-gcc (package gcc-mingw-w64-x86-64, "
                 "tools/setup.sh installs it) was missing when the build was configured");
        QVERIFY2(!QStandardPaths::findExecutable("wine").isEmpty(),
                 "wine is not installed (tools/setup.sh installs it)");
        QVERIFY(folder.isValid());

        // One program under two names, the second in a folder with a blank.
        QVERIFY(QDir().mkpath(games() + "/Other Game"));
        QVERIFY(QFile::copy(R7_WINDOWS_WINDOW, games() + "/TinyGame.exe"));
        QVERIFY(QFile::copy(R7_WINDOWS_WINDOW, games() + "/Other Game/OtherGame.exe"));
        QVERIFY(QFile::copy(R7_TEST_WINDOW, folder.filePath("native-tool")));

        wine = QProcessEnvironment::systemEnvironment();
        wine.insert("WINEPREFIX", folder.filePath("prefix"));
        wine.insert("WINEDEBUG", "-all");
        // No offer to install .NET or a browser engine, no menu entries.
        wine.insert("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=");
        wine.remove("DISPLAY");
        // Not the sanitizers' options of this test: Wine is not built with them.
        wine.remove("ASAN_OPTIONS");
        wine.remove("LSAN_OPTIONS");
        wine.remove("UBSAN_OPTIONS");
        // Debian 13's wineserver (Wine 10) aborts with "free(): invalid
        // pointer" whenever TMPDIR is set, even to /tmp; without it Wine takes
        // /tmp, and the prefix stays in the test's folder.
        wine.remove("TMPDIR");

        QSettings(settingsPath(), QSettings::IniFormat).setValue("RecheckAppSwitchTimeout", 0);

        // Should the test die before its end, its Wine programs go with it.
        QProcess &watch = start("sh",
                                {"-c", "while kill -0 \"$0\" 2>/dev/null; do sleep 1; done; exec wineserver -k",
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
        // Its session, desktop process included, started without a display:
        // each desktop's programs start one of their own.
        endWine();
    }

    void onOpenbox()
    {
        OpenboxTestDesktop desktop;
        QVERIFY(desktop.start());
        QProcessEnvironment environment = wine;
        environment.insert("DISPLAY", desktop.display());
        openWindows(
            desktop, games() + "/TinyGame.exe", games() + "/Other Game/OtherGame.exe",
            [&](const QStringList &arguments) { return start("wine", arguments, environment).waitForStarted(); });
        if (!QTest::currentTestFailed())
            followFocusAndList<X11WindowSystem>(desktop);
        endWine();
    }

    void onSwayThroughXWayland()
    {
        if (!PrivateSway::installed())
            QSKIP("sway is not installed (tools/setup.sh installs it)");
        SwayTestDesktop desktop;
        QVERIFY(desktop.start());
        const QString tiny = desktop.copyIn(games() + "/TinyGame.exe");
        const QString other = desktop.copyIn(games() + "/Other Game/OtherGame.exe");
        QVERIFY(!tiny.isEmpty() && !other.isEmpty());
        // The prefix made first, as the two programs would race to make it.
        QVERIFY(desktop.wine("boot"));
        QTRY_VERIFY_WITH_TIMEOUT(desktop.booted(), prefixMs);
        openWindows(desktop, tiny, other,
                    [&](const QStringList &arguments) { return desktop.wine("wine " + arguments.join(' ')); });
        if (!QTest::currentTestFailed())
            followFocusAndList<SwayWindowSystem>(desktop);
        QVERIFY(desktop.wine("wineserver -k"));
        QTRY_VERIFY_WITH_TIMEOUT(ProcessTools().findProcesses("TinyGame.exe").isEmpty()
                                     && ProcessTools().findProcesses("OtherGame.exe").isEmpty(),
                                 60000);
    }
};

QTEST_MAIN(TestWineForeground)
#include "tst_wineforeground.moc"

// The foreground detector on a real X server of the test's own (Xvfb). The
// test plays the window manager: it sets _NET_ACTIVE_WINDOW and
// _NET_CLIENT_LIST on the root window, and creates windows that name a process
// in _NET_WM_PID. It is a remote client (over TCP), whose process the server
// does not know, so that the property is what names them; windows of local
// programs are named by the process the server knows.
#include "DetectorFixture.h"
#include "ProcessTools.h"
#include "PrivateXServer.h"
#include "TimeBounds.h"
#include "WarningLog.h"
#include "X11WindowSystem.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {

using Detector = DetectorFixture<X11WindowSystem, ProcessTools>;

constexpr quint32 white = 0xffffffff;

// A _NET_WM_ICON picture: its size, then pixels of one colour but the last,
// white, which shows the rows in their place.
QVector<quint32> picture(quint32 width, quint32 height, quint32 argb)
{
    QVector<quint32> words{width, height};
    words.resize(int(2 + width * height));
    std::fill(words.begin() + 2, words.end(), argb);
    words.last() = white;
    return words;
}

} // namespace

class TestX11Foreground : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    PrivateXServer server{"320x240x24", {"-listen", "tcp"}};
    QProcess application;
    QByteArray display;
    xcb_connection_t *wm = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    std::unique_ptr<WarningLog> warnings;

    QString settingsPath() const { return folder.filePath("settings.ini"); }

    // Requests of two clients reach the server in no fixed order: a round trip
    // makes sure it has carried out ours before the detector asks.
    void sync()
    {
        free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
    }

    xcb_window_t createWindow(xcb_window_t parent, quint32 processId)
    {
        const xcb_window_t window = xcb_generate_id(wm);
        xcb_create_window(wm, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (processId)
            xcb_ewmh_set_wm_pid(&ewmh, window, processId);
        sync();
        return window;
    }
    void activate(xcb_window_t window)
    {
        xcb_ewmh_set_active_window(&ewmh, screen, window);
        sync();
    }
    xcb_window_t root() const { return ewmh.screens[screen]->root; }

    // The window whose WM_CLASS names the program name, or none.
    xcb_window_t windowOf(const QByteArray &name)
    {
        xcb_window_t found = 0;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(wm, xcb_query_tree(wm, root()), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                wm, xcb_get_property(wm, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
            if (property) {
                const QByteArray value(static_cast<const char *>(xcb_get_property_value(property)),
                                       xcb_get_property_value_length(property));
                if (value.split('\0').value(0) == name)
                    found = children[i];
                free(property);
            }
        }
        free(tree);
        return found;
    }

    quint32 netWmPid(xcb_window_t window)
    {
        uint32_t pid = 0;
        if (!xcb_ewmh_get_wm_pid_reply(&ewmh, xcb_ewmh_get_wm_pid(&ewmh, window), &pid, nullptr))
            pid = 0;
        return pid;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        display = server.display();

        wm = xcb_connect("localhost" + display, &screen);
        QVERIFY(!xcb_connection_has_error(wm));
        QVERIFY(xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(wm, &ewmh), nullptr));

        application.start(QStandardPaths::findExecutable("sleep"), {"300"});
        QVERIFY(application.waitForStarted());

        // A recheck tick could see a change before its notice arrives.
        QSettings(settingsPath(), QSettings::IniFormat).setValue("RecheckAppSwitchTimeout", 0);
        warnings = std::make_unique<WarningLog>();
    }

    void cleanupTestCase()
    {
        warnings.reset();
        if (wm) {
            xcb_ewmh_connection_wipe(&ewmh);
            xcb_disconnect(wm);
        }
        application.kill();
        application.waitForFinished();
    }

    void announcesTheActiveWindowsProcessAndListsWindows()
    {
        Detector detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        ForegroundWrapper::instance()->start();

        const xcb_window_t other = createWindow(root(), quint32(application.processId()));
        const xcb_window_t inner = createWindow(other, 0);
        const xcb_window_t own = createWindow(root(), quint32(getpid()));
        xcb_window_t managed[] = {other, own};
        xcb_ewmh_set_client_list(&ewmh, screen, 2, managed);
        sync();

        QCOMPARE(detector.windows.topLevelWindows(), QVector<WindowSystem::WindowId>({other, own}));
        QCOMPARE(detector.windows.descendants(other), QVector<WindowSystem::WindowId>{inner});
        QCOMPARE(detector.windows.windowProcessId(other), quint32(application.processId()));
        QCOMPARE(detector.windows.windowProcessId(inner), 0u);

        const QString otherName = QFileInfo(QFileInfo(application.program()).canonicalFilePath()).fileName();
        activate(other);
        TRY_COMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), otherName);

        // The panel's own window is announced with its own executable name.
        activate(own);
        TRY_COMPARE(announced.count(), 2);
        QCOMPARE(announced.at(1).at(0).toString(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QCOMPARE(detector.windows.activeWindow(), own);

        ForegroundWrapper::instance()->stop();
        activate(other);
        TRY_COMPARE(detector.windows.activeWindow(), other);
        QTest::qWait(300);
        QCOMPARE(announced.count(), 2);
    }

    // A focus change asked for once watching has started is told, though the
    // server takes the requests of its clients in no fixed order: here it
    // serves the test's connection alone until the change is done.
    void aFocusChangeJustAfterWatchingStartsIsTold()
    {
        Detector detector(settingsPath());
        const xcb_window_t window = createWindow(root(), quint32(application.processId()));
        QCOMPARE(detector.windows.windowProcessId(window), quint32(application.processId())); // connected
        QSignalSpy changes(&detector.windows, &WindowSystem::activeWindowChanged);
        xcb_grab_server(wm);
        sync();
        std::thread release([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            xcb_ungrab_server(wm);
            xcb_flush(wm);
        });
        detector.windows.startWatching();
        activate(window);
        release.join();
        TRY_COMPARE(changes.count(), 1);
        QCOMPARE(detector.windows.activeWindow(), WindowSystem::WindowId(window));
        detector.windows.stopWatching();
    }

    // A program in a PID namespace of its own (a sandbox, a container) sets
    // its id in there as _NET_WM_PID; the detector names it by the process
    // the X server knows as the window's client.
    void namesAWindowByItsClientsProcess_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("wrapper");
        QTest::newRow("same PID namespace") << "plainwindow" << QStringList();
        QTest::newRow("own PID namespace") << "sandboxed"
                                           << QStringList{"bwrap", "--die-with-parent", "--unshare-pid",
                                                          "--dev-bind", "/", "/"};
    }
    void namesAWindowByItsClientsProcess()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, wrapper);
        const QString copy = folder.filePath(name);
        QVERIFY(QFile::copy(R7_TEST_WINDOW, copy));
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", QString::fromLatin1(display));
        environment.insert("QT_XCB_GL_INTEGRATION", "none");
        // A window killed at the end is no leak; the toolkit's own string
        // reads are not this test's.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
        window.setProcessEnvironment(environment);
        window.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList command = wrapper + QStringList{copy};
        if (!wrapper.isEmpty() && QStandardPaths::findExecutable(wrapper.at(0)).isEmpty())
            QFAIL("bubblewrap is not installed (tools/setup.sh installs it)");
        window.start(command.takeFirst(), command);
        QVERIFY(window.waitForStarted());
        const auto end = qScopeGuard([&window] {
            window.kill();
            window.waitForFinished();
        });
        xcb_window_t shown = 0;
        QTRY_VERIFY_WITH_TIMEOUT((shown = windowOf(name.toLatin1())) != 0, TimeBounds::startMs);

        Detector detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        ForegroundWrapper::instance()->start();
        activate(shown);
        TRY_COMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), name);
        const quint32 pid = detector.windows.windowProcessId(shown);
        QCOMPARE(QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
        if (wrapper.isEmpty())
            QCOMPARE(pid, quint32(window.processId()));
        else
            QVERIFY(netWmPid(shown) != pid);
        ForegroundWrapper::instance()->stop();
    }

    // A window's icon is every well-formed picture of its _NET_WM_ICON, in
    // their colours; malformed ones, which any client may set, give nothing
    // from the first of them on.
    void windowIconFromItsProperty_data()
    {
        QTest::addColumn<QVector<quint32>>("property"); // none set when empty
        QTest::addColumn<QVector<QSize>>("sizes");
        QTest::addColumn<QVector<quint32>>("colours");
        const quint32 red = 0xffff0000, translucentBlue = 0x800000ff, green = 0xff00ff00;
        const auto cut = [](QVector<quint32> words, int count) { return words.mid(0, words.size() - count); };
        QTest::newRow("none") << QVector<quint32>() << QVector<QSize>() << QVector<quint32>();
        QTest::newRow("one") << picture(16, 16, red) << QVector<QSize>{{16, 16}} << QVector<quint32>{red};
        QTest::newRow("two") << picture(16, 16, red) + picture(32, 24, translucentBlue)
                             << QVector<QSize>{{16, 16}, {32, 24}} << QVector<quint32>{red, translucentBlue};
        QTest::newRow("largest allowed") << picture(1024, 1024, green) << QVector<QSize>{{1024, 1024}}
                                         << QVector<quint32>{green};
        QTest::newRow("more than is read")
            << picture(1024, 1024, green) + picture(1024, 1024, red) + picture(16, 16, red)
            << QVector<QSize>{{1024, 1024}} << QVector<quint32>{green};
        QTest::newRow("size cut short") << QVector<quint32>{16} << QVector<QSize>() << QVector<quint32>();
        QTest::newRow("zero width") << QVector<quint32>{0, 16} + picture(16, 16, red).mid(2) << QVector<QSize>()
                                    << QVector<quint32>();
        QTest::newRow("zero size after a picture") << picture(16, 16, red) + QVector<quint32>{0, 0}
                                                          + picture(8, 8, green)
                                                   << QVector<QSize>{{16, 16}} << QVector<quint32>{red};
        QTest::newRow("pixels cut short") << cut(picture(16, 16, red), 1) << QVector<QSize>() << QVector<quint32>();
        QTest::newRow("second cut short") << picture(16, 16, red) + cut(picture(32, 32, green), 1)
                                          << QVector<QSize>{{16, 16}} << QVector<quint32>{red};
        QTest::newRow("too wide") << picture(1025, 1, red) << QVector<QSize>() << QVector<quint32>();
        QTest::newRow("too high") << picture(1, 1025, red) << QVector<QSize>() << QVector<quint32>();
        // Their product is 0 in 32 bits.
        QTest::newRow("size overflowing") << QVector<quint32>{65536, 65536} + picture(16, 16, red)
                                          << QVector<QSize>() << QVector<quint32>();
        QTest::newRow("largest size") << QVector<quint32>{0xffffffff, 0xffffffff, red, red} << QVector<QSize>()
                                      << QVector<quint32>();
    }
    void windowIconFromItsProperty()
    {
        QFETCH(QVector<quint32>, property);
        QFETCH(QVector<QSize>, sizes);
        QFETCH(QVector<quint32>, colours);
        const xcb_window_t window = createWindow(root(), 0);
        if (!property.isEmpty()) {
            xcb_change_property(wm, XCB_PROP_MODE_REPLACE, window, ewmh._NET_WM_ICON, XCB_ATOM_CARDINAL, 32,
                                uint32_t(property.size()), property.constData());
            sync();
        }
        X11WindowSystem windows;
        const QIcon icon = windows.windowIcon(window);
        QCOMPARE(icon.isNull(), sizes.isEmpty());
        QCOMPARE(icon.availableSizes().toVector(), sizes);
        for (int i = 0; i < sizes.size(); ++i) {
            const QImage image = icon.pixmap(sizes.at(i)).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), sizes.at(i));
            QCOMPARE(image.pixel(0, 0), colours.at(i));
            QCOMPARE(image.pixel(image.width() - 1, 0), image.width() > 1 ? colours.at(i) : white);
            QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), white);
        }
        xcb_destroy_window(wm, window);
        sync();
        QVERIFY(windows.windowIcon(window).isNull());
    }

    void withoutDisplayNothingIsDetected()
    {
        qunsetenv("DISPLAY");
        warnings->lines.clear();
        {
            Detector detector(settingsPath());
            QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
            ForegroundWrapper::instance()->start();
            ForegroundWrapper::instance()->stop();
            ForegroundWrapper::instance()->start();
            QCOMPARE(detector.windows.activeWindow(), 0u);
            QVERIFY(detector.windows.topLevelWindows().isEmpty());
            QTest::qWait(100);
            QVERIFY(announced.isEmpty());
            ForegroundWrapper::instance()->stop();
        }
        qputenv("DISPLAY", display);
        QCOMPARE(warnings->lines.size(), 1);
        QVERIFY(warnings->lines.at(0).startsWith("X11WindowSystem: no X11 display"));
    }

    void connectionEndsWhenTheApplicationQuits()
    {
        Detector detector(settingsPath());
        ForegroundWrapper::instance()->start();
        QVERIFY(detector.windows.activeWindow() != 0);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        QCOMPARE(detector.windows.activeWindow(), 0u);
        ForegroundWrapper::instance()->stop();
    }

    // Last: it ends the server.
    void lostDisplayIsLoggedOnce()
    {
        Detector detector(settingsPath());
        ForegroundWrapper::instance()->start();
        QVERIFY(detector.windows.activeWindow() != 0);
        warnings->lines.clear();
        QVERIFY(server.stop());
        TRY_COMPARE(warnings->containing("lost the connection"), 1);
        QCOMPARE(detector.windows.activeWindow(), 0u);
        QVERIFY(detector.windows.descendants(root()).isEmpty());
        QCOMPARE(warnings->lines.size(), 1);
        ForegroundWrapper::instance()->stop();
    }
};

QTEST_MAIN(TestX11Foreground)
#include "tst_x11foreground.moc"

// The real program's window on desktops of the test's own, as their users
// meet it: openbox on an X server, KWin, sway and GNOME Shell (with XWayland,
// where the program's window is an X11 window). A second start brings the
// running window forward; the test plays the launcher, which hands the start
// a startup id stamped with the time of the user's action, or has GNOME
// Shell, or a launcher that is a Wayland client of it, start the program
// through its desktop entry. Closing the window where the desktop has no tray
// minimises it. Another program's window is put in front as the user does
// it, through the task bar (sway: its key), never left to the desktop's rule
// for a window that maps. A dialog answered by keys leaves the keyboard with
// the window that remains.
#include "HeadlessGnomeShell.h"
#include "KWinSession.h"
#include "OpenboxDesktop.h"
#include "PrivateSway.h"
#include "ProgramRun.h"
#include "TestDeb.h"
#include "TestHttpServer.h"
#include "TimeBounds.h"
#include "X11Activation.h"
#include "X11TaskBar.h"
#include "XTestInput.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

const QByteArray programClass = "Corvanelle R7 Control Panel";

// The test's own connection to the server, to read what the window manager
// did and to take the time of a user's action.
class Display
{
public:
    // XAUTHORITY, when the server needs it, is the process's.
    explicit Display(const QByteArray &name)
        : connection(xcb_connect(name.constData(), nullptr))
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~Display() { xcb_disconnect(connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_atom_t atom(const char *name) { return XcbProperties::atom(connection, name); }
    QByteArray property(xcb_window_t window, xcb_atom_t name)
    {
        return XcbProperties::property(connection, window, name);
    }
    xcb_window_t activeWindow()
    {
        const QByteArray active = property(root, atom("_NET_ACTIVE_WINDOW"));
        return active.size() == 4 ? *reinterpret_cast<const quint32 *>(active.constData()) : 0;
    }
    // The class of the window the window manager made active, once it shows
    // it. The window manager may still name a window that is gone (openbox
    // does after a program ends), and the server may have given its id to a
    // window of the next program's, not shown yet.
    QByteArray activeClass()
    {
        const xcb_window_t active = activeWindow();
        if (!active || wmState(active) != 1)
            return QByteArray();
        return property(active, XCB_ATOM_WM_CLASS).split('\0').value(1);
    }
    // The window's ICCCM state: 1 normal, 3 iconic (minimised), 0 or none
    // withdrawn (hidden).
    int wmState(xcb_window_t window)
    {
        const QByteArray state = property(window, atom("WM_STATE"));
        return state.size() >= 4 ? int(*reinterpret_cast<const quint32 *>(state.constData())) : 0;
    }
    // Closes the window as a window manager's close button does.
    void close(xcb_window_t window)
    {
        send(window, window, "WM_PROTOCOLS", {atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME}, XCB_EVENT_MASK_NO_EVENT);
    }
    // Asks the window manager to make the window full screen, as its key
    // for it does.
    void makeFullScreen(xcb_window_t window)
    {
        // Added, from an application.
        send(root, window, "_NET_WM_STATE", {1, atom("_NET_WM_STATE_FULLSCREEN"), 0, 1},
             XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }
    bool isFullScreen(xcb_window_t window)
    {
        const QByteArray states = property(window, atom("_NET_WM_STATE"));
        const xcb_atom_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
        for (int at = 0; at + 4 <= states.size(); at += 4) {
            if (*reinterpret_cast<const quint32 *>(states.constData() + at) == fullScreen)
                return true;
        }
        return false;
    }
    // Becomes the screen's X11 tray area, as a panel does.
    void ownTrayArea()
    {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection, window, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // The user types into the active window now: its user time, which a
    // window manager weighs a request for the focus against.
    void typeIntoActiveWindow()
    {
        xcb_window_t window = activeWindow();
        if (!window)
            return;
        const QByteArray timeWindow = property(window, atom("_NET_WM_USER_TIME_WINDOW"));
        if (timeWindow.size() == 4)
            window = *reinterpret_cast<const quint32 *>(timeWindow.constData());
        const quint32 time = now();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32,
                            1, &time);
        xcb_flush(connection);
    }
    // The window the X server sends the keys to.
    xcb_window_t inputFocus()
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t window = reply ? reply->focus : 0;
        std::free(reply);
        return window;
    }
    // The server's time now, as an action of the user's would carry it.
    quint32 now() { return X11Activation::serverTime(connection, root); }
    // The windows the window manager manages, of that class.
    QList<xcb_window_t> clients(const QByteArray &windowClass)
    {
        const QByteArray list = property(root, atom("_NET_CLIENT_LIST"));
        QList<xcb_window_t> windows;
        for (int at = 0; at + 4 <= list.size(); at += 4) {
            const xcb_window_t window = *reinterpret_cast<const quint32 *>(list.constData() + at);
            if (property(window, XCB_ATOM_WM_CLASS).split('\0').value(1) == windowClass)
                windows << window;
        }
        return windows;
    }
    // Where the window is on the screen; empty when the server does not say.
    QRect geometry(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *size =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        const QRect rect = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
        std::free(size);
        std::free(place);
        return rect;
    }

private:
    // A client message about window, of that type, sent to destination.
    void send(xcb_window_t destination, xcb_window_t window, const char *type, std::initializer_list<quint32> data,
              quint32 mask)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(connection, 0, destination, mask, reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
    }

    xcb_connection_t *connection;
    xcb_window_t root = 0;
};

// Watches the X server for the first window of a process to map, and stops
// the process (SIGSTOP) then, before it reads that the window is mapped: a
// program that a busy machine holds up while the window manager and the user
// go on. Made before the process starts its windows.
class FirstMapStop
{
public:
    // XAUTHORITY, when the server needs it, is the process's.
    explicit FirstMapStop(const QByteArray &display)
        : connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(connection))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~FirstMapStop() { xcb_disconnect(connection); }
    FirstMapStop(const FirstMapStop &) = delete;
    FirstMapStop &operator=(const FirstMapStop &) = delete;

    // The mapped window once the process is stopped; 0 when none of its
    // windows mapped in time.
    xcb_window_t stop(pid_t pid)
    {
        QElapsedTimer waited;
        waited.start();
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        while (root && !waited.hasExpired(TimeBounds::startMs)) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event) {
                if (xcb_connection_has_error(connection))
                    return 0;
                ::poll(&fd, 1, 100);
                continue;
            }
            xcb_window_t mapped = 0;
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                // Its map is told to those who watch the window itself.
                const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (created->parent != root)
                    break;
                xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &mask);
                // On a busy machine the window may have mapped before the
                // watch on it began: its map then shows in its state.
                xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, created->window), nullptr);
                if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED)
                    mapped = created->window;
                std::free(attributes);
                break;
            }
            case XCB_MAP_NOTIFY:
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                break;
            }
            std::free(event);
            if (mapped && processOf(mapped) == quint32(pid)) {
                ::kill(pid, SIGSTOP);
                return mapped;
            }
        }
        return 0;
    }

private:
    quint32 processOf(xcb_window_t window)
    {
        const QByteArray pid = XcbProperties::property(connection, window, "_NET_WM_PID");
        return pid.size() == 4 ? *reinterpret_cast<const quint32 *>(pid.constData()) : 0;
    }

    xcb_connection_t *connection;
    xcb_window_t root = 0;
};

// Watches the X server for a client's request to make a window full screen
// (_NET_WM_STATE, add), as the window manager gets it. Made before the
// request is sent.
class FullScreenRequests
{
public:
    // XAUTHORITY, when the server needs it, is the process's.
    explicit FullScreenRequests(const QByteArray &display)
        : connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(connection))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Clients send the request with either mask.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        state = XcbProperties::atom(connection, "_NET_WM_STATE");
        fullScreen = XcbProperties::atom(connection, "_NET_WM_STATE_FULLSCREEN");
    }
    ~FullScreenRequests() { xcb_disconnect(connection); }
    FullScreenRequests(const FullScreenRequests &) = delete;
    FullScreenRequests &operator=(const FullScreenRequests &) = delete;

    // Whether a request for the window has come since the watch began.
    bool cameFor(xcb_window_t window)
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->window == window && message->type == state && message->format == 32
                    && message->data.data32[0] == 1
                    && (message->data.data32[1] == fullScreen || message->data.data32[2] == fullScreen))
                    windows << window;
            }
            std::free(event);
        }
        return windows.contains(window);
    }

private:
    xcb_connection_t *connection;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t fullScreen = XCB_ATOM_NONE;
    QList<xcb_window_t> windows;
};

// Run with this argument as the user of sway's XWayland, the test lets root
// connect to it.
const char allowRoot[] = "--allow-root";

int letRootIn()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    static const char root[] = "localuser\0root";
    xcb_change_hosts(connection, XCB_HOST_MODE_INSERT, XCB_FAMILY_SERVER_INTERPRETED, sizeof root - 1,
                     reinterpret_cast<const quint8 *>(root));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const int result = xcb_connection_has_error(connection) ? 1 : 0;
    xcb_disconnect(connection);
    return result;
}

} // namespace

class TestProgramWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Desktop> openbox;
    std::unique_ptr<KWinSession> kwin;
    std::unique_ptr<PrivateSway> sway;
    std::unique_ptr<HeadlessGnomeShell> gnome;
    // The desktop the case runs on, and the test's connection to its X server.
    QProcessEnvironment desktop;
    std::unique_ptr<Display> display;
    // Puts a window of the desktop's X server in front as its user does.
    std::function<bool(quint32, QString *)> putInFront;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = ProgramRun::environment();
        // The desktop says who it is.
        environment.remove("SWAYSOCK");
        environment.remove("XDG_CURRENT_DESKTOP");
        for (const QString &name : desktop.keys())
            environment.insert(name, desktop.value(name));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_XCB_GL_INTEGRATION", "none");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DESKTOP_STARTUP_ID");
        environment.remove("XDG_ACTIVATION_TOKEN");
        return environment;
    }

    // Why a desktop of the tables cannot run here; empty when it can.
    static QString missingDesktop(const QString &name)
    {
        if (name == "KWin" && !KWinSession::installed())
            return "kwin_wayland is not installed (tools/setup.sh installs it)";
        if (name == "sway" && !PrivateSway::installed())
            return "sway is not installed (tools/setup.sh installs it)";
        if (name == "GNOME Shell" && HeadlessGnomeShell::program().isEmpty())
            return "gnome-shell is not installed (tools/setup.sh installs it)";
        return QString();
    }
    bool useDesktop(const QString &name)
    {
        if (name == "openbox") {
            useOpenbox();
            return true;
        }
        return name == "KWin" ? useKWin() : name == "sway" ? useSway() : useGnomeShell();
    }

    // A first start (the greeting shows) with an update downloaded and
    // waiting, which the update check then offers. Held, its answer waits
    // for http.release().
    std::unique_ptr<QProcess> startWithUpdateWaiting(TestHttpServer &http, bool held)
    {
        QSettings(ProgramRun::settingsPath(), QSettings::IniFormat).setValue("ShowIntroOnLaunch", true);
        const QString downloads = ProgramRun::configFolder() + "/Driver Updates/";
        QFile package(downloads + "3.1.0.2.deb");
        const QByteArray whole = TestDeb::deb("3.1.0.2");
        if (!QDir().mkpath(downloads) || !package.open(QIODevice::WriteOnly) || package.write(whole) != whole.size())
            return nullptr;
        package.close();
        const QByteArray manifest =
            QStringLiteral(R"({"version": "3.1.0.2", "url": "%1"})").arg(http.url("/setup.deb").toString()).toUtf8();
        if (held)
            http.holdBack("/vesk/public/linux/R7Driver.json", manifest, 0);
        else
            http.serve("/vesk/public/linux/R7Driver.json", manifest);
        QProcessEnvironment start = environment();
        start.insert("R7_UPDATE_SERVER", http.baseUrl());
        return ProgramRun::start({}, start);
    }

    void useOpenbox()
    {
        desktop = QProcessEnvironment();
        desktop.insert("DISPLAY", openbox->display());
        // No session bus: no status notifier host.
        desktop.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/r7-no-bus");
        qunsetenv("XAUTHORITY");
        display = std::make_unique<Display>(openbox->display());
        putInFront = [this](quint32 window, QString *problem) { return openbox->putInFront(window, problem); };
    }

    bool useKWin()
    {
        if (!kwin) {
            kwin = std::make_unique<KWinSession>();
            if (!kwin->start()) {
                qWarning().noquote() << kwin->problem();
                return false;
            }
        }
        desktop = QProcessEnvironment();
        desktop.insert("DISPLAY", kwin->x11Display());
        desktop.insert("XAUTHORITY", kwin->x11Authority());
        desktop.insert("XDG_RUNTIME_DIR", kwin->runtimeDir());
        desktop.insert("DBUS_SESSION_BUS_ADDRESS", kwin->busAddress());
        desktop.insert("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("XAUTHORITY", kwin->x11Authority());
        display = std::make_unique<Display>(kwin->x11Display());
        putInFront = [this](quint32 window, QString *problem) { return kwin->putInFront(window, problem); };
        return true;
    }

    bool useSway()
    {
        if (!sway) {
            sway = std::make_unique<PrivateSway>();
            if (!sway->start())
                return false;
        }
        QFile file(sway->folderPath() + "/display");
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray name = file.readAll().trimmed();
        // XWayland lets in only sway's user: that user lets root (the test
        // and the program) in as well.
        const QString helper = sway->copyIn(QCoreApplication::applicationFilePath(), "allow-root");
        if (helper.isEmpty() || !sway->exec("env ASAN_OPTIONS=detect_leaks=0 " + helper + " " + allowRoot))
            return false;
        const auto reachable = [&name] {
            xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
            const bool ok = !xcb_connection_has_error(connection);
            xcb_disconnect(connection);
            return ok;
        };
        if (!QTest::qWaitFor(reachable, TimeBounds::answerMs))
            return false;
        desktop = QProcessEnvironment();
        desktop.insert("DISPLAY", QString::fromLatin1(name));
        desktop.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/r7-no-bus");
        desktop.insert("SWAYSOCK", sway->socket());
        desktop.insert("XDG_CURRENT_DESKTOP", "sway");
        qunsetenv("XAUTHORITY");
        display = std::make_unique<Display>(name);
        putInFront = [this](quint32 window, QString *problem) { return sway->putInFront(window, problem); };
        return true;
    }

    bool useGnomeShell()
    {
        if (!gnome) {
            gnome = std::make_unique<HeadlessGnomeShell>();
            if (!gnome->start()) {
                qWarning().noquote() << gnome->log();
                return false;
            }
            if (!gnome->hideOverview())
                return false;
        }
        const QProcessEnvironment client = gnome->clientEnvironment(false);
        desktop = QProcessEnvironment();
        for (const char *name : {"DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
            desktop.insert(name, client.value(name));
        qputenv("XAUTHORITY", client.value("XAUTHORITY").toUtf8());
        display = std::make_unique<Display>(client.value("DISPLAY").toUtf8());
        putInFront = [this](quint32 window, QString *problem) { return gnome->putInFront(window, problem); };
        return true;
    }

    // The shipped desktop entry, running the built program.
    QString desktopEntry()
    {
        QFile source(R7_DESKTOP_ENTRY);
        if (!source.open(QIODevice::ReadOnly))
            return {};
        const QString program = QStringLiteral(R7_APP_EXECUTABLE);
        QString text = QString::fromUtf8(source.readAll());
        text.replace("@R7_EXEC@", '"' + program + '"').replace("@R7_TRYEXEC@", program);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications";
        QDir().mkpath(folder);
        QFile entry(folder + "/corvanelle-r7.desktop");
        if (!entry.open(QIODevice::WriteOnly) || entry.write(text.toUtf8()) < 0)
            return {};
        return entry.fileName();
    }

    // GNOME Shell starts the entry as its launcher does when the user picks
    // it, at the time of the pick.
    bool launchThroughShell(const QString &entry)
    {
        QString variables;
        const QProcessEnvironment own = environment();
        for (const char *name : {"QT_QPA_PLATFORM", "QT_XCB_GL_INTEGRATION", "R7_UPDATE_SERVER", "ASAN_OPTIONS"})
            variables += QStringLiteral("c.setenv('%1', '%2'); ").arg(name, own.value(name));
        return gnome->eval(QStringLiteral("const c = global.create_app_launch_context("
                                          "global.display.get_current_time_roundtrip(), -1); %1"
                                          "Gio.DesktopAppInfo.new_from_filename('%2').launch([], c)")
                               .arg(variables, entry))
               == QLatin1String("true");
    }

    // A launcher that is a Wayland client of the shell (a dock, an
    // application menu) starts the entry as gtk-launch does: with a token of
    // the compositor's (xdg-activation), which the program, an X11 client,
    // gets as its startup id. The program picks its platform itself, as in
    // the user's session.
    bool launchAsWaylandClient(const QString &entry)
    {
        QProcessEnvironment launcher = environment();
        launcher.insert("WAYLAND_DISPLAY", gnome->clientEnvironment(true).value("WAYLAND_DISPLAY"));
        launcher.remove("QT_QPA_PLATFORM");
        launcher.remove("GDK_BACKEND");
        QProcess launch;
        launch.setProcessEnvironment(launcher);
        launch.setProcessChannelMode(QProcess::ForwardedChannels);
        launch.start(gtkLaunch(), {QFileInfo(entry).completeBaseName()});
        return launch.waitForFinished(TimeBounds::answerMs) && launch.exitStatus() == QProcess::NormalExit
               && launch.exitCode() == 0;
    }
    static QString gtkLaunch() { return QStandardPaths::findExecutable("gtk-launch"); }

    // The program's window open and active, then another program's window
    // in front of it, into which the user types.
    void windowBehindAnother(std::unique_ptr<QProcess> &program, QProcess &other)
    {
        program = ProgramRun::start({}, environment());
        TRY_COMPARE(display->activeClass(), programClass);
        otherInFront(other);
    }

    // Another program's window put in front of the program's as the user
    // does it, and typed into; the program leaves it there.
    void otherInFront(QProcess &other)
    {
        QProcessEnvironment otherEnvironment = environment();
        otherEnvironment.insert("ASAN_OPTIONS", "detect_leaks=0");
        other.setProcessEnvironment(otherEnvironment);
        other.start(R7_TEST_WINDOW, QStringList());
        QVERIFY(other.waitForStarted(TimeBounds::startMs));
        X11TaskBar bar(desktop.value("DISPLAY").toUtf8(), desktop.value("XAUTHORITY").toUtf8());
        const xcb_window_t window = bar.awaitManaged(other.processId());
        QVERIFY2(window, qPrintable(bar.problem()));
        QString problem;
        QVERIFY2(putInFront(window, &problem), qPrintable(problem));
        QTest::qWait(200);
        display->typeIntoActiveWindow();
        QTest::qWait(200);
        QVERIFY2(display->activeWindow() == window,
                 qPrintable("the focus went back to " + bar.describe(display->activeWindow())));
    }

    void secondStart(const QByteArray &startupId)
    {
        QProcessEnvironment second = environment();
        if (!startupId.isEmpty())
            second.insert("DESKTOP_STARTUP_ID", QString::fromLatin1(startupId));
        auto process = ProgramRun::start({}, second);
        QVERIFY(process->waitForFinished(TimeBounds::answerMs));
        QCOMPARE(process->exitCode(), 0);
    }

    static void end(std::unique_ptr<QProcess> &program, QProcess &other)
    {
        other.kill();
        other.waitForFinished();
        if (program)
            ProgramRun::stop(*program);
    }

    // A startup id as a launcher makes it when the user starts the program.
    QByteArray launch() { return "r7-launcher-1_TIME" + QByteArray::number(display->now()); }

private slots:
    void initTestCase()
    {
        openbox = std::make_unique<Desktop>(QSize(1920, 1080), 0);
        openbox->makeHoldable(R7_WM_HOLD_LIBRARY);
        QVERIFY(openbox->start());
        useOpenbox();
    }
    void cleanupTestCase()
    {
        display.reset();
        openbox.reset();
        kwin.reset();
        sway.reset();
        gnome.reset();
    }

    void init()
    {
        QDir(ProgramRun::configFolder()).removeRecursively();
        ProgramRun::returningUser();
    }

    // Under a window manager that honours startup ids, and under KWin, which
    // weighs a request for the focus against the user's last action in the
    // window in front: the launch's time wins, the program's own last input
    // does not.
    void secondStartWithStartupIdFocusesTheWindow_data()
    {
        QTest::addColumn<bool>("underKWin");
        QTest::newRow("openbox") << false;
        QTest::newRow("KWin") << true;
    }

    void secondStartWithStartupIdFocusesTheWindow()
    {
        QFETCH(bool, underKWin);
        if (underKWin) {
            if (!KWinSession::installed())
                QSKIP("kwin_wayland is not installed (tools/setup.sh installs it)");
            QVERIFY(useKWin());
        } else {
            useOpenbox();
        }
        std::unique_ptr<QProcess> program;
        QProcess other;
        windowBehindAnother(program, other);
        secondStart(launch());
        TRY_COMPARE(display->activeClass(), programClass);
        // Where KWin looks for the window's desktop entry on X11.
        QCOMPARE(display->property(display->activeWindow(), display->atom("_KDE_NET_WM_DESKTOP_FILE")),
                 QByteArray("corvanelle-r7"));
        end(program, other);
    }

    // Started from its desktop entry, by GNOME Shell (the dash, the
    // overview) or by a launcher that is a Wayland client: the launch's
    // feedback (the busy pointer) ends once the window shows, not when the
    // shell gives up on it after 15 s, and a second start through the entry
    // brings the window forward over a window the user typed into and ends
    // its own.
    void secondStartThroughTheEntryFocusesTheWindowOnGnome_data()
    {
        QTest::addColumn<bool>("waylandLauncher");
        QTest::newRow("GNOME Shell") << false;
        QTest::newRow("Wayland client") << true;
    }

    void secondStartThroughTheEntryFocusesTheWindowOnGnome()
    {
        QFETCH(bool, waylandLauncher);
        if (HeadlessGnomeShell::program().isEmpty())
            QSKIP("gnome-shell is not installed");
        if (waylandLauncher && gtkLaunch().isEmpty())
            QSKIP("gtk-launch is not installed (tools/setup.sh installs it)");
        QVERIFY(useGnomeShell());
        const QString entry = desktopEntry();
        QVERIFY(!entry.isEmpty());
        const auto launch = [&] { return waylandLauncher ? launchAsWaylandClient(entry) : launchThroughShell(entry); };
        // The shell notes each launch that it gives up on.
        QCOMPARE(gnome->eval("if (!global.r7GivenUp) { global.r7GivenUp = [];"
                             " Shell.WindowTracker.get_default().connect('startup-sequence-changed', (t, s) => {"
                             " if (!s.r7Watched) { s.r7Watched = true;"
                             " s.connect('timeout', () => global.r7GivenUp.push(s.get_id())); } }); }"
                             " global.r7GivenUp.length = 0; true"),
                 QString("true"));
        const QString launches = "Shell.WindowTracker.get_default().get_startup_sequences().length";
        const auto endedBeforeTheShellGaveUp = [&](const TimeBounds::Clock &launched) {
            TRY_COMPARE(gnome->eval(launches), QString("0"));
            QVERIFY2(gnome->eval("global.r7GivenUp.length") == "0",
                     qPrintable(QString("the shell gave up on the launch after %1 ms").arg(launched.wallMs())));
        };
        // Started by the shell, the program reads the shell's configuration
        // folder: there too a user who has run it before, whom no greeting
        // meets at the start.
        const QString shellConfig = gnome->eval("GLib.get_user_config_dir()");
        QVERIFY2(shellConfig.startsWith("\"/"), qPrintable(shellConfig));
        ProgramRun::returningUser(shellConfig.mid(1, shellConfig.size() - 2) + "/Corvanelle R7 Control Panel/settings.ini");
        TimeBounds::Clock launched;
        QVERIFY(launch());
        const QString programPid =
            QStringLiteral("(global.get_window_actors().map(a => a.get_meta_window())"
                           ".find(w => w.get_wm_class() === '%1') || {get_pid: () => 0}).get_pid()")
                .arg(QString::fromLatin1(programClass));
        TRY_VERIFY(gnome->eval(programPid).toInt() > 0);
        // Started by the shell, ended by its process id whatever happens,
        // before the next case starts the program.
        struct Ending
        {
            pid_t pid;
            ~Ending()
            {
                if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
                    return;
                (void)QTest::qWaitFor(
                    [this] {
                        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
                    },
                    TimeBounds::answerMs);
            }
        };
        const Ending program{pid_t(gnome->eval(programPid).toInt())};
        TRY_COMPARE(display->activeClass(), programClass);
        endedBeforeTheShellGaveUp(launched);
        QVERIFY(!QTest::currentTestFailed());

        QProcess other;
        otherInFront(other);
        launched.start();
        QVERIFY(launch());
        TRY_COMPARE(display->activeClass(), programClass);
        endedBeforeTheShellGaveUp(launched);

        other.kill();
        other.waitForFinished();
    }

    // A start without a launcher's startup id (from a terminal, or gio
    // launch) while the user works in another window: GNOME Shell left the
    // minimised window minimised at the program's own request; the program
    // asks as a task bar does, and the window comes back with the focus.
    void minimisedWindowComesBackAtAStartWithoutStartupIdOnGnome_data()
    {
        QTest::addColumn<bool>("throughGio");
        QTest::newRow("terminal") << false;
        QTest::newRow("gio launch") << true;
    }

    void minimisedWindowComesBackAtAStartWithoutStartupIdOnGnome()
    {
        QFETCH(bool, throughGio);
        if (HeadlessGnomeShell::program().isEmpty())
            QSKIP("gnome-shell is not installed");
        const QString gio = QStandardPaths::findExecutable("gio");
        if (throughGio && gio.isEmpty())
            QSKIP("gio is not installed");
        QVERIFY(useGnomeShell());
        const QString entry = desktopEntry();
        QVERIFY(!entry.isEmpty());
        auto program = ProgramRun::start({}, environment());
        TRY_COMPARE(display->activeClass(), programClass);
        const xcb_window_t window = display->activeWindow();
        // Closed where there is no tray: minimised.
        display->close(window);
        TRY_COMPARE(display->wmState(window), 3);
        QProcess other;
        otherInFront(other);
        if (throughGio) {
            QProcess launch;
            launch.setProcessEnvironment(environment());
            launch.setProcessChannelMode(QProcess::ForwardedChannels);
            launch.start(gio, {"launch", entry});
            QVERIFY(launch.waitForFinished(TimeBounds::answerMs));
            QCOMPARE(launch.exitCode(), 0);
        } else {
            secondStart(QByteArray());
        }
        TRY_COMPARE(display->wmState(window), 1);
        TRY_COMPARE(display->activeWindow(), window);
        end(program, other);
    }

    // A start that a busy machine holds up once its window has mapped: the
    // user goes on to another window meanwhile, and the program, catching up
    // with its start, leaves the focus there.
    void aStartHeldUpLeavesTheFocusWhereTheUserPutIt_data()
    {
        QTest::addColumn<QString>("windowManager");
        QTest::newRow("openbox") << "openbox";
        QTest::newRow("KWin") << "KWin";
        QTest::newRow("GNOME Shell") << "GNOME Shell";
    }

    void aStartHeldUpLeavesTheFocusWhereTheUserPutIt()
    {
        QFETCH(QString, windowManager);
        if (const QString missing = missingDesktop(windowManager); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(useDesktop(windowManager));
        FirstMapStop held(desktop.value("DISPLAY").toUtf8());
        auto program = ProgramRun::start({}, environment());
        const auto pid = pid_t(program->processId());
        const auto goOn = qScopeGuard([&program, pid] {
            if (program->state() == QProcess::Running)
                ::kill(pid, SIGCONT);
        });
        QVERIFY(held.stop(pid));
        // The window manager's rule for a new window gives it the focus.
        TRY_COMPARE(display->activeClass(), programClass);
        QProcess other;
        const auto endOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        otherInFront(other);
        QVERIFY(!QTest::currentTestFailed());
        const xcb_window_t otherWindow = display->activeWindow();

        ::kill(pid, SIGCONT);
        QVERIFY(ProgramRun::waitForLog("Opening Window in", 1, TimeBounds::answerMs));
        // Past the program's turn: a request of its own would have moved the
        // focus by now.
        const bool moved = QTest::qWaitFor([&] { return display->activeWindow() != otherWindow; }, 2500);
        QVERIFY2(!moved, qPrintable("the focus went to " + display->activeClass()));
        ProgramRun::stop(*program);
    }

    // sway's default answers a request for the focus by marking the window
    // urgent: the program says so once, however often it is asked. With
    // focus_on_window_activation focus, as the README tells, it is focused.
    void refusedFocusIsLoggedOnceAndSwaysSettingFocuses()
    {
        if (!PrivateSway::installed())
            QSKIP("sway is not installed (tools/setup.sh installs it)");
        QVERIFY(useSway());
        std::unique_ptr<QProcess> program;
        QProcess other;
        windowBehindAnother(program, other);
        const QByteArray line = "and sway kept the focus elsewhere";
        secondStart(launch());
        QVERIFY(ProgramRun::waitForLog(line, 1, TimeBounds::answerMs));
        QCOMPARE(ProgramRun::countInLog("with the start's activation token"), 1);
        secondStart(launch());
        QVERIFY(ProgramRun::waitForLog("App: showActiveView", 3, TimeBounds::answerMs));
        QTest::qWait(2500);
        QCOMPARE(ProgramRun::countInLog(line), 1);
        QVERIFY(display->activeClass() != programClass);

        QVERIFY(sway->command("focus_on_window_activation focus"));
        secondStart(launch());
        TRY_COMPARE(display->activeClass(), programClass);
        QVERIFY(sway->command("focus_on_window_activation urgent"));
        end(program, other);
    }

    // A second start while a dialog of the program's is in front (a first
    // start's intro; the update offer alike): the focus is the program's, and
    // nothing says that the desktop kept it elsewhere.
    void secondStartOverADialogLogsNoRefusal()
    {
        useOpenbox();
        QSettings(ProgramRun::settingsPath(), QSettings::IniFormat).setValue("ShowIntroOnLaunch", true);
        std::unique_ptr<QProcess> program = ProgramRun::start({}, environment());
        const auto dialogInFront = [&] {
            return display->activeClass() == programClass
                   && display->property(display->activeWindow(), XCB_ATOM_WM_NAME) != programClass;
        };
        TRY_VERIFY(dialogInFront());
        const int shown = ProgramRun::countInLog("App: showActiveView");
        secondStart(QByteArray());
        QVERIFY(ProgramRun::waitForLog("App: showActiveView", shown + 1, TimeBounds::answerMs));
        // Past the program's look at the focus after the second start.
        QTest::qWait(2500);
        QVERIFY(dialogInFront());
        QCOMPARE(ProgramRun::countInLog("kept the focus elsewhere"), 0);
        ProgramRun::stop(*program);
    }

    // A first start with an update waiting: the greeting opens over the
    // window, then the update offer, and Escape answers the offer. The
    // keyboard is the greeting's then, and stays there, on every desktop:
    // GNOME Shell would hand it to the window under both, which the greeting
    // blocks, and refuse the toolkit's own request to pass it on.
    void keyboardGoesBackToTheGreetingAfterTheOffer_data()
    {
        QTest::addColumn<QString>("desktopName");
        for (const char *name : {"openbox", "KWin", "sway", "GNOME Shell"})
            QTest::newRow(name) << QString(name);
    }
    void keyboardGoesBackToTheGreetingAfterTheOffer()
    {
        QFETCH(QString, desktopName);
        if (const QString missing = missingDesktop(desktopName); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(useDesktop(desktopName));
        // The update check's answer waits until the greeting shows.
        TestHttpServer http;
        QVERIFY(http.start());
        auto program = startWithUpdateWaiting(http, true);
        QVERIFY(program);
        const auto stop = qScopeGuard([&program] { ProgramRun::stop(*program); });

        // The program's dialogs shown: the offer is the one of its size.
        xcb_window_t offer = 0;
        xcb_window_t greeting = 0;
        const auto dialogsShown = [&] {
            offer = greeting = 0;
            for (xcb_window_t window : display->clients(programClass)) {
                if (display->property(window, XCB_ATOM_WM_NAME) == programClass || display->wmState(window) != 1)
                    continue;
                (display->geometry(window).size() == QSize(400, 184) ? offer : greeting) = window;
            }
            return (offer ? 1 : 0) + (greeting ? 1 : 0);
        };
        TRY_VERIFY(dialogsShown() == 1 && greeting);
        // The check has asked by now and waits for its answer: a busy
        // machine may show the greeting before the request goes out, and a
        // request that comes after release() is held for good.
        TRY_COMPARE(http.heldResponses(), 1);
        http.release();
        TRY_VERIFY(dialogsShown() == 2);

        // The test's task bar and keyboard are on the desktop's display.
        qputenv("DISPLAY", desktop.value("DISPLAY").toUtf8());
        const auto noDisplay = qScopeGuard([] { qunsetenv("DISPLAY"); });
        XTestInput input;
        QVERIFY(input.isOpen());
        // The offer in front, as the task bar brings it.
        if (display->activeWindow() != offer)
            QVERIFY(X11Activation::activateAsTaskBar(offer));
        TRY_COMPARE(display->activeWindow(), offer);
        QVERIFY(input.tap(0xff1b));
        TRY_VERIFY(display->wmState(offer) != 1);
        TRY_COMPARE(display->activeWindow(), greeting);
        // Past the desktop's own choice after the offer went.
        QTest::qWait(1500);
        QCOMPARE(display->activeWindow(), greeting);
        QVERIFY(input.tap(0xff1b));
        TRY_VERIFY(display->wmState(greeting) != 1);
    }

    // A first start with an update waiting: the greeting and the update
    // offer open over the window, at once or the offer after the greeting.
    // One of them has the keyboard from the start, and keeps it when the
    // user gives it to the window below both (the desktop's key or task
    // bar): Escape answers the one in front, then the other.
    void frontDialogHasTheKeyboardAtAFirstStart_data()
    {
        QTest::addColumn<QString>("desktopName");
        QTest::addColumn<bool>("offerAfterTheGreeting");
        QTest::addColumn<bool>("windowBelowChosen");
        for (const char *name : {"openbox", "KWin", "sway", "GNOME Shell"}) {
            QTest::addRow("%s, both at once", name) << QString(name) << false << false;
            QTest::addRow("%s, the offer after the greeting", name) << QString(name) << true << false;
            QTest::addRow("%s, the window below chosen", name) << QString(name) << false << true;
        }
    }
    void frontDialogHasTheKeyboardAtAFirstStart()
    {
        QFETCH(QString, desktopName);
        QFETCH(bool, offerAfterTheGreeting);
        QFETCH(bool, windowBelowChosen);
        if (const QString missing = missingDesktop(desktopName); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(useDesktop(desktopName));
        TestHttpServer http;
        QVERIFY(http.start());
        auto program = startWithUpdateWaiting(http, offerAfterTheGreeting);
        QVERIFY(program);
        const auto stop = qScopeGuard([&program] { ProgramRun::stop(*program); });

        xcb_window_t below = 0;
        QList<xcb_window_t> dialogs;
        const auto dialogsShown = [&] {
            below = 0;
            dialogs.clear();
            for (xcb_window_t window : display->clients(programClass)) {
                if (display->wmState(window) != 1)
                    continue;
                if (display->property(window, XCB_ATOM_WM_NAME) == programClass)
                    below = window;
                else
                    dialogs << window;
            }
            return dialogs.size();
        };
        if (offerAfterTheGreeting) {
            TRY_VERIFY(dialogsShown() == 1);
            TRY_COMPARE(http.heldResponses(), 1);
            http.release();
        }
        TRY_VERIFY(dialogsShown() == 2 && below);
        // Past the desktop's own choices as the two map. The X server's
        // keyboard focus: where the keys go, whatever the window manager
        // holds active.
        QTest::qWait(1500);
        xcb_window_t front = 0;
        TRY_VERIFY2(dialogs.contains(front = display->inputFocus()), "the keyboard is on neither dialog");

        qputenv("DISPLAY", desktop.value("DISPLAY").toUtf8());
        const auto noDisplay = qScopeGuard([] { qunsetenv("DISPLAY"); });
        XTestInput input;
        QVERIFY(input.isOpen());
        if (windowBelowChosen) {
            // sway's key for it; the others' task bar.
            if (desktopName == "sway")
                QVERIFY(sway->command(QString("[id=%1] focus").arg(below)));
            else
                QVERIFY(X11Activation::activateAsTaskBar(below));
            QTest::qWait(1500);
            // Once the program has taken in where the desktop put it.
            TRY_COMPARE(display->inputFocus(), front);
        }
        QVERIFY(input.tap(0xff1b));
        TRY_VERIFY(display->wmState(front) != 1);
        QCOMPARE(dialogsShown(), 1);
        const xcb_window_t other = dialogs.first();
        TRY_COMPARE(display->inputFocus(), other);
        // Past the desktop's own choice after the first went.
        QTest::qWait(1500);
        TRY_COMPARE(display->inputFocus(), other);
        QVERIFY(input.tap(0xff1b));
        TRY_VERIFY(dialogsShown() == 0);
    }

    // Without a tray, closing minimises the window (it stays iconic, in the
    // task bar); once a tray area comes, closing hides it into the tray.
    void closingMinimisesUntilATrayComes()
    {
        useOpenbox();
        auto program = ProgramRun::start({}, environment());
        TRY_COMPARE(display->activeClass(), programClass);
        const xcb_window_t window = display->activeWindow();
        QCOMPARE(display->wmState(window), 1);
        display->close(window);
        TRY_COMPARE(display->wmState(window), 3);

        display->ownTrayArea();
        QVERIFY(ProgramRun::waitForLog("the desktop's tray is there now", 1, TimeBounds::answerMs));
        secondStart(QByteArray());
        TRY_COMPARE(display->wmState(window), 1);
        TRY_COMPARE(display->activeWindow(), window);
        display->close(window);
        TRY_COMPARE(display->wmState(window), 0);
        ProgramRun::stop(*program);
    }

    // A full-screen window that was closed (minimised, as full-screen
    // windows are) comes back full screen at a second start. Also where the
    // window manager is slow: held once it has brought the window back, full
    // screen still, and before it has worked through the toolkit's request,
    // sent as the window was unminimised, that takes full screen off. The
    // program, which reads that passing state then, asks for full screen all
    // the same.
    void fullScreenWindowComesBackFullScreen_data()
    {
        QTest::addColumn<bool>("windowManagerHeld");
        QTest::newRow("as it comes") << false;
        QTest::newRow("window manager held on its way") << true;
    }
    void fullScreenWindowComesBackFullScreen()
    {
        QFETCH(bool, windowManagerHeld);
        useOpenbox();
        auto program = ProgramRun::start({}, environment());
        TRY_COMPARE(display->activeClass(), programClass);
        const xcb_window_t window = display->activeWindow();
        display->makeFullScreen(window);
        TRY_VERIFY(display->isFullScreen(window));
        // The program hears of it after the test does.
        QTest::qWait(1000);
        display->close(window);
        TRY_COMPARE(display->wmState(window), 3);
        const auto goOn = qScopeGuard([this] { openbox->releaseWindowManager(); });
        std::unique_ptr<FullScreenRequests> requests;
        if (windowManagerHeld) {
            requests = std::make_unique<FullScreenRequests>(openbox->display());
            QVERIFY(openbox->holdBeforeItDrops(window, "_NET_WM_STATE_FULLSCREEN"));
        }
        secondStart(QByteArray());
        if (windowManagerHeld) {
            // Until the program, which has seen the window back, asks.
            (void)QTest::qWaitFor([&] { return openbox->windowManagerHeld() && requests->cameFor(window); },
                                  TimeBounds::answerMs);
            openbox->releaseWindowManager();
        }
        TRY_COMPARE(display->wmState(window), 1);
        TRY_VERIFY(display->isFullScreen(window));
        // And stays so.
        QTest::qWait(1000);
        QVERIFY(display->isFullScreen(window));
        ProgramRun::stop(*program);
    }

    // sway keeps no minimised windows: closing there hides the window, the
    // program goes on and says once how the window comes back, and a second
    // start shows it.
    void closingOnSwayHidesUntilASecondStart()
    {
        if (!PrivateSway::installed())
            QSKIP("sway is not installed (tools/setup.sh installs it)");
        QVERIFY(useSway());
        const QByteArray line = "starting the program again brings the window back";
        auto program = ProgramRun::start({}, environment());
        TRY_COMPARE(display->activeClass(), programClass);
        const xcb_window_t window = display->activeWindow();
        for (int close = 1; close <= 2; ++close) {
            display->close(window);
            TRY_COMPARE(display->wmState(window), 0);
            QVERIFY(ProgramRun::waitForLog(line, 1, TimeBounds::answerMs));
            QCOMPARE(program->state(), QProcess::Running);
            secondStart(QByteArray());
            TRY_COMPARE(display->wmState(window), 1);
            TRY_COMPARE(display->activeClass(), programClass);
        }
        QCOMPARE(ProgramRun::countInLog(line), 1);
        ProgramRun::stop(*program);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], allowRoot) == 0)
        return letRootIn();
    QCoreApplication application(argc, argv);
    TestProgramWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_programwindow.moc"

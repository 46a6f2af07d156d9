// A second start brings the running window forward with the focus, on an X
// server of the test's own where the test plays the launcher: it hands the
// second start a startup id stamped with the time of the user's action, as a
// menu or a command launcher does.
#include "PrivateXServer.h"
#include "ProgramRun.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

const QByteArray programClass = "Corvanelle R7 Control Panel";

// The test's own connection to the server, to read what the window manager
// did and to take the time of a user's action.
class Display
{
public:
    explicit Display(const QByteArray &name)
        : connection(xcb_connect(name.constData(), nullptr))
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~Display() { xcb_disconnect(connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }
    QByteArray property(xcb_window_t window, xcb_atom_t name)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }
    // The class of the window the window manager made active.
    QByteArray activeClass()
    {
        const QByteArray active = property(root, atom("_NET_ACTIVE_WINDOW"));
        if (active.size() != 4)
            return QByteArray();
        const QList<QByteArray> names = property(*reinterpret_cast<const quint32 *>(active.constData()),
                                                 XCB_ATOM_WM_CLASS)
                                            .split('\0');
        return names.value(1);
    }
    // The user types into the active window now: its user time, which a
    // window manager weighs a request for the focus against.
    void typeIntoActiveWindow()
    {
        const QByteArray active = property(root, atom("_NET_ACTIVE_WINDOW"));
        if (active.size() != 4)
            return;
        xcb_window_t window = *reinterpret_cast<const quint32 *>(active.constData());
        const QByteArray timeWindow = property(window, atom("_NET_WM_USER_TIME_WINDOW"));
        if (timeWindow.size() == 4)
            window = *reinterpret_cast<const quint32 *>(timeWindow.constData());
        const quint32 time = now();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL,
                            32, 1, &time);
        xcb_flush(connection);
    }
    bool windowManagerRuns() { return property(root, atom("_NET_SUPPORTING_WM_CHECK")).size() == 4; }
    // The server's time now, as an action of the user's would carry it.
    quint32 now()
    {
        const xcb_window_t window = xcb_generate_id(connection);
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "t");
        xcb_flush(connection);
        quint32 time = 0;
        while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
            const bool notify = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            if (notify)
                time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
            std::free(event);
            if (notify)
                break;
        }
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
        return time;
    }

private:
    xcb_connection_t *connection;
    xcb_window_t root = 0;
};

} // namespace

class TestSecondStartFocus : public QObject
{
    Q_OBJECT

    PrivateXServer server{"1920x1080x24"};
    QProcess windowManager;
    std::unique_ptr<Display> display;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = ProgramRun::environment();
        environment.insert("DISPLAY", server.display());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_XCB_GL_INTEGRATION", "none");
        environment.remove("DESKTOP_STARTUP_ID");
        environment.remove("XDG_ACTIVATION_TOKEN");
        return environment;
    }

    // The program's window open and active, then another program's window
    // in front of it with the focus.
    void windowBehindAnother(std::unique_ptr<QProcess> &program, QProcess &other)
    {
        program = ProgramRun::start({}, environment());
        QTRY_COMPARE_WITH_TIMEOUT(display->activeClass(), programClass, 30000);
        QProcessEnvironment otherEnvironment = environment();
        otherEnvironment.insert("ASAN_OPTIONS", "detect_leaks=0");
        other.setProcessEnvironment(otherEnvironment);
        other.start(R7_TEST_WINDOW, QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(!display->activeClass().isEmpty() && display->activeClass() != programClass, 20000);
        QTest::qWait(200);
        display->typeIntoActiveWindow();
        QTest::qWait(200);
    }

    void secondStart(const QByteArray &startupId)
    {
        QProcessEnvironment second = environment();
        if (!startupId.isEmpty())
            second.insert("DESKTOP_STARTUP_ID", QString::fromLatin1(startupId));
        auto process = ProgramRun::start({}, second);
        QVERIFY(process->waitForFinished(20000));
        QCOMPARE(process->exitCode(), 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        display = std::make_unique<Display>(server.display());
        QProcessEnvironment wm = QProcessEnvironment::systemEnvironment();
        wm.insert("DISPLAY", server.display());
        // The window manager's configuration and theme are the system's.
        wm.insert("XDG_CONFIG_DIRS", "/etc/xdg");
        wm.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        windowManager.setProcessEnvironment(wm);
        windowManager.start("openbox", {"--sm-disable"});
        QVERIFY(windowManager.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(display->windowManagerRuns(), 20000);
    }
    void cleanupTestCase()
    {
        windowManager.terminate();
        windowManager.waitForFinished();
        display.reset();
    }

    void init()
    {
        QDir(ProgramRun::configFolder()).removeRecursively();
        QSettings settings(ProgramRun::settingsPath(), QSettings::IniFormat);
        settings.setValue("VerboseLogging", true);
        settings.setValue("HasBeenRunBefore", true);
        settings.setValue("ShowIntroOnLaunch", false);
        settings.setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
    }

    // The window manager gives the focus to a request stamped later than the
    // user's last action in the window in front.
    void secondStartWithStartupIdFocusesTheWindow()
    {
        std::unique_ptr<QProcess> program;
        QProcess other;
        windowBehindAnother(program, other);
        secondStart("r7-launcher-1_TIME" + QByteArray::number(display->now()));
        QTRY_COMPARE_WITH_TIMEOUT(display->activeClass(), programClass, 10000);
        other.kill();
        other.waitForFinished();
        ProgramRun::stop(*program);
    }
};

QTEST_GUILESS_MAIN(TestSecondStartFocus)
#include "tst_secondstartfocus.moc"

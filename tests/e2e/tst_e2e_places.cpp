// Where the windows open, under a window manager (openbox on an X server of
// the test's own) that places windows as desktops do: each main window where
// the user left it, else centred on the screen, the same from one start to
// the next; each dialog centred over the window it belongs to.
#include "App.h"
#include "AppHarness.h"
#include "DialogAnswerer.h"
#include "ExpertView.h"
#include "LinkedApps.h"
#include "FramedWindow.h"
#include "OpenboxDesktop.h"
#include "Profile.h"
#include "ProfilesView.h"
#include "SettingsFile.h"
#include "SimpleView.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The window's frame where the X server has it: the window manager's frame
// around it (the toolkit's own idea of a window's place and frame may lag
// behind the window manager's).
QRect onScreen(const QWidget *window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_window_t frame = xcb_window_t(window->winId());
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        const xcb_window_t parent = tree ? tree->parent : root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        frame = parent;
    }
    QRect rect;
    if (xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr)) {
        rect = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                     geometry->height + 2 * geometry->border_width);
        std::free(geometry);
    }
    xcb_disconnect(connection);
    return rect;
}

// As a user moves a window: the window manager moves its frame's corner
// there (asked as a pager asks). Not the toolkit's own move, which takes a
// corner for the frame's only once the toolkit has learnt the frame, and it
// may learn it late: a move before that puts the window's contents there,
// its frame a border and a title bar up and to the left.
void moveByWindowManager(const QWidget *window, const QPoint &frameCorner)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = XcbProperties::atom(connection, "_NET_MOVERESIZE_WINDOW");
    // The frame's corner (north-west gravity), x and y given, from a pager.
    event.data.data32[0] = XCB_GRAVITY_NORTH_WEST | 1 << 8 | 1 << 9 | 2 << 12;
    event.data.data32[1] = quint32(frameCorner.x());
    event.data.data32[2] = quint32(frameCorner.y());
    xcb_send_event(connection, 0, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// A report of the window's place as the window manager sends one: its
// contents' corner on the screen.
void reportPlace(const QWidget *window, const QPoint &contentsCorner)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = event.window = xcb_window_t(window->winId());
    event.x = qint16(contentsCorner.x());
    event.y = qint16(contentsCorner.y());
    event.width = quint16(window->width());
    event.height = quint16(window->height());
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// Whether the program has read a report of the window's place (a move of it
// the toolkit was told of) since this was made.
struct ReportRead : QObject
{
    explicit ReportRead(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        done = done || (event->type() == QEvent::Move && event->spontaneous());
        return false;
    }
    bool done = false;
};

// The two centres differ by at most a pixel or two (rounding, a frame's odd
// pixel), or by the slack given.
bool centredOver(const QRect &inner, const QRect &outer, int slack = 2)
{
    const QPoint off = inner.center() - outer.center();
    return qAbs(off.x()) <= slack && qAbs(off.y()) <= slack;
}

} // namespace

class TestPlaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<Desktop> desktop;

    // The main window of this start, shown, framed and settled; its frame.
    static QRect openedFrame(AppHarness &run, bool expert)
    {
        QWidget *window = expert ? static_cast<QWidget *>(run.app()->expert()) : run.app()->simple();
        run.awaitWindow(window);
        awaitFramed(window);
        return onScreen(window);
    }

private slots:
    void initTestCase()
    {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS);
        desktop = std::make_unique<Desktop>(QSize(1600, 900), 0);
        QVERIFY(desktop->start());
    }
    void cleanupTestCase() { desktop.reset(); }

    // Four starts: centred at the first, the same place at the second; moved
    // by the user, and there at the third and the fourth.
    void mainWindowOpensWhereItWasLeft_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::newRow("simple view") << false;
        QTest::newRow("expert view") << true;
    }
    void mainWindowOpensWhereItWasLeft()
    {
        QFETCH(bool, expert);
        AppHarness::clearHome();
        AppHarness::returningUser(expert);
        AppHarness run(20, QStringLiteral("places-%1").arg(expert ? "expert" : "simple"));

        run.start();
        const QRect first = openedFrame(run, expert);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.contains(first), qPrintable(describe(first)));
        // The first window of a run opens before the window manager framed
        // any: its frame is a guess.
        QVERIFY2(centredOver(first, area, 10), qPrintable(describe(first) + " in " + describe(area)));
        QVERIFY(!run.shot("1-first-start").isEmpty());
        run.stop();

        run.start();
        QCOMPARE(openedFrame(run, expert).topLeft(), first.topLeft());
        // The user moves it.
        QWidget *window = run.app()->currentView();
        const QPoint left(area.left() + 40, area.top() + 30);
        moveByWindowManager(window, left);
        TRY_COMPARE(onScreen(window).topLeft(), left);
        QVERIFY(!run.shot("2-moved").isEmpty());
        run.stop();

        for (const char *shot : {"3-third-start", "4-fourth-start"}) {
            run.start();
            QCOMPARE(openedFrame(run, expert).topLeft(), left);
            QVERIFY(!run.shot(shot).isEmpty());
            run.stop();
        }
    }

    // The user moves the window (the window manager moves it), and the
    // program quits before it has read the window manager's report; or it
    // reads late a report of where the window manager held the window while
    // framing it (its contents at the screen's corner, its frame past it), as
    // a busy machine reads them, and quits before the next one. The place
    // kept is where the window is, not what the program last read of it: the
    // next start opens the window where the user left it.
    void placeKeptIsWhereTheWindowIs_data()
    {
        QTest::addColumn<bool>("unread");
        QTest::newRow("quit before the report is read") << true;
        QTest::newRow("framing place reported late") << false;
    }
    void placeKeptIsWhereTheWindowIs()
    {
        QFETCH(bool, unread);
        AppHarness::clearHome();
        AppHarness::returningUser(false);
        AppHarness run(20, QStringLiteral("places-kept-%1").arg(unread ? "unread" : "late"));
        run.start();
        openedFrame(run, false);
        QWidget *window = run.app()->simple();
        QVERIFY(!run.shot("1-opened").isEmpty());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint place(area.left() + 40, area.top() + 30);
        moveByWindowManager(window, place);
        if (unread) {
            // The program's events wait meanwhile.
            QElapsedTimer waited;
            waited.start();
            while (onScreen(window).topLeft() != place && waited.elapsed() < TimeBounds::answerMs)
                QThread::msleep(20);
            QCOMPARE(onScreen(window).topLeft(), place);
        } else {
            TRY_COMPARE(onScreen(window).topLeft(), place);
            TRY_COMPARE(window->frameGeometry().topLeft(), place);
            ReportRead read(window);
            reportPlace(window, area.topLeft());
            TRY_VERIFY(read.done);
            QCoreApplication::processEvents();
            QVERIFY(!run.shot("2-late-report").isEmpty());
        }
        run.stop();

        run.start();
        QCOMPARE(openedFrame(run, false).topLeft(), place);
        QVERIFY(!run.shot("3-next-start").isEmpty());
        run.stop();
    }

    // The link dialog of each view, over a window away from the screen's
    // corner: centred over the window it belongs to.
    void linkDialogOpensOverItsWindow_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::newRow("simple view's profile dialog") << false;
        QTest::newRow("expert view's linked applications") << true;
    }
    void linkDialogOpensOverItsWindow()
    {
        QFETCH(bool, expert);
        AppHarness::clearHome();
        AppHarness::returningUser(expert);
        AppHarness run(20, QStringLiteral("places-link-%1").arg(expert ? "expert" : "simple"));
        run.start();
        const QRect opened = openedFrame(run, expert);
        QWidget *window = run.app()->currentView();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Away from the corner, and from the screen's centre.
        const QPoint place(area.right() - opened.width() - 20, area.bottom() - opened.height() - 10);
        moveByWindowManager(window, place);
        TRY_COMPARE(onScreen(window).topLeft(), place);
        // The program has read where the window is.
        TRY_COMPARE(window->frameGeometry(), onScreen(window));

        QRect linkFrame;
        QRect ownerFrame;
        QString ownerName;
        const auto checkLink = [&](QWidget *link) {
            awaitFramed(link);
            linkFrame = onScreen(link);
            ownerFrame = onScreen(link->parentWidget()->window());
            ownerName = link->parentWidget()->window()->objectName();
            QVERIFY(!run.shot("link").isEmpty());
            WidgetDriver::click(link, "pushButton_cancel");
        };
        if (expert) {
            ExpertView *view = run.app()->expert();
            QVERIFY(WidgetDriver::click(view, "pushButton_settings"));
            LinkedApps *links = view->profilesView()->currentPage()->linkedApps();
            TRY_VERIFY(links->isVisible());
            DialogAnswerer link(checkLink, 10000);
            QVERIFY(WidgetDriver::click(links, "pushButton_add"));
            QVERIFY(link.answered());
        } else {
            // The profile dialog of a new profile, then its link dialog.
            QRect profileFrame;
            DialogAnswerer profile(
                [&](QWidget *dialog) {
                    awaitFramed(dialog);
                    profileFrame = onScreen(dialog);
                    DialogAnswerer link(checkLink, 10000);
                    QVERIFY(WidgetDriver::click(dialog, "btn_add_app"));
                    QVERIFY(link.answered());
                    WidgetDriver::click(dialog, "btn_cancel");
                },
                10000);
            QVERIFY(WidgetDriver::click(run.app()->simple(), "pushButton_create"));
            QVERIFY(profile.answered());
            QVERIFY2(centredOver(profileFrame, onScreen(window)),
                     qPrintable(describe(profileFrame) + " over " + describe(onScreen(window))));
        }
        QVERIFY(linkFrame.isValid());
        QVERIFY2(area.contains(linkFrame), qPrintable(describe(linkFrame)));
        QVERIFY2(centredOver(linkFrame, ownerFrame),
                 qPrintable(describe(linkFrame) + " over " + ownerName + " " + describe(ownerFrame)));
    }
};

QTEST_APPLESS_MAIN(TestPlaces)
#include "tst_e2e_places.moc"

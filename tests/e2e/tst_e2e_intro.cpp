// The first start on a bare X server, no window manager to keep dialogs
// above their windows: the intro dialog is transient for the main window and
// the topmost of the program's windows, so the clicks it waits for reach it.
// And the greeting holds nothing up: the mouse is set up while it shows.
#include "App.h"
#include "AppHarness.h"
#include "DialogAnswerer.h"
#include "IntroDialog.h"
#include "MouseFunctions.h"
#include "MouseView.h"
#include "PackageCreator.h"
#include "SimpleView.h"
#include "SimulatedMouse.h"
#include "TimeBounds.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The windows on the root window of the first screen, bottom to top.
QList<xcb_window_t> stackingOrder(xcb_connection_t *connection)
{
    QList<xcb_window_t> order;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order << children[i];
    std::free(tree);
    return order;
}

xcb_window_t transientFor(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_window_t owner = XCB_WINDOW_NONE;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (reply && xcb_get_property_value_length(reply) == int(sizeof owner))
        owner = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return owner;
}

} // namespace

class TestIntroOnTop : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> run;

private slots:
    void initTestCase()
    {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS);
        AppHarness::clearHome();
    }
    void cleanupTestCase()
    {
        run.reset();
        AppHarness::clearHome();
    }

    // At the first start, and when a second start asks for the window while
    // the dialog shows (the window is shown and raised again).
    void introIsTopmostAtTheFirstStart_data()
    {
        QTest::addColumn<bool>("openedAgain");
        QTest::newRow("first start") << false;
        QTest::newRow("window opened again") << true;
    }
    void introIsTopmostAtTheFirstStart()
    {
        QFETCH(bool, openedAgain);
        run.reset();
        AppHarness::clearHome();
        run = std::make_unique<AppHarness>(5, QStringLiteral("intro-%1").arg(openedAgain ? "again" : "first"));
        run->start();
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        QVERIFY(connection && !xcb_connection_has_error(connection));
        const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });

        QList<xcb_window_t> order;
        xcb_window_t dialogWindow = XCB_WINDOW_NONE;
        xcb_window_t owner = XCB_WINDOW_NONE;
        QList<xcb_window_t> programWindows;
        DialogAnswerer intro([&](QWidget *dialog) {
            if (openedAgain)
                run->app()->showActiveView();
            // What the start does after the dialog opened has run.
            QTest::qWait(500);
            dialogWindow = xcb_window_t(dialog->winId());
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window != dialog)
                    programWindows << xcb_window_t(window->winId());
            }
            order = stackingOrder(connection);
            owner = transientFor(connection, dialogWindow);
            QVERIFY(!run->shot("intro").isEmpty());
            dialog->close();
        });
        QVERIFY(intro.wait());

        QVERIFY(order.contains(dialogWindow));
        QVERIFY(!programWindows.isEmpty());
        for (xcb_window_t window : programWindows) {
            QVERIFY2(order.indexOf(window) < order.indexOf(dialogWindow),
                     qPrintable(QStringLiteral("window 0x%1 is above the intro dialog").arg(window, 0, 16)));
        }
        QCOMPARE(owner, xcb_window_t(run->app()->simple()->winId()));
    }

    // A first start with the mouse plugged in, the greeting left open: the
    // mouse is connected, the profiles uploaded and the model's picture
    // shown while it still shows.
    void mouseIsSetUpWhileTheIntroShows()
    {
        run.reset();
        AppHarness::clearHome();
        run = std::make_unique<AppHarness>(20, QStringLiteral("intro-mouse"));
        run->mouse()->plugIn();
        run->start();
        QPointer<QWidget> shown;
        DialogAnswerer intro([&](QWidget *dialog) {
            shown = dialog;
            // Were the start held up inside a loop of the greeting's own, it
            // would go on only once the greeting closed: the user's hand.
            QTimer::singleShot(20000, dialog, &QWidget::close);
        });
        QVERIFY(intro.wait());
        TRY_VERIFY(run->mouse()->uploads() >= 1);
        QVERIFY(shown && shown->isVisible());
        run->awaitConnection();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(run->mouse()->uploads(), 1);
        QCOMPARE(run->mouse()->ramPackage(), PackageCreator::instance()->package());
        MouseView *scene = run->app()->simple()->mouseView();
        const QImage picture = QPixmap(":/pic/simple_mode/pelkin/mouse_scene/mouse_with_logo.png").toImage();
        QTRY_COMPARE(scene->pictureItem()->pixmap().toImage(), picture);
        QVERIFY(!run->shot("intro-open-mouse-set-up").isEmpty());
        shown->close();
    }
};

QTEST_APPLESS_MAIN(TestIntroOnTop)
#include "tst_e2e_intro.moc"

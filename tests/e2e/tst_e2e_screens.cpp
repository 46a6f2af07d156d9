// Both views and the settings dialog on the screens users have: each case its
// own X server of that size with a window manager (openbox) framing the
// windows, the desktop's scale asked for as the desktops ask a Qt program
// (QT_SCALE_FACTOR, or Xft.dpi in the server's resources), and the simulated
// mouse of one model plugged in. Every window's frame must lie within the
// screen's available area, and the buttons a user needs most must be there
// to click, without moving a window. A picture of the screen after each step.
#include "App.h"
#include "AppHarness.h"
#include "ButtonGraphicsItem.h"
#include "DialogAnswerer.h"
#include "ExpertView.h"
#include "MouseSceneLayout.h"
#include "MouseView.h"
#include "FramedWindow.h"
#include "OpenboxDesktop.h"
#include "QuickConfig.h"
#include "SceneDriver.h"
#include "SettingsFile.h"
#include "TimeBounds.h"
#include "WindowFit.h"
#include "SimpleView.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

QRect availableArea(const QWidget *window)
{
    return window->screen()->availableGeometry();
}

// The window's frame in the screen's own pixels, as the X server has it: the
// window's place on the root window grown by the extents of the frame the
// window manager drew; and the work area it must lie in. The toolkit's
// figures at a fractional scale are rounded, and may hide a pixel.
QRect nativeFrame(const QWidget *window, QRect *workArea)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QRect frame;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const auto id = xcb_window_t(window->winId());
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
        if (geometry && place) {
            frame = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
            const QVector<quint32> sides = frameExtents(connection, id);
            if (sides.size() == 4) // left, right, top, bottom
                frame.adjust(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
        }
        free(geometry);
        free(place);
        const QVector<quint32> area = fourValues(XcbProperties::property(connection, root, "_NET_WORKAREA"));
        *workArea = area.size() == 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
    }
    xcb_disconnect(connection);
    return frame;
}

void verifyFrameInside(const QWidget *window)
{
    // On a busy machine the window manager's word on a move, and the
    // toolkit's, can come late: the frame must end inside.
    // Whether it did is what the checks below say.
    (void)QTest::qWaitFor(
        [window] {
            QRect workArea;
            const QRect native = nativeFrame(window, &workArea);
            return availableArea(window).contains(window->frameGeometry()) && !native.isEmpty()
                   && workArea.contains(native);
        },
        TimeBounds::answerMs);
    const QRect frame = window->frameGeometry();
    const QRect area = availableArea(window);
    QVERIFY2(area.contains(frame),
             qPrintable(
                 QStringLiteral("%1: frame %2 outside %3").arg(window->objectName(), describe(frame), describe(area))));
    QRect workArea;
    const QRect native = nativeFrame(window, &workArea);
    QVERIFY2(!native.isEmpty() && !workArea.isEmpty(), qPrintable(window->objectName()));
    QVERIFY2(workArea.contains(native), qPrintable(QStringLiteral("%1: frame %2 outside %3 in the screen's pixels")
                                                       .arg(window->objectName(), describe(native), describe(workArea))));
}

// Whole on the screen and in its window, not cut by a scroll area: a click
// on it reaches it.
void verifyReachable(const QWidget *root, const QString &name)
{
    const auto *button = WidgetDriver::child<QWidget>(root, name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
    QVERIFY2(availableArea(button->window()).contains(onScreen), qPrintable(name + ": " + describe(onScreen)));
    QVERIFY2(button->visibleRegion().boundingRect() == button->rect(),
             qPrintable(name + ": shown " + describe(button->visibleRegion().boundingRect())));
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

    void shot(AppHarness &run, const QString &step) { QVERIFY2(!run.shot(step).isEmpty(), qPrintable(step)); }

private slots:
    void initTestCase() { AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS); }

    void windowsFitTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scaleFactor");
        QTest::addColumn<int>("xftDpi");
        QTest::addColumn<bool>("secondColumn");
        QTest::addColumn<int>("productId");
        QTest::addColumn<qreal>("ratio");

        QTest::newRow("1280x720") << QSize(1280, 720) << QByteArray() << 0 << false << 20 << 1.0;
        QTest::newRow("1366x768") << QSize(1366, 768) << QByteArray() << 0 << false << 10 << 1.0;
        QTest::newRow("1920x1080-scale-1.5") << QSize(1920, 1080) << QByteArray("1.5") << 0 << false << 30 << 1.5;
        QTest::newRow("1920x1080-xft-144") << QSize(1920, 1080) << QByteArray() << 144 << false << 10 << 1.5;
        QTest::newRow("2560x1440-scale-2") << QSize(2560, 1440) << QByteArray("2") << 0 << false << 20 << 2.0;
        QTest::newRow("1920x1080-second-column") << QSize(1920, 1080) << QByteArray() << 0 << true << 30 << 1.0;
    }

    // The simple view, a click on the picture, the settings dialog, the
    // expert view and back.
    void windowsFitTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scaleFactor);
        QFETCH(int, xftDpi);
        QFETCH(bool, secondColumn);
        QFETCH(int, productId);
        QFETCH(qreal, ratio);

        Desktop desktop(screen, xftDpi);
        QVERIFY(desktop.start());
        App::setHighDpiPolicy(true);
        if (scaleFactor.isEmpty())
            qunsetenv("QT_SCALE_FACTOR");
        else
            qputenv("QT_SCALE_FACTOR", scaleFactor);

        AppHarness::clearHome();
        AppHarness::returningUser();
        QSettings(SettingsFile::path(), QSettings::IniFormat).setValue("ExpertViewSideBySide", secondColumn);
        const QString folder = QStringLiteral("screens-%1").arg(QString::fromLatin1(QTest::currentDataTag()));
        AppHarness run(productId, folder);
        run.start();
        qunsetenv("QT_SCALE_FACTOR");
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), ratio);

        SimpleView *simple = run.app()->simple();
        run.awaitWindow(simple);
        run.plugIn();
        awaitFramed(simple);
        shot(run, "1-simple");
        verifyFrameInside(simple);
        for (const char *button : {"pushButton_expert", "pushButton_settings", "pushButton_info"})
            verifyReachable(simple, button);
        if (QTest::currentTestFailed())
            return;

        // The picture, drawn smaller where it must, still opens the editor of
        // the button clicked on it.
        MouseView *scene = simple->mouseView();
        QGraphicsView *graphics = scene->graphicsView();
        const std::optional<QPointF> point =
            SceneDriver::pointOn(graphics, scene->outline(MouseSceneLayout::RightButton));
        QVERIFY(point);
        SceneDriver::click(graphics, *point);
        QCOMPARE(scene->mode(), int(MouseView::QuickEditor));
        QCOMPARE(scene->selectedId(), int(MouseSceneLayout::RightButton));
        TRY_VERIFY(scene->editor()->isVisible());
        TRY_COMPARE(scene->editor()->graphicsProxyWidget()->opacity(), 1.0);
        shot(run, "2-editor");

        // The information pop-up beside its side-bar button, inside the
        // screen; a click beside it closes it.
        QVERIFY(WidgetDriver::click(simple, "pushButton_info"));
        QWidget *info = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->inherits("PopupInformation"))
                info = window;
        }
        QVERIFY(info);
        TRY_VERIFY(info->isVisible());
        shot(run, "3-information");
        verifyFrameInside(info);
        info->close();

        bool dialogChecked = false;
        DialogAnswerer settings([&](QWidget *dialog) {
            awaitFramed(dialog);
            shot(run, "4-settings");
            verifyFrameInside(dialog);
            verifyReachable(dialog, "btn_yes");
            verifyReachable(dialog, "btn_no");
            // All its rows where the screen has room for them, centred over the
            // window where that fits too.
            QCOMPARE(dialog->height(), qMin(dialog->sizeHint().height(), WindowFit::room(dialog).height()));
            const QRect over = simple->frameGeometry();
            if (over.height() >= dialog->height())
                QVERIFY2(over.contains(dialog->geometry()), qPrintable(describe(dialog->geometry())));
            dialogChecked = true;
            WidgetDriver::click(dialog, "btn_no");
        });
        QVERIFY(WidgetDriver::click(simple, "pushButton_settings"));
        QVERIFY(settings.answered());
        QVERIFY(dialogChecked);

        QVERIFY(WidgetDriver::click(simple, "pushButton_expert"));
        ExpertView *expert = run.app()->expert();
        QCOMPARE(run.app()->currentView(), expert);
        run.awaitWindow(expert);
        awaitFramed(expert);
        shot(run, "5-expert");
        verifyFrameInside(expert);
        // A screen 1280 wide, less the window's border, holds the middle
        // without scrolling it sideways.
        if (WindowFit::room(expert).width() >= 1270) {
            const auto *middle = expert->findChild<QScrollArea *>("scrollArea_middle");
            QVERIFY(middle);
            // Once the layouts have caught up with the window's last size.
            TRY_VERIFY(!middle->horizontalScrollBar()->isVisible());
        }
        for (const char *button : {"pushButton_save", "pushButton_simple_mode", "pushButton_mappings"})
            verifyReachable(expert, button);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(WidgetDriver::click(expert, "pushButton_simple_mode"));
        QCOMPARE(run.app()->currentView(), simple);
        run.awaitWindow(simple);
        awaitFramed(simple);
        verifyFrameInside(simple);
    }
};

QTEST_APPLESS_MAIN(TestScreens)
#include "tst_e2e_screens.moc"

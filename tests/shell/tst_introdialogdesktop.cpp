// The greeting on an X server of the test's own, where the program's own
// requests for the keyboard decide (no window manager stands between): the
// keyboard that another modal dialog of the program's over the same window
// (the update offer) gives up as it closes goes to the greeting. The
// toolkit hands the keyboard a dialog loses to the window that blocks it;
// for a greeting modal only to its window, that was the window under both,
// where no key does anything.
#include "IntroDialog.h"
#include "PrivateXServer.h"
#include "ProcessStateGuard.h"
#include "SettingsFile.h"
#include "TimeBounds.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// The window that has the X server's keyboard, asked on a connection of
// the test's own.
xcb_window_t keyboardWindow()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const auto done = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return XCB_NONE;
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

bool hasKeyboard(const QWidget &window)
{
    return QGuiApplication::focusWindow() == window.windowHandle() && keyboardWindow() == window.winId();
}

} // namespace

class TestIntroDialogDesktop : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;

private slots:
    void init()
    {
        clean.emplace();
        QDir(SettingsFile::folder()).removeRecursively();
    }

    void cleanup()
    {
        clean.reset();
        QDir(SettingsFile::folder()).removeRecursively();
    }

    void greetingOverTheOfferKeepsTheKeyboard()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        TRY_VERIFY(hasKeyboard(window));

        // A first start: the greeting shows, then the update offer over it.
        IntroDialog greeting(false, &window, 20, SettingsFile::ChannelPublic);
        greeting.showIfWanted();
        QVERIFY(greeting.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&greeting));
        greeting.activateWindow();
        TRY_VERIFY(hasKeyboard(greeting));

        QDialog offer(&window, Qt::Tool);
        offer.resize(300, 150);
        offer.setWindowModality(Qt::ApplicationModal);
        offer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&offer));
        offer.activateWindow();
        TRY_VERIFY(hasKeyboard(offer));
        // The offer answered: the keyboard it gives up is the greeting's,
        // whatever else the program does then (here: nothing).
        offer.hide();
        TRY_VERIFY2(hasKeyboard(greeting), qPrintable(QString("the keyboard is with window %1; the greeting is %2, "
                                                              "the window below both %3")
                                                          .arg(keyboardWindow())
                                                          .arg(greeting.winId())
                                                          .arg(window.winId())));
    }
};

int main(int argc, char **argv)
{
    // The X server comes before the toolkit looks for one.
    PrivateXServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no private X server (Xvfb) for the test\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication application(argc, argv);
    TestIntroDialogDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_introdialogdesktop.moc"

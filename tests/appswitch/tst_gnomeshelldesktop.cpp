// The whole program on GNOME Shell as a user meets it with switching left on
// Manual: a real shell started headless, with the program's extension
// installed but not enabled (a first start), a native Wayland window and an
// XWayland window of two programs, and the program's own windows on the
// shell's XWayland display, placed by the shell.
#include "App.h"
#include "AppHarness.h"
#include "AppIdentifier.h"
#include "DialogAnswerer.h"
#include "ForegroundWrapper.h"
#include "GnomeShellSession.h"
#include "LinkProfile.h"
#include "PackageCreator.h"
#include "SimpleView.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QCheckBox>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class TestGnomeShellDesktop : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> run;
    std::unique_ptr<GnomeShellSession> session;
    HeadlessGnomeShell *shell = nullptr;

    // The frame the shell has for the X11 window, empty while it has none.
    // The shell names an X11 window by its id, which newer shells follow
    // with the title: "0x1a00004 (Settings)".
    QRect shellFrame(const QWidget *window)
    {
        const QString found =
            shell->eval(QStringLiteral("(() => { const id = '0x%1'; const w = global.get_window_actors()"
                                       ".map(a => a.get_meta_window()).find(w => { const d = w.get_description();"
                                       " return d === id || d.startsWith(id + ' '); }); if (!w) return '';"
                                       " const f = w.get_frame_rect(); return [f.x, f.y, f.width, f.height].join(' ');"
                                       " })()")
                            .arg(quint32(window->winId()), 0, 16));
        const QStringList numbers = QString(found).remove(QLatin1Char('"')).split(QLatin1Char(' '));
        if (numbers.size() != 4)
            return {};
        return QRect(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt());
    }

private slots:
    void initTestCase()
    {
        if (HeadlessGnomeShell::program().isEmpty())
            QSKIP("gnome-shell is not installed");
        AppHarness::prepareProcess(R7_SHIPPED_DIR, QDir::temp().filePath("shots"));
        AppHarness::clearHome();
        AppHarness::returningUser(false);
        run = std::make_unique<AppHarness>(5, QStringLiteral("gnome-desktop"));

        // The extension installed with the package, never enabled yet.
        session = std::make_unique<GnomeShellSession>();
        session->start(false);
        QVERIFY(!QTest::currentTestFailed());
        shell = session->shell.get();
        QVERIFY(!shell->bus().interface()->isServiceRegistered(GnomeShellWindowSystem::serviceName));

        // The program's windows on the session's XWayland display.
        const QProcessEnvironment x11 = shell->clientEnvironment(false);
        for (const char *name : {"DISPLAY", "XAUTHORITY"})
            qputenv(name, x11.value(name).toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The shell places windows and dialogs itself, dialogs not attached
        // to their window (the default without GNOME's own session, and a
        // setting users change).
        QCOMPARE(shell->eval("const s = new Gio.Settings({schema_id: 'org.gnome.mutter'});"
                             " s.set_boolean('attach-modal-dialogs', false); Gio.Settings.sync();"
                             " s.get_boolean('attach-modal-dialogs')"),
                 QString("false"));
        QVERIFY(shell->hideOverview());

        run->start();
        run->awaitWindow(run->app()->simple());
        QVERIFY(!PackageCreator::instance()->autoSwitching());
    }
    void cleanupTestCase()
    {
        run.reset();
        session.reset();
    }

    // The program enables its extension as it starts, whatever the mode:
    // the link dialog lists the programs of both kinds of window.
    void linkDialogListsTheOpenProgramsInManual()
    {
        TRY_VERIFY(shell->bus().interface()->isServiceRegistered(GnomeShellWindowSystem::serviceName));
        // The extension's first answer has come.
        WindowSystem &windows = ForegroundWrapper::instance()->identifier().windowSystem();
        const auto listed = [&windows](const QProcess &client) {
            for (const WindowSystem::WindowId window : windows.topLevelWindows()) {
                if (windows.windowProcessId(window) == quint32(client.processId()))
                    return true;
            }
            return false;
        };
        TRY_VERIFY(listed(session->native) && listed(session->xwayland));
        LinkProfile dialog(nullptr, {}, "Native", "v");
        QVERIFY(WidgetDriver::child<QCheckBox>(&dialog, "r7-native-window"));
        QVERIFY(WidgetDriver::child<QCheckBox>(&dialog, "r7-x-window"));
    }

    // The settings dialog, frameless and modal, opens centred over its
    // window where the shell leaves the place to the program.
    void dialogOpensCentredOverItsWindow()
    {
        SimpleView *window = run->app()->simple();
        TRY_VERIFY(shellFrame(window).isValid());
        QRect dialogFrame;
        QRect windowFrame;
        DialogAnswerer answer(
            [&](QWidget *dialog) {
                const auto centred = [&] {
                    dialogFrame = shellFrame(dialog);
                    windowFrame = shellFrame(window);
                    const QPoint off = dialogFrame.center() - windowFrame.center();
                    return dialogFrame.isValid() && qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2;
                };
                // Settled: the shell and the program agree, and stay so.
                (void)QTest::qWaitFor(centred, TimeBounds::answerMs);
                QTest::qWait(500);
                centred();
                qobject_cast<QDialog *>(dialog)->reject();
            },
            20000);
        QVERIFY(WidgetDriver::click(window, "pushButton_settings"));
        QVERIFY(answer.answered());
        const QPoint off = dialogFrame.center() - windowFrame.center();
        QVERIFY2(dialogFrame.isValid() && qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                 qPrintable(describe(dialogFrame) + " over " + describe(windowFrame)));
    }
};

QTEST_APPLESS_MAIN(TestGnomeShellDesktop)
#include "tst_gnomeshelldesktop.moc"

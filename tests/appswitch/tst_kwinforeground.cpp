// The foreground detector on a real KWin of the test's own (Wayland with
// XWayland, virtual output, private bus): small windows of programs "notes"
// (native Wayland) and "game" (XWayland), and the focus moved between them by
// a KWin script of the test's own, as the user would.
#include "DetectorFixture.h"
#include "KWinSession.h"
#include "KWinWindowSystem.h"
#include "ProcessTools.h"
#include "TimeBounds.h"
#include "WarningLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <xcb/xcb.h>

namespace {

using Detector = DetectorFixture<KWinWindowSystem, ProcessTools>;

// Takes the process id of each listed top-level window and sorts them, so the result compares
// equal to bothProcesses() whatever order KWin lists the windows in.
QVector<quint32> processIds(KWinWindowSystem &windows)
{
    QVector<quint32> ids;
    for (WindowSystem::WindowId window : windows.topLevelWindows())
        ids.append(windows.windowProcessId(window));
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The slots share one KWin and its windows: the notes and game windows started in the first test
// are still there for the listing and malformed-report tests, and the last test stops KWin.
class TestKWinForeground : public QObject
{
    Q_OBJECT

private:
    // Holds settings.ini and two copies of the test window named notes and game; those file names
    // are the names the tests expect the detector to announce.
    QTemporaryDir folder;
    KWinSession kwin;
    QProcess notes;
    QProcess game;
    // Lives across all tests; each test that counts warnings clears its lines first, so earlier
    // tests' warnings do not leak into the counts.
    std::unique_ptr<WarningLog> warnings;

    QString settingsPath() const { return folder.filePath("settings.ini"); }
    QString program(const QString &name) const { return folder.filePath(name); }

    // Kill and then wait, so the process has ended before KWin is stopped or a window of the same
    // name is started again.
    static void end(QProcess &process)
    {
        process.kill();
        process.waitForFinished();
    }
    // Sorted in the same way as processIds, so the two vectors compare element by element.
    QVector<quint32> bothProcesses() const
    {
        QVector<quint32> ids{quint32(notes.processId()), quint32(game.processId())};
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Calls the detector's object on KWin's behalf from a script of the test's own.
    bool reportAsKWin(const KWinWindowSystem &windows, const QString &method, const QString &text)
    {
        // Backslashes are escaped before quotes, so the text survives unchanged inside the
        // script's string literal; done the other way round, the backslashes added for quotes
        // would be doubled. Example: {"pid":12} becomes {\"pid\":12}.
        QString quoted = text;
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        // The call is sent by KWin to this process's own bus name and the detector's object path,
        // so it is taken as a report from KWin, as in the malformed-report rows.
        return kwin.runScript(
            QString("callDBus(\"%1\", \"%2\", \"org.corvanelle.r7.KWinWindows\", \"%3\", \"%4\");")
                .arg(QDBusConnection::sessionBus().baseService(), windows.objectPath(), method, quoted));
    }

private slots:
    void initTestCase()
    {
        // Without this registration QSignalSpy could not record the WindowId argument of
        // activeWindowChanged, nor value<WindowId>() read it back.
        qRegisterMetaType<WindowSystem::WindowId>("WindowSystem::WindowId");
        if (!KWinSession::installed())
            QSKIP("kwin_wayland is not installed");
        QVERIFY2(kwin.start(), qPrintable(kwin.problem()));
        // The detector talks to KWin over the session bus: this one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", kwin.busAddress().toUtf8());
        // The same test window program under two names, so that the two windows belong to two
        // distinct programs.
        for (const QString name : {"notes", "game"})
            QVERIFY(QFile::copy(R7_TEST_WINDOW, program(name)));
        QSettings(settingsPath(), QSettings::IniFormat).setValue("RecheckAppSwitchTimeout", 0);
        warnings = std::make_unique<WarningLog>();
    }

    void cleanupTestCase()
    {
        warnings.reset();
        end(notes);
        end(game);
    }

    // Each new window is confirmed by its announcement, then notes, game and notes are activated
    // in turn, each adding exactly one announcement whose active window belongs to that process.
    // After stop the script must be gone, and a further activation must announce nothing within
    // 300 ms.
    void followsTheFocusBetweenWaylandAndXWaylandWindows()
    {
        Detector detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        QSignalSpy changes(&detector.windows, &WindowSystem::activeWindowChanged);
        ForegroundWrapper::instance()->start();
        TRY_VERIFY(kwin.isScriptLoaded(detector.windows.scriptName()));

        // Each new window, put in front.
        const auto announcedLast = [&announced](const QString &name) {
            // Only the most recent announcement is checked, so an earlier announcement of the same
            // name does not satisfy the wait.
            return [&announced, name] { return !announced.isEmpty() && announced.last().at(0).toString() == name; };
        };
        kwin.startWindow(notes, program("notes"), KWinSession::Wayland);
        QVERIFY(kwin.putInFront("notes", announcedLast("notes")));
        kwin.startWindow(game, program("game"), KWinSession::XWayland);
        QVERIFY(kwin.putInFront("game", announcedLast("game")));
        QCOMPARE(processIds(detector.windows), bothProcesses());

        for (const QString name : {"notes", "game", "notes"}) {
            // Taken before activating, so each activation must add exactly one announcement, no
            // more.
            const int before = announced.size();
            QVERIFY(kwin.activate(name));
            TRY_COMPARE(announced.size(), before + 1);
            QCOMPARE(announced.last().at(0).toString(), name);
            const QProcess &owner = name == "notes" ? notes : game;
            QCOMPARE(detector.windows.windowProcessId(detector.windows.activeWindow()), quint32(owner.processId()));
        }
        // The null activation of each switch is not passed on.
        for (const QList<QVariant> &change : qAsConst(changes))
            QVERIFY(change.at(0).toUInt() != 0);
        // Each activeWindowChanged matched one announcement, with no extra change signals.
        QCOMPARE(changes.size(), announced.size());

        ForegroundWrapper::instance()->stop();
        TRY_VERIFY(!kwin.isScriptLoaded(detector.windows.scriptName()));
        const int stopped = announced.size();
        QVERIFY(kwin.activate("game"));
        QTest::qWait(300);
        QCOMPARE(announced.size(), stopped);
    }

    // A window system that never starts watching still lists the windows through the script. Each
    // call must finish in under 5 s; it is retried every 20 ms until both processes appear or
    // answerMs runs out, and no script may stay loaded afterwards.
    void listsTheWindowsWithoutWatching()
    {
        KWinWindowSystem windows;
        QElapsedTimer clock;
        QElapsedTimer waited;
        waited.start();
        QVector<quint32> listed;
        // Each call waits a little for the script's answer (40 ms), not as
        // long as KWin takes: far less than a D-Bus call's 25 s.
        while (listed != bothProcesses() && waited.elapsed() < TimeBounds::answerMs) {
            clock.start();
            listed = processIds(windows);
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
            QTest::qWait(20);
        }
        QCOMPARE(listed, bothProcesses());
        TRY_VERIFY(!kwin.isScriptLoaded(windows.scriptName()));
    }

    void refusesReportsFromOthers()
    {
        KWinWindowSystem windows;
        QSignalSpy changes(&windows, &WindowSystem::activeWindowChanged);
        windows.startWatching();
        TRY_VERIFY(kwin.isScriptLoaded(windows.scriptName()));
        TRY_VERIFY(windows.activeWindow() != 0);
        const WindowSystem::WindowId active = windows.activeWindow();
        warnings->lines.clear();

        // A well-formed report, so that the refusal can only come from who sends it, not from its
        // content.
        QDBusMessage report =
            QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), windows.objectPath(),
                                           "org.corvanelle.r7.KWinWindows", "windowActivated");
        report << R"({"id":"{forged}","pid":1,"resourceClass":"x","caption":"x"})";
        // From another connection of this process: the reply comes from its own event loop.
        for (int i = 0; i < 2; ++i) {
            // Sent twice: both calls are denied, yet the warning is counted once, and neither the
            // active window nor the change signals move.
            QDBusPendingCall reply = kwin.connection().asyncCall(report);
            TRY_VERIFY(reply.isFinished());
            QVERIFY(reply.isError());
            QCOMPARE(reply.error().type(), QDBusError::AccessDenied);
        }
        QCOMPARE(windows.activeWindow(), active);
        QVERIFY(changes.isEmpty());
        QCOMPARE(warnings->containing("refused a call from"), 1);
        windows.stopWatching();
    }

    // Each row breaks one rule of a report: bad JSON, a missing id, or a pid that is not a whole
    // number in 32 bits. Example: 4294967296 is 2^32, one past the largest quint32, 4294967295,
    // and is refused like 1e300.
    void malformedReportsAreLoggedOnceAndIgnored_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::newRow("not JSON") << "windowActivated"
                                  << "{id:"
                                  << "not JSON";
        QTest::newRow("no id") << "windowActivated"
                               << R"({"pid":12})"
                               << "malformed activation";
        QTest::newRow("pid a text") << "windowActivated"
                                    << R"({"id":"{a}","pid":"12"})"
                                    << "malformed activation";
        QTest::newRow("pid a fraction") << "windowAdded"
                                        << R"({"id":"{a}","pid":1.5})"
                                        << "malformed new window";
        QTest::newRow("pid far too large") << "windowAdded"
                                           << R"({"id":"{a}","pid":1e300})"
                                           << "malformed new window";
        QTest::newRow("pid too large") << "windowAdded"
                                       << R"({"id":"{a}","pid":4294967296})"
                                       << "malformed new window";
        QTest::newRow("list not an object") << "windowList"
                                            << "[]"
                                            << "malformed window list";
        QTest::newRow("removal without id") << "windowRemoved"
                                            << "{}"
                                            << "malformed removal";
    }

    // Each malformed report is sent twice through KWin; exactly one warning must remain after a
    // further 100 ms, with the window list, the active window and the change signals all left as
    // they were.
    void malformedReportsAreLoggedOnceAndIgnored()
    {
        QFETCH(QString, method);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        KWinWindowSystem windows;
        windows.startWatching();
        TRY_VERIFY(kwin.isScriptLoaded(windows.scriptName()));
        TRY_COMPARE(processIds(windows), bothProcesses());
        const WindowSystem::WindowId active = windows.activeWindow();
        QSignalSpy changes(&windows, &WindowSystem::activeWindowChanged);
        warnings->lines.clear();

        QVERIFY(reportAsKWin(windows, method, text));
        QVERIFY(reportAsKWin(windows, method, text));
        TRY_COMPARE(warnings->containing(warning), 1);
        QTest::qWait(100);
        QCOMPARE(warnings->lines.size(), 1);
        QCOMPARE(processIds(windows), bothProcesses());
        QCOMPARE(windows.activeWindow(), active);
        QVERIFY(changes.isEmpty());
        windows.stopWatching();
    }

    // An X11 window that does not name its process (no _NET_WM_PID).
    void anX11WindowWithoutProcessIsNoProgram()
    {
        Detector detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        QSignalSpy changes(&detector.windows, &WindowSystem::activeWindowChanged);
        ForegroundWrapper::instance()->start();
        TRY_VERIFY(kwin.isScriptLoaded(detector.windows.scriptName()));

        // The X authority is set only for xcb_connect and is removed again right after it.
        qputenv("XAUTHORITY", kwin.x11Authority());
        xcb_connection_t *x = xcb_connect(kwin.x11Display().constData(), nullptr);
        qunsetenv("XAUTHORITY");
        // The guard closes the X connection on every way out of the test, including an early
        // return from a failed QVERIFY.
        const auto disconnect = qScopeGuard([x] { xcb_disconnect(x); });
        const WindowSystem::WindowId before = detector.windows.activeWindow();
        QVERIFY(!xcb_connection_has_error(x));
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        const xcb_window_t nameless = xcb_generate_id(x);
        // A bare 100x100 top-level window on the root, created with no properties at all, so it
        // carries no process id.
        xcb_create_window(x, XCB_COPY_FROM_PARENT, nameless, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // A title, by which the test can give it the focus; still no process.
        const QByteArray title = "nameless";
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, nameless, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            quint32(title.size()), title.constData());
        xcb_map_window(x, nameless);
        xcb_flush(x);

        // Put in front as the user would, once KWin shows it. The detector
        // hears of it as an activation or, where KWin runs the detector's
        // script only after the window came (the script is loaded before it
        // runs), in the script's first list of windows.
        const auto namelessInFront = [&detector, before] {
            // Holds once a window other than the earlier one is active and KWin reports no process
            // for it (pid 0).
            const WindowSystem::WindowId active = detector.windows.activeWindow();
            return active != 0 && active != before && detector.windows.windowProcessId(active) == 0;
        };
        QVERIFY(kwin.putInFront(QString::fromLatin1(title), namelessInFront));
        const WindowSystem::WindowId window = detector.windows.activeWindow();
        // At most one change: none where the window arrived in the script's first list, one where
        // it came as an activation, and then it must be this window.
        QVERIFY(changes.size() <= 1);
        if (!changes.isEmpty())
            QCOMPARE(changes.at(0).at(0).value<WindowSystem::WindowId>(), window);
        QTest::qWait(100);
        // A window without a process is never announced as a program.
        QVERIFY(announced.isEmpty());
        ForegroundWrapper::instance()->stop();
    }

    // Running the event loop once and quitting it is enough for the script to be unloaded, with no
    // stopWatching call.
    void unloadsTheScriptWhenTheApplicationQuits()
    {
        KWinWindowSystem windows;
        windows.startWatching();
        TRY_VERIFY(kwin.isScriptLoaded(windows.scriptName()));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        TRY_VERIFY(!kwin.isScriptLoaded(windows.scriptName()));
    }

    // Last: it ends KWin, with the windows.
    void followsKWinAgainWhenItIsBack()
    {
        // KWin is stopped with its windows: one warning, no active window, an empty list returned
        // at once. After a restart the detector loads its script again by itself and announces the
        // new game window, with no further warning.
        Detector detector(settingsPath());
        QSignalSpy announced(ForegroundWrapper::instance(), &ForegroundWrapper::foregroundChanged);
        ForegroundWrapper::instance()->start();
        TRY_VERIFY(kwin.isScriptLoaded(detector.windows.scriptName()));
        TRY_VERIFY(detector.windows.activeWindow() != 0);
        warnings->lines.clear();

        TRY_VERIFY(KWinWindowSystem::available());
        kwin.stop();
        end(notes);
        end(game);
        TRY_COMPARE(warnings->containing("KWin left the session bus"), 1);
        QVERIFY(!KWinWindowSystem::available());
        QCOMPARE(detector.windows.activeWindow(), 0u);
        QVERIFY(detector.windows.topLevelWindows().isEmpty());
        // Without KWin nothing waits out the 40 ms for a list.
        const qint64 listedMs = TimeBounds::shortestRunMs([&] { detector.windows.topLevelWindows(); });
        // 40 ms is the time a list call waits for the script's answer; being quicker shows no wait
        // was made.
        QVERIFY2(listedMs < 40, qPrintable(QString::number(listedMs)));

        QVERIFY2(kwin.start(), qPrintable(kwin.problem()));
        // The bus answers a probe within its short time limit once it is not busy.
        TRY_VERIFY(KWinWindowSystem::available());
        TRY_VERIFY(kwin.isScriptLoaded(detector.windows.scriptName()));
        kwin.startWindow(game, program("game"), KWinSession::XWayland);
        TRY_VERIFY(!announced.isEmpty());
        QCOMPARE(announced.last().at(0).toString(), QString("game"));
        QCOMPARE(warnings->lines.size(), 1);
        ForegroundWrapper::instance()->stop();
    }
};

QTEST_MAIN(TestKWinForeground)
#include "tst_kwinforeground.moc"

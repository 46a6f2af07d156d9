// The keyboard and mouse hooks of the keystroke recorder, over a desktop the
// test types on, and the translation of X11 keys into virtual-key codes.
#include "FakeInputHookBackend.h"
#include "InputHook.h"
#include "OutputAction_Keyboard.h"
#include "WarningLog.h"
#include "X11InputHookBackend.h"
#include "X11VirtualKeys.h"

#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <optional>

namespace {

// A widget that counts the key and mouse events that reach it.
struct CountingWidget : QWidget
{
    // Presses and releases both count here, so one QTest::keyClick adds 2; the tests expect 0
    // where a recording swallowed the keys and 2 where they reached the widget.
    int keys = 0;
    int presses = 0;
    void keyPressEvent(QKeyEvent *) override { ++keys; }
    void keyReleaseEvent(QKeyEvent *) override { ++keys; }
    // Only mouse presses are counted; the recording tests expect 0, which shows the press that
    // stops a recording is consumed and not passed on.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

using KeyEvents = QList<QPair<long, bool>>;

// Flattens each emission of keyHooked or keyRecorded into a (code, pressed) pair, so that a whole
// sequence of events can be compared in one QCOMPARE; argument 0 is read as the code and argument
// 1 as the press flag.
KeyEvents keyEvents(const QSignalSpy &spy)
{
    KeyEvents events;
    for (const QList<QVariant> &arguments : spy)
        events.append({arguments.at(0).toLongLong(), arguments.at(1).toBool()});
    return events;
}

} // namespace

// Each test gets a fresh fake desktop from init and loses it in cleanup, so the backend's watch
// state and its starts() count begin anew for every test.
class TestInputHook : public QObject
{
    Q_OBJECT

    std::optional<FakeInputHookBackend::Installed> desktop;
    // Returns whatever the current fake installation hands out;
    // stopOnAHookNeverStartedRemovesItsFilter expects nullptr from it when no hook ever started a
    // desktop watch.
    FakeInputHookBackend *backend() const { return desktop->backend(); }

private slots:
    // Installed with no arguments; withoutADisplayTheProgramsOwnEventsAreRecorded emplaces it
    // again with its own arguments, replacing this one.
    void init() { desktop.emplace(); }
    void cleanup() { desktop.reset(); }

    // Traced: press 0xA0, tap 0x41 and release 0xA0 give four keyHooked events in exactly that
    // order, a tap giving a press then a release; the left click gives no key but one
    // stopRecording. After stop the watch is gone, so tapping 0x42 leaves the count at 4.
    void reportsKeysAndTheLeftButtonOnlyWhileStarted()
    {
        InputHook hook;
        QSignalSpy keys(&hook, &InputHook::keyHooked);
        QSignalSpy stops(&hook, &InputHook::stopRecording);
        hook.start();
        QVERIFY(hook.isActive());
        QVERIFY(backend()->isWatching());
        backend()->press(0xA0);
        backend()->tap(0x41);
        backend()->release(0xA0);
        backend()->leftClick();
        QCOMPARE(keyEvents(keys), (KeyEvents{{0xA0, true}, {0x41, true}, {0x41, false}, {0xA0, false}}));
        QCOMPARE(stops.count(), 1);

        hook.stop();
        QVERIFY(!hook.isActive());
        QVERIFY(!backend()->isWatching());
        backend()->tap(0x42);
        QCOMPARE(keys.count(), 4);
    }

    // A second start on an active hook must not open another watch: starts() stays 1 after two
    // starts and only reaches 2 after a stop and a fresh start.
    void startTwiceWatchesOnce()
    {
        InputHook hook;
        hook.start();
        hook.start();
        QCOMPARE(backend()->starts(), 1);
        hook.stop();
        hook.start();
        QCOMPARE(backend()->starts(), 2);
    }

    // The second recorder to start takes the one watch over: the first is
    // told to stop, and is stopped even when its recorder does not listen.
    void startingASecondHookStopsTheFirst_data()
    {
        QTest::addColumn<bool>("firstRecorderStops");
        QTest::newRow("its recorder stops it") << true;
        QTest::newRow("nobody listens") << false;
    }
    // In both rows the first hook ends up inactive after one stopRecording, even where no slot
    // stops it. The single tap then yields 2 events (press and release) for the second hook and
    // none for the first.
    void startingASecondHookStopsTheFirst()
    {
        QFETCH(bool, firstRecorderStops);
        InputHook first;
        InputHook second;
        if (firstRecorderStops)
            connect(&first, &InputHook::stopRecording, &first, &InputHook::stop);
        QSignalSpy firstStops(&first, &InputHook::stopRecording);
        QSignalSpy firstKeys(&first, &InputHook::keyHooked);
        QSignalSpy secondKeys(&second, &InputHook::keyHooked);
        first.start();
        second.start();
        QCOMPARE(firstStops.count(), 1);
        QVERIFY(!first.isActive());
        QVERIFY(second.isActive());
        QVERIFY(backend()->isWatching());
        backend()->tap(0x41);
        QCOMPARE(firstKeys.count(), 0);
        QCOMPARE(secondKeys.count(), 2);

        // Stopping the first again leaves the second's watch alone.
        first.stop();
        QVERIFY(backend()->isWatching());
    }

    // Destroying a hook that is still started must end the backend's watch; otherwise a later hook
    // could not take it over, which the start of next then checks.
    void destroyingAStartedHookEndsTheWatch()
    {
        auto hook = std::make_unique<InputHook>();
        hook->start();
        hook.reset();
        QVERIFY(!backend()->isWatching());
        InputHook next;
        next.start();
        QVERIFY(next.isActive());
    }

    // Without a display, or with the program's windows where the desktop
    // watch does not reach, the program's own key events are recorded, and
    // consumed, until stop; a mouse press stops the recording.
    void withoutADisplayTheProgramsOwnEventsAreRecorded_data()
    {
        QTest::addColumn<bool>("hasDisplay");
        QTest::addColumn<bool>("reachesWindows");
        QTest::newRow("no display") << false << true;
        QTest::newRow("windows on another platform") << true << false;
    }
    // The desktop is replaced with one that either has no display or does not reach the program's
    // windows. The first start warns once; the stop and second start add no line. After the final
    // stop the widget gets its keys again. starts() is 2 in the no-display row (both starts reach
    // the backend) and 0 where the windows are out of reach.
    void withoutADisplayTheProgramsOwnEventsAreRecorded()
    {
        QFETCH(bool, hasDisplay);
        QFETCH(bool, reachesWindows);
        desktop.emplace(hasDisplay, reachesWindows);
        CountingWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        InputHook hook;
        QSignalSpy recorded(&hook, &InputHook::keyRecorded);
        QSignalSpy stops(&hook, &InputHook::stopRecording);
        {
            // Scoped so that only warnings from the start, stop, start sequence are counted, not
            // those of the key clicks below.
            WarningLog log;
            hook.start();
            hook.stop();
            hook.start();
            QCOMPARE(log.lines.size(), 1); // said once
            QVERIFY(log.lines.at(0).startsWith("InputHook: "));
        }

        QTest::keyClick(&window, Qt::Key_A);
        QTest::mousePress(&window, Qt::LeftButton);
        QCOMPARE(keyEvents(recorded), (KeyEvents{{Qt::Key_A, true}, {Qt::Key_A, false}}));
        QCOMPARE(stops.count(), 1);
        QCOMPARE(window.keys, 0);
        QCOMPARE(window.presses, 0);

        hook.stop();
        QTest::keyClick(&window, Qt::Key_B);
        QCOMPARE(recorded.count(), 2);
        QCOMPARE(window.keys, 2);
        // A watch that does not reach the windows is not held either.
        QCOMPARE(backend()->starts(), reachesWindows ? 2 : 0);
    }

    // The X11 watch reaches the windows of X11 clients (and of no display
    // at all), not those of a native Wayland client.
    void theX11WatchReachesAllButWaylandWindows_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("reached");
        QTest::newRow("X11") << "xcb" << true;
        QTest::newRow("offscreen") << "offscreen" << true;
        QTest::newRow("Wayland") << "wayland" << false;
        QTest::newRow("Wayland, EGL") << "wayland-egl" << false;
    }
    // reaches decides by the platform name alone: the rows expect xcb and offscreen to be reached
    // and both Wayland names not.
    void theX11WatchReachesAllButWaylandWindows()
    {
        QFETCH(QString, platform);
        QFETCH(bool, reached);
        QCOMPARE(X11InputHookBackend().reaches(platform), reached);
    }

    // The hook is made an application event filter directly, never started; keys reaching 2 after
    // stop shows the filter no longer takes the key events.
    void stopOnAHookNeverStartedRemovesItsFilter()
    {
        CountingWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        InputHook hook;
        qApp->installEventFilter(&hook);
        hook.stop();
        QTest::keyClick(&window, Qt::Key_A);
        QCOMPARE(window.keys, 2);
        QCOMPARE(backend(), nullptr); // no desktop watch was touched
    }

    // ------------------------------------------------ X11 keys to codes

    void keysymsGiveVirtualKeyCodes_data()
    {
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<int>("code");
        QTest::newRow("a") << 0x61u << 0x41;
        QTest::newRow("z") << 0x7au << 0x5A;
        QTest::newRow("A (a layout's capital)") << 0x41u << 0x41;
        QTest::newRow("0") << 0x30u << 0x30;
        QTest::newRow("9") << 0x39u << 0x39;
        QTest::newRow("minus") << 0x2du << 0xBD;
        QTest::newRow("grave") << 0x60u << 0xC0;
        QTest::newRow("apostrophe") << 0x27u << 0xDE;
        QTest::newRow("space") << 0x20u << 0x20;
        QTest::newRow("Shift_L") << 0xffe1u << 0xA0;
        QTest::newRow("Control_R") << 0xffe4u << 0xA3;
        QTest::newRow("Alt_R") << 0xffeau << 0xA5;
        QTest::newRow("ISO_Level3_Shift") << 0xfe03u << 0xA5;
        QTest::newRow("Super_L") << 0xffebu << 0x5B;
        QTest::newRow("Menu") << 0xff67u << 0x5D;
        QTest::newRow("Return") << 0xff0du << 0x0D;
        QTest::newRow("ISO_Left_Tab") << 0xfe20u << 0x09;
        QTest::newRow("Delete") << 0xffffu << 0x2E;
        QTest::newRow("Next") << 0xff56u << 0x22;
        QTest::newRow("F1") << 0xffbeu << 0x70;
        QTest::newRow("F5") << 0xffc2u << 0x74;
        QTest::newRow("F24") << 0xffd5u << 0x87;
        QTest::newRow("KP_7") << 0xffb7u << 0x67;
        QTest::newRow("KP_0") << 0xffb0u << 0x60;
        QTest::newRow("KP_Enter") << 0xff8du << 0x0D;
        QTest::newRow("KP_Divide") << 0xffafu << 0x6F;
        QTest::newRow("Num_Lock") << 0xff7fu << 0x90;
        QTest::newRow("XF86AudioPlay") << 0x1008ff14u << 0xB3;
        QTest::newRow("XF86AudioMute") << 0x1008ff12u << 0xAD;
        QTest::newRow("NoSymbol") << 0u << 0;
        QTest::newRow("KP_Home (Num Lock off)") << 0xff95u << 0;
        QTest::newRow("F25") << 0xffd6u << 0;
        QTest::newRow("adiaeresis") << 0xe4u << 0;
    }
    // The rows expect letters of either case to give the same code (a and A both 0x41) and keysyms
    // with no code, such as F25 or adiaeresis, to give 0.
    void keysymsGiveVirtualKeyCodes()
    {
        QFETCH(uint, keysym);
        QFETCH(int, code);
        QCOMPARE(X11VirtualKeys::fromKeysym(keysym), code);
    }

    void keypadKeysCountByTheirNumLockKeysym_data()
    {
        QTest::addColumn<uint>("unshifted");
        QTest::addColumn<uint>("shifted");
        QTest::addColumn<uint>("recorded");
        QTest::newRow("a / A") << 0x61u << 0x41u << 0x61u;
        QTest::newRow("1 / exclam") << 0x31u << 0x21u << 0x31u;
        QTest::newRow("KP_Home / KP_7") << 0xff95u << 0xffb7u << 0xffb7u;
        QTest::newRow("KP_Delete / KP_Decimal") << 0xff9fu << 0xffaeu << 0xffaeu;
        QTest::newRow("KP_Divide / XF86_Ungrab") << 0xffafu << 0x1008fe20u << 0xffafu;
        QTest::newRow("KP_Enter alone") << 0xff8du << 0u << 0xff8du;
    }
    // Per the rows, the shifted keysym is recorded only where both are keypad keys, as
    // KP_Home/KP_7 gives KP_7; otherwise the unshifted one is kept, including when shifted is 0.
    void keypadKeysCountByTheirNumLockKeysym()
    {
        QFETCH(uint, unshifted);
        QFETCH(uint, shifted);
        QFETCH(uint, recorded);
        QCOMPARE(X11VirtualKeys::recordedKeysym(unshifted, shifted), recorded);
    }

    // Every code the recorder's key tables know comes from some X11 key.
    void everyRecordedVirtualKeyIsReached()
    {
        // Every keysym in 0..0xffff and in the vendor range goes through fromKeysym, and each
        // resulting code is kept, 0 included.
        QSet<int> reached;
        auto collect = [&reached](uint32_t first, uint32_t last) {
            for (uint32_t keysym = first; keysym <= last; ++keysym)
                reached.insert(X11VirtualKeys::fromKeysym(keysym));
        };
        collect(0, 0xffff);
        collect(0x1008ff00, 0x1008ffff); // the vendor keys (media)
        int known = 0;
        // Each code from 1 to 0xff that OutputAction_Keyboard accepts as a virtual-key code must
        // be among those reached; known > 100 keeps the check from passing when almost no code is
        // accepted.
        for (int code = 1; code <= 0xff; ++code) {
            OutputAction_Keyboard record(30);
            if (!record.setFromKeyCode(code, OutputAction_Keyboard::VirtualKeyCode))
                continue;
            ++known;
            QVERIFY2(reached.contains(code), qPrintable(QString::number(code, 16)));
        }
        QVERIFY(known > 100);
    }
};

// QTEST_MAIN builds a full application, which the widget tests need for showing and exposing
// windows.
QTEST_MAIN(TestInputHook)
#include "tst_inputhook.moc"

// Which window system the detector follows: the session's kind and which of
// the Wayland desktops' interfaces answer, with scripted candidates and a
// scripted stand-in for X11; then the probe of a name on the bus that the
// D-Bus desktops' candidates use.
#include "BusNames.h"
#include "DesktopWindowSystem.h"
#include "FakeWindowSystem.h"
#include "GnomeShellWindowSystem.h"
#include "KWinWindowSystem.h"
#include "PrivateSessionBus.h"
#include "TimeBounds.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

namespace {

QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// Two candidates answering as told; each probe is counted and each window
// system made is a fake with one window of its own.
struct Desktop
{
    QList<bool> answering;
    QStringList probed;
    FakeWindowSystem *made = nullptr;
    // When given, it answers for the candidate of that index instead.
    std::function<BusNames::Presence(int)> answer = {};

    std::unique_ptr<DesktopWindowSystem> build()
    {
        std::vector<DesktopWindowSystem::Candidate> candidates;
        const QStringList names{"first", "second"};
        for (int i = 0; i < names.size(); ++i) {
            const QString name = names.at(i);
            candidates.push_back({name,
                                  [this, i, name] {
                                      probed.append(name);
                                      if (answer)
                                          return answer(i);
                                      return answering.value(i) ? BusNames::Presence::Owned
                                                                : BusNames::Presence::NotOwned;
                                  },
                                  [this, i] { return make(WindowSystem::WindowId(10 + i)); }});
        }
        return std::make_unique<DesktopWindowSystem>(std::move(candidates), [this] { return make(99); });
    }

    std::unique_ptr<WindowSystem> make(WindowSystem::WindowId window)
    {
        auto windows = std::make_unique<FakeWindowSystem>();
        windows->addWindow(window, 4000 + window);
        made = windows.get();
        return windows;
    }
};

} // namespace

class TestDesktopWindowSystem : public QObject
{
    Q_OBJECT

    PrivateSessionBus bus;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<WindowSystem::WindowId>("WindowSystem::WindowId");
        qInstallMessageHandler(keepWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void choosesBySessionAndWhatAnswers_data()
    {
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QList<bool>>("answering");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("probed");
        QTest::addColumn<bool>("saysXWaylandOnly");
        QTest::newRow("X11 session") << QByteArray("x11") << QByteArray() << QList<bool>{true, true} << "X11"
                                     << QStringList() << false;
        QTest::newRow("nothing told") << QByteArray() << QByteArray() << QList<bool>{true, true} << "X11"
                                      << QStringList() << false;
        QTest::newRow("Wayland display, first answers")
            << QByteArray() << QByteArray("wayland-0") << QList<bool>{true, true} << "first" << QStringList{"first"}
            << false;
        QTest::newRow("Wayland session, second answers")
            << QByteArray("wayland") << QByteArray() << QList<bool>{false, true} << "second"
            << QStringList{"first", "second"} << false;
        QTest::newRow("Wayland, none answers")
            << QByteArray("wayland") << QByteArray("wayland-1") << QList<bool>{false, false} << "X11"
            << QStringList{"first", "second"} << true;
    }
    void choosesBySessionAndWhatAnswers()
    {
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QList<bool>, answering);
        QFETCH(QString, chosen);
        QFETCH(QStringList, probed);
        QFETCH(bool, saysXWaylandOnly);
        qputenv("XDG_SESSION_TYPE", sessionType);
        qputenv("WAYLAND_DISPLAY", waylandDisplay);
        warnings.clear();
        Desktop desktop{answering, {}, nullptr};
        const std::unique_ptr<DesktopWindowSystem> windows = desktop.build();
        QVERIFY(!desktop.made);

        // The first question chooses; later ones, whatever changed, do not.
        const WindowSystem::WindowId expected = chosen == "X11" ? 99 : chosen == "first" ? 10 : 11;
        QCOMPARE(windows->topLevelWindows(), QVector<WindowSystem::WindowId>{expected});
        QCOMPARE(windows->chosenName(), chosen);
        QCOMPARE(desktop.probed, probed);
        qputenv("XDG_SESSION_TYPE", sessionType == "x11" ? "wayland" : "x11");
        desktop.answering = {true, true};
        QCOMPARE(windows->windowProcessId(expected), 4000 + expected);
        windows->startWatching();
        QCOMPARE(&windows->chosen(), desktop.made);
        QCOMPARE(desktop.probed, probed);
        QCOMPARE(warnings.size(), saysXWaylandOnly ? 1 : 0);
        if (saysXWaylandOnly)
            QVERIFY(warnings.at(0).contains("following the XWayland windows only"));
    }

    // Every question goes to the chosen window system, and its notices come out.
    void passesEverythingOn()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        Desktop desktop{{false, true}, {}, nullptr};
        const std::unique_ptr<DesktopWindowSystem> windows = desktop.build();
        QSignalSpy changed(windows.get(), &WindowSystem::activeWindowChanged);
        windows->startWatching();
        FakeWindowSystem *chosen = desktop.made;
        QVERIFY(chosen && chosen->isWatching());
        chosen->addWindow(12, 4012, 11);
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        chosen->setWindowIcon(12, QIcon(picture));

        chosen->activate(12);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<WindowSystem::WindowId>(), 12u);
        QCOMPARE(windows->activeWindow(), 12u);
        QCOMPARE(windows->windowProcessId(12), 4012u);
        QCOMPARE(windows->descendants(11), QVector<WindowSystem::WindowId>{12});
        QVERIFY(!windows->windowIcon(12).isNull());
        QVERIFY(windows->windowIcon(11).isNull());
        windows->stopWatching();
        QVERIFY(!chosen->isWatching());
        chosen->activate(11);
        QCOMPARE(changed.count(), 1);
    }

    // A choice made while a desktop's probe went unanswered (the bus daemon
    // busy at login, here stopped) is made again once the bus answers: the
    // desktop is followed then, watching and announcing included.
    void followsTheDesktopOnceTheBusAnswers()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        PrivateSessionBus slow;
        QVERIFY(slow.start());
        {
            QDBusConnection connection = QDBusConnection::connectToBus(slow.address(), "slow");
            QVERIFY(connection.registerService("org.example.Desktop"));
            Desktop desktop{{false, false}, {}, nullptr};
            desktop.answer = [&](int i) {
                return i == 0 ? BusNames::presence(connection, "org.example.Desktop") : BusNames::Presence::NotOwned;
            };
            const std::unique_ptr<DesktopWindowSystem> windows = desktop.build();
            QSignalSpy changed(windows.get(), &WindowSystem::activeWindowChanged);
            QVERIFY(::kill(pid_t(slow.processId()), SIGSTOP) == 0);
            const TimeBounds::Clock clock;
            windows->startWatching();
            const qint64 waited = clock.ownMs();
            ::kill(pid_t(slow.processId()), SIGCONT);
            QCOMPARE(windows->chosenName(), QString("X11"));
            // The probe's own short limit, not a D-Bus call's 25 s.
            QVERIFY2(waited < 5000, qPrintable(QString::number(waited)));
            QVERIFY(desktop.made->isWatching());

            // Asked again after 1, 2, 4... s; a busy bus may miss a probe's limit again.
            TRY_COMPARE(windows->chosenName(), QString("first"));
            QVERIFY(desktop.made->isWatching());
            desktop.made->activate(10);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(windows->activeWindow(), 10u);
            QCOMPARE(windows->topLevelWindows(), QVector<WindowSystem::WindowId>{10});
        }
        QDBusConnection::disconnectFromBus("slow");
    }

    // The window list is prepared for as the program starts: on a Wayland
    // session the desktop is chosen then, and one followed later, once the
    // bus answers, gets ready too; on X11 nothing is chosen before it is used.
    void preparesTheWindowListOfTheDesktopFollowed()
    {
        qputenv("XDG_SESSION_TYPE", "x11");
        qunsetenv("WAYLAND_DISPLAY");
        Desktop x11{{true, true}, {}, nullptr};
        const std::unique_ptr<DesktopWindowSystem> x11Windows = x11.build();
        x11Windows->prepareWindowList();
        QVERIFY(!x11.made);
        QVERIFY(x11.probed.isEmpty());

        qputenv("XDG_SESSION_TYPE", "wayland");
        int asked = 0;
        Desktop desktop{{false, false}, {}, nullptr, [&](int i) {
                            if (i == 1)
                                return BusNames::Presence::NotOwned;
                            return asked++ == 0 ? BusNames::Presence::Unanswered : BusNames::Presence::Owned;
                        }};
        const std::unique_ptr<DesktopWindowSystem> windows = desktop.build();
        windows->prepareWindowList();
        windows->prepareWindowList();
        QCOMPARE(windows->chosenName(), QString("X11"));
        QCOMPARE(desktop.made->listPreparations(), 1);
        TRY_COMPARE(windows->chosenName(), QString("first"));
        QCOMPARE(desktop.made->listPreparations(), 1);
        QCOMPARE(windows->topLevelWindows(), QVector<WindowSystem::WindowId>{10});
    }

    // A probe that goes unanswered, then is answered "no": asked once more,
    // then no longer.
    void stopsAskingOnceNoDesktopIsThere()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        warnings.clear();
        int asked = 0;
        Desktop desktop{{false, false}, {}, nullptr, [&](int) {
                            return asked++ == 0 ? BusNames::Presence::Unanswered : BusNames::Presence::NotOwned;
                        }};
        const std::unique_ptr<DesktopWindowSystem> windows = desktop.build();
        QCOMPARE(windows->topLevelWindows(), QVector<WindowSystem::WindowId>{99});
        QCOMPARE(desktop.probed, QStringList({"first", "second"}));
        TRY_COMPARE(desktop.probed.size(), 4);
        QTest::qWait(2500);
        QCOMPARE(desktop.probed.size(), 4);
        QCOMPARE(windows->chosenName(), QString("X11"));
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings.at(1).contains("following the XWayland windows only"));
    }

    void findsNamesOnTheSessionBus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("owned");
        QTest::newRow("owned") << "org.example.Owned" << true << true;
        QTest::newRow("not owned") << "org.example.Nobody" << true << false;
        QTest::newRow("not a name") << "not a bus name" << true << false;
        QTest::newRow("no bus") << "org.example.Owned" << false << false;
    }
    void findsNamesOnTheSessionBus()
    {
        QFETCH(QString, name);
        QFETCH(bool, connected);
        QFETCH(bool, owned);
        if (bus.address().isEmpty()) {
            QVERIFY(bus.start());
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
            QVERIFY(QDBusConnection::sessionBus().registerService("org.example.Owned"));
        }
        const QDBusConnection probed = connected ? QDBusConnection::sessionBus() : QDBusConnection("no connection");
        QCOMPARE(BusNames::hasOwner(probed, name), owned);
    }

    // A bus daemon that has stopped answering: each desktop's probe gives up
    // within a few of its short time limits, not a D-Bus call's default of
    // seconds, and finds nothing.
    void probesDoNotWaitForABusThatDoesNotAnswer_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::newRow("KWin") << "KWin";
        QTest::newRow("GNOME Shell") << "GNOME Shell";
    }
    void probesDoNotWaitForABusThatDoesNotAnswer()
    {
        QFETCH(QString, desktop);
        PrivateSessionBus stalled;
        QVERIFY(stalled.start());
        {
            const QDBusConnection connection = QDBusConnection::connectToBus(stalled.address(), "stalled");
            QVERIFY(connection.isConnected());
            QVERIFY(::kill(pid_t(stalled.processId()), SIGSTOP) == 0);
            const TimeBounds::Clock clock;
            const bool found = desktop == "KWin" ? KWinWindowSystem::available(connection)
                                                 : GnomeShellWindowSystem::available(connection);
            const qint64 waited = clock.ownMs();
            // The next desktop's probe does not wait out the 40 ms again.
            bool foundNext = false;
            const qint64 waitedNext = TimeBounds::shortestRunMs([&] {
                foundNext = foundNext
                            || (desktop == "KWin" ? GnomeShellWindowSystem::available(connection)
                                                  : KWinWindowSystem::available(connection));
            });
            ::kill(pid_t(stalled.processId()), SIGCONT);
            QVERIFY(!found);
            QVERIFY(!foundNext);
            QVERIFY2(waited < 5000, qPrintable(QString::number(waited)));
            QVERIFY2(waitedNext < 40, qPrintable(QString::number(waitedNext)));
        }
        QDBusConnection::disconnectFromBus("stalled");
    }
};

QTEST_MAIN(TestDesktopWindowSystem)
#include "tst_desktopwindowsystem.moc"

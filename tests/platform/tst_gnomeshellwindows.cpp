// The window system over the program's GNOME Shell extension, against a real
// GNOME Shell started headless by the test, with a native Wayland window and
// an XWayland window, each a copy of a small window program.
#include "GnomeShellWindowSystem.h"
#include "HeadlessGnomeShell.h"
#include "PrivateSessionBus.h"
#include "TimeBounds.h"

#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Warning texts caught once keepMessages is installed. They pile up across test functions, so each
// test clears this before the step whose warnings it counts.
QStringList warnings;
QStringList infos;

// Installed at the end of initTestCase, so nothing from starting the shell is kept. From then on
// it replaces the default handler: warnings and infos are kept, and every other message is dropped
// without being printed.
void keepMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
    else if (type == QtInfoMsg)
        infos.append(message);
}

// Counts the lines that hold the text anywhere in them. Tests use it to check that a notice was
// logged exactly once, for example a count of 1 for "went away" after a single stop of the shell.
int containing(const QStringList &lines, const QString &text)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); }));
}

// Source folders of the two forms. Each folder is named after its form's uuid, as
// eachFormListsTheShellsThatLoadIt checks.
const QString legacyForm = QStringLiteral(R7_EXTENSIONS_DIR "/focus-legacy@r7panel.example");
const QString moduleForm = QStringLiteral(R7_EXTENSIONS_DIR "/focus@r7panel.example");

// The form the program enables on the installed shell, which the shell loads
// as its own extension.
QString shellsUuid()
{
    // Chosen from the installed shell's version as extensionFor decides: "43.9" gives the legacy
    // uuid and "45.0" the module one, as the version table below lists.
    return GnomeShellWindowSystem::extensionFor(HeadlessGnomeShell::version());
}
QString shellsForm()
{
    return QStringLiteral(R7_EXTENSIONS_DIR "/") + shellsUuid();
}

// The extension's object as a faulty one would answer: every call with a
// string.
class WrongAnswers : public QDBusVirtualObject
{
public:
    // Describes no interface, and claims every call by answering with a one-string reply, whose
    // D-Bus signature is "s" whatever the method asked for.
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        connection.send(message.createReply(QVariantList{QStringLiteral("wrong")}));
        return true;
    }
};

} // namespace

class TestGnomeShellWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir programs;
    // Made in initTestCase only when gnome-shell is found. Every later test function uses it
    // without a null check.
    std::unique_ptr<HeadlessGnomeShell> shell;
    QProcess native;
    QProcess xwayland;

    // True while the extension's service name is registered on the shell's bus. Both forms claim
    // the same name, so this holds whichever form runs, loaded by the shell or by the test.
    bool extensionOnBus() { return shell->bus().interface()->isServiceRegistered(GnomeShellWindowSystem::serviceName); }

    // The window program under that name, on the shell's Wayland display or
    // its XWayland display.
    void startClient(QProcess &client, const QString &name, bool wayland)
    {
        // A client left from an earlier start, for instance from before a shell restart, is ended
        // first, so each QProcess holds one window at a time.
        client.kill();
        client.waitForFinished();
        // Each client runs from its own copy under its own name. The copy is made once and reused
        // when the shell restarts.
        const QString copy = programs.filePath(name);
        if (!QFile::exists(copy))
            QVERIFY(QFile::copy(R7_TEST_WINDOW, copy));
        QVERIFY2(shell->startWindow(client, copy, wayland), qPrintable(name));
    }
    void startClients()
    {
        startClient(native, "r7-native-window", true);
        startClient(xwayland, "r7-x-window", false);
    }
    void startShell()
    {
        QVERIFY2(shell->start(), qPrintable(shell->log()));
        startClients();
    }
    // The form this shell does not load, loaded by the test instead: the
    // module form as the extension manager of 45 and later does, its base
    // class standing in for the one those shells have; the older form as 40
    // to 44 run it, its init() called and the result enabled.
    void loadOtherForm(bool module)
    {
        if (module)
            loadModuleForm();
        else
            loadLegacyForm();
    }
    void loadLegacyForm()
    {
        QFile source(legacyForm + "/extension.js");
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(
            QJsonDocument(QJsonArray{QString::fromUtf8(source.readAll())}).toJson(QJsonDocument::Compact));
        // The source is wrapped in a one-element JSON array so it arrives as a quoted JavaScript
        // string with its escapes. new Function runs it with "return init()" appended, and the
        // object it returns is enabled. A thrown error is kept in global._r7FocusError for the
        // caller's failure text. The trailing true gives eval a non-empty answer.
        QVERIFY(
            !shell
                 ->eval(QStringLiteral("try { global._r7Focus = new Function(%1[0] + '\\nreturn init();')();"
                                       " global._r7Focus.enable(); } catch (e) { global._r7FocusError = String(e); }"
                                       " true")
                            .arg(text))
                 .isEmpty());
    }
    void loadModuleForm()
    {
        // The module form is copied here because its import of the shell's base class must be
        // rewritten before it can run.
        const QDir folder(programs.filePath("module"));
        QVERIFY(folder.mkpath("."));
        QFile stub(folder.filePath("base.js"));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write("export class Extension { constructor(metadata) { this.metadata = metadata; } }\n");
        stub.close();
        QFile source(moduleForm + "/extension.js");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray text = source.readAll();
        const QByteArray base = "resource:///org/gnome/shell/extensions/extension.js";
        // Checked first so that a changed import line fails here, instead of leaving the copy
        // importing a resource that cannot be loaded.
        QVERIFY(text.contains(base));
        text.replace(base, "file://" + QFile::encodeName(stub.fileName()));
        QFile copy(folder.filePath("extension.js"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(text);
        copy.close();
        // The import is asynchronous: eval answers true at once, and the extension's success or
        // error comes later. The caller therefore waits for the bus name and shows _r7FocusError
        // if it never comes.
        QVERIFY(!shell
                     ->eval(QStringLiteral("import('file://%1').then(m => { global._r7Focus = new m.default("
                                           "{uuid: 'focus@r7panel.example'}); global._r7Focus.enable(); },"
                                           " e => { global._r7FocusError = String(e); }); true")
                                .arg(copy.fileName()))
                     .isEmpty());
    }

private slots:
    void initTestCase()
    {
        if (HeadlessGnomeShell::program().isEmpty())
            QSKIP("gnome-shell is not installed");
        // Registered so QSignalSpy can keep activeWindowChanged's argument and value<WindowId>()
        // can read it back.
        qRegisterMetaType<WindowSystem::WindowId>("WindowSystem::WindowId");
        shell = std::make_unique<HeadlessGnomeShell>();
        // Checked before installing, since shellsForm() depends on the version.
        QVERIFY2(!HeadlessGnomeShell::version().isEmpty(), "gnome-shell --version tells no version");
        // Installed before the shell starts, so the shell finds the form at startup.
        QVERIFY(shell->installExtension(shellsForm(), true));
        startShell();
        TRY_VERIFY(extensionOnBus());
        qInstallMessageHandler(keepMessages);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        // The clients are ended before the shell object is destroyed.
        for (QProcess *client : {&native, &xwayland}) {
            client->kill();
            client->waitForFinished();
        }
        shell.reset();
    }

    // Versions from 40 up to 44, a beta among them, get the legacy form, and 45 and later the
    // module form, release candidates included. A version that cannot be read falls back to the
    // legacy form.
    void choosesTheExtensionsFormByShellVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("40") << "40.0"
                            << "focus-legacy@r7panel.example";
        QTest::newRow("43") << "43.9"
                            << "focus-legacy@r7panel.example";
        QTest::newRow("44 beta") << "44.beta"
                                 << "focus-legacy@r7panel.example";
        QTest::newRow("45") << "45.0"
                            << "focus@r7panel.example";
        QTest::newRow("47 rc") << "47.rc"
                               << "focus@r7panel.example";
        QTest::newRow("unreadable") << ""
                                    << "focus-legacy@r7panel.example";
    }
    void choosesTheExtensionsFormByShellVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, uuid);
        QCOMPARE(GnomeShellWindowSystem::extensionFor(version), uuid);
    }

    // Each form's metadata names its folder and lists exactly the versions
    // for which the program enables that form.
    void eachFormListsTheShellsThatLoadIt_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("module") << moduleForm << GnomeShellWindowSystem::extensionUuid;
        QTest::newRow("legacy") << legacyForm << GnomeShellWindowSystem::legacyExtensionUuid;
    }
    void eachFormListsTheShellsThatLoadIt()
    {
        QFETCH(QString, folder);
        QFETCH(QString, uuid);
        QFile file(folder + "/metadata.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject metadata = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(metadata.value("uuid").toString(), uuid);
        QCOMPARE(QDir(folder).dirName(), uuid);
        const QJsonArray versions = metadata.value("shell-version").toArray();
        QVERIFY(!versions.isEmpty());
        // Every version a form's metadata lists must lead extensionFor back to that same form. A
        // version given to the other form would fail here.
        for (const QJsonValue &version : versions)
            QCOMPARE(GnomeShellWindowSystem::extensionFor(version.toString()), uuid);
    }

    void followsTheFocusAndListsWindows_data()
    {
        QTest::addColumn<bool>("module");
        QTest::newRow("40 to 44 form") << false;
        QTest::newRow("45 and later form") << true;
    }
    void followsTheFocusAndListsWindows()
    {
        QFETCH(bool, module);
        // True when the form under test is the one this shell loads itself. For the other form,
        // the shell's own is disabled and must leave the bus before the test loads the other,
        // since both claim the same service name.
        const bool shellsOwn =
            (module ? GnomeShellWindowSystem::extensionUuid : GnomeShellWindowSystem::legacyExtensionUuid)
            == shellsUuid();
        if (!shellsOwn) {
            QVERIFY(shell->setExtensionEnabled(shellsUuid(), false));
            TRY_VERIFY(!extensionOnBus());
            loadOtherForm(module);
            TRY_VERIFY2(extensionOnBus(), qPrintable(shell->eval("String(global._r7FocusError)")));
        }
        // A probe gives the bus a short time to answer: a busy bus is asked again.
        TRY_VERIFY(GnomeShellWindowSystem::available(shell->bus()));
        // Windows are told apart by these process ids, one per client.
        const quint32 nativePid = quint32(native.processId());
        const quint32 xPid = quint32(xwayland.processId());

        GnomeShellWindowSystem windows(shell->bus());
        // Without watching, the list is asked for on the spot.
        QVector<WindowSystem::WindowId> listed;
        // The assignment keeps the last list asked for. The call is retried until both clients'
        // windows are mapped.
        TRY_COMPARE((listed = windows.topLevelWindows()).size(), 2);
        QSet<quint32> pids;
        for (WindowSystem::WindowId window : qAsConst(listed))
            pids.insert(windows.windowProcessId(window));
        QCOMPARE(pids, (QSet<quint32>{nativePid, xPid}));

        // The spy is attached before watching starts, so the first notice is not missed.
        QSignalSpy changed(&windows, &WindowSystem::activeWindowChanged);
        windows.startWatching();
        // Activates the window of pid and waits up to answerMs for a notice whose window belongs
        // to pid, returning that window or 0. Only the last notice is checked, so a stray one for
        // another window keeps the wait going. For example, with 3 notices before, it waits until
        // there are at least 4 and the last belongs to pid.
        const auto focus = [&](quint32 pid) -> WindowSystem::WindowId {
            const int before = changed.count();
            if (!shell->activate(pid))
                return 0;
            const auto announced = [&] {
                return changed.count() > before && windows.windowProcessId(changed.last().at(0).toUInt()) == pid;
            };
            if (!QTest::qWaitFor(announced, TimeBounds::answerMs))
                return 0;
            return changed.last().at(0).value<WindowSystem::WindowId>();
        };
        const WindowSystem::WindowId nativeWindow = focus(nativePid);
        QVERIFY(nativeWindow != 0);
        QCOMPARE(windows.activeWindow(), nativeWindow);
        const WindowSystem::WindowId xWindow = focus(xPid);
        QVERIFY(xWindow != 0);
        QVERIFY(xWindow != nativeWindow);
        QCOMPARE(windows.activeWindow(), xWindow);
        // A window keeps its number.
        QCOMPARE(focus(nativePid), nativeWindow);
        QVERIFY(windows.descendants(nativeWindow).isEmpty());

        // The list follows a window that opens and one that closes.
        TRY_COMPARE(windows.topLevelWindows().size(), 2);
        QVERIFY(windows.topLevelWindows().contains(nativeWindow));
        QVERIFY(windows.topLevelWindows().contains(xWindow));
        QProcess third;
        // A second Wayland client from the same program copy as native: the list must grow to 3,
        // and shrink back to 2 once it is killed.
        QVERIFY(shell->startWindow(third, native.program(), true));
        TRY_COMPARE(windows.topLevelWindows().size(), 3);
        third.kill();
        third.waitForFinished();
        TRY_COMPARE(windows.topLevelWindows().size(), 2);

        windows.stopWatching();
        // Once watching has stopped, focusing another window must bring no notice within 300 ms.
        // This is a bounded wait, not a proof.
        const int announced = changed.count();
        QVERIFY(shell->activate(xPid));
        QTest::qWait(300);
        QCOMPARE(changed.count(), announced);

        if (!shellsOwn) {
            // Puts the shell's own form back for the later tests: the test-loaded form is disabled
            // first and must be gone from the bus before the shell's form is enabled again.
            shell->eval("global._r7Focus.disable(); true");
            TRY_VERIFY(!extensionOnBus());
            QVERIFY(shell->setExtensionEnabled(shellsUuid(), true));
            TRY_VERIFY(extensionOnBus());
        }
    }

    // Watching the focus needs the extension, and so does the window list
    // in either switching mode: prepared for as the program starts.
    void asksTheShellToEnableTheExtension_data()
    {
        QTest::addColumn<bool>("watch");
        QTest::newRow("watching") << true;
        QTest::newRow("window list prepared") << false;
    }
    void asksTheShellToEnableTheExtension()
    {
        QFETCH(bool, watch);
        QVERIFY(shell->setExtensionEnabled(shellsUuid(), false));
        TRY_VERIFY(!extensionOnBus());
        // Cleared after disabling, so only what the window system logs from here on is counted.
        infos.clear();
        warnings.clear();

        GnomeShellWindowSystem windows(shell->bus());
        TRY_VERIFY(GnomeShellWindowSystem::available(shell->bus()));
        QSignalSpy changed(&windows, &WindowSystem::activeWindowChanged);
        if (watch)
            windows.startWatching();
        // Called in both rows; in the watching row it comes after startWatching, so both ask for
        // the extension.
        windows.prepareWindowList();
        TRY_VERIFY(extensionOnBus());
        // The extension may be on the bus before the shell's answer to the
        // request has come back; asked once for both.
        TRY_COMPARE(containing(infos, "asked GNOME Shell to enable the extension " + shellsUuid()), 1);
        if (!watch) {
            // Collects the process ids of the listed windows. The list is asked for again on each
            // call, so the retry sees new answers.
            const auto listed = [&windows] {
                QSet<quint32> processes;
                for (const WindowSystem::WindowId window : windows.topLevelWindows())
                    processes.insert(windows.windowProcessId(window));
                return processes;
            };
            TRY_VERIFY(listed().contains(quint32(native.processId()))
                       && listed().contains(quint32(xwayland.processId())));
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            return;
        }
        QVERIFY(shell->activate(xwayland.processId()));
        TRY_VERIFY(!changed.isEmpty()
                   && windows.windowProcessId(changed.last().at(0).toUInt()) == quint32(xwayland.processId()));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void followsTheShellAgainAfterARestart()
    {
        // The same object goes through a stop and a start of the shell, without a new
        // startWatching.
        GnomeShellWindowSystem windows(shell->bus());
        QSignalSpy changed(&windows, &WindowSystem::activeWindowChanged);
        windows.startWatching();
        QVERIFY(shell->activate(native.processId()));
        TRY_VERIFY(windows.activeWindow() != 0);
        // Cleared once the focus is followed, so only warnings from the restart are counted.
        warnings.clear();

        shell->stop();
        TRY_COMPARE(containing(warnings, "GNOME Shell's window service went away"), 1);
        // With the service gone, the active window is reset to 0.
        QCOMPARE(windows.activeWindow(), 0u);

        // startShell also restarts both clients, so their process ids are read anew below.
        startShell();
        TRY_VERIFY(extensionOnBus());
        // The window opened last may take the focus on its own, before or
        // after the notices are followed again, and a window just mapped
        // may not take the focus yet on a busy machine: the shell is asked
        // until the window has it.
        const auto focusFollowed = [&](qint64 processId) {
            shell->activate(processId);
            return windows.windowProcessId(windows.activeWindow()) == quint32(processId);
        };
        TRY_VERIFY(focusFollowed(native.processId()));
        // Cleared after the native window has the focus, so a notice for the XWayland window shows
        // that notices flow again after the restart.
        changed.clear();
        TRY_VERIFY(focusFollowed(xwayland.processId()));
        QVERIFY(!changed.isEmpty());
        TRY_COMPARE(windows.topLevelWindows().size(), 2);
        // The one warning from the service going away; coming back adds none.
        QCOMPARE(warnings.size(), 1);
    }

    void ignoresAndLogsMalformedAnswersOnce()
    {
        PrivateSessionBus bus;
        QVERIFY(bus.start());
        WrongAnswers answers;
        {
            // Separate named connections for the fake service and the window system, so the calls
            // go across the private bus. The scope ends before both names are disconnected, so
            // nothing still uses them.
            QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "fake-extension");
            QVERIFY(service.registerVirtualObject(GnomeShellWindowSystem::objectPath, &answers));
            QVERIFY(service.registerService(GnomeShellWindowSystem::serviceName));
            GnomeShellWindowSystem windows(QDBusConnection::connectToBus(bus.address(), "panel"));
            QSignalSpy changed(&windows, &WindowSystem::activeWindowChanged);
            warnings.clear();
            windows.startWatching();
            // startWatching asks for both the focus and the window list; each gets the string
            // answer and is warned about once.
            TRY_COMPARE(warnings.size(), 2);
            QCOMPARE(containing(warnings, "ignored a focus notice of the unexpected form \"s\""), 1);
            QCOMPARE(containing(warnings, "ignored a window list of the unexpected form \"s\""), 1);

            // Sends a FocusChanged signal from the fake service with the given arguments.
            const auto notice = [&](const QVariantList &arguments) {
                QDBusMessage signal = QDBusMessage::createSignal(GnomeShellWindowSystem::objectPath,
                                                                 GnomeShellWindowSystem::interfaceName, "FocusChanged");
                signal.setArguments(arguments);
                QVERIFY(service.send(signal));
            };
            // Forms the peer makes up, ever new: the kind was logged already.
            notice({QStringLiteral("wrong")});
            notice({quint32(7)});
            notice({quint32(7)});
            notice({quint64(7)});
            notice({7.5, QStringLiteral("x")});
            // The only notice taken: a 64-bit number, a 32-bit process id, then two strings. Its
            // process id, 4321, becomes the active window's.
            notice({quint64(1) << 40, quint32(4321), QStringLiteral("app"), QStringLiteral("title")});
            TRY_COMPARE(changed.count(), 1);
            QCOMPARE(windows.windowProcessId(windows.activeWindow()), 4321u);
            QCOMPARE(warnings.size(), 2);
            // The list answer was malformed, and the taken notice does not add its window to the
            // list.
            QVERIFY(windows.topLevelWindows().isEmpty());
            windows.stopWatching();
        }
        QDBusConnection::disconnectFromBus("fake-extension");
        QDBusConnection::disconnectFromBus("panel");
    }

    // Last: the shell runs without a working extension from here on.
    void tellsOnceWhatKeepsTheExtensionFromRunning_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("warning");
        QTest::newRow("installed after the session began")
            << false
            << "GnomeShellWindowSystem: GNOME Shell has not loaded the extension " + shellsUuid()
                   + " (installed after this session began): log out and log in again for automatic profile "
                     "switching to see every window";
        QTest::newRow("not for this version")
            << true
            << "GnomeShellWindowSystem: the extension " + shellsUuid() + " is not made for GNOME Shell "
                   + HeadlessGnomeShell::version() + "; the focused window goes unnoticed";
    }
    void tellsOnceWhatKeepsTheExtensionFromRunning()
    {
        QFETCH(bool, installed);
        QFETCH(QString, warning);
        shell->stop();
        shell->removeExtension(shellsUuid());
        // Either nothing is installed, or a form whose metadata lists only version "40" is
        // installed.
        if (installed) {
            // The extension as it would be for older shells only.
            const QString folder = programs.filePath("old/" + shellsUuid());
            QVERIFY(QDir().mkpath(folder));
            // Removed first because QFile::copy will not overwrite, and the folder outlives a
            // single row.
            QFile::remove(folder + "/extension.js");
            QVERIFY(QFile::copy(shellsForm() + "/extension.js", folder + "/extension.js"));
            QFile metadata(folder + "/metadata.json");
            QVERIFY(metadata.open(QIODevice::WriteOnly | QIODevice::Truncate));
            metadata.write(QStringLiteral("{\"uuid\": \"%1\", \"name\": \"Old\", \"description\": \"Old\", "
                                          "\"shell-version\": [\"40\"]}")
                               .arg(shellsUuid())
                               .toUtf8());
            metadata.close();
            QVERIFY(shell->installExtension(folder, false));
        }
        QVERIFY2(shell->start(), qPrintable(shell->log()));
        // Cleared after the start, so only warnings from watching are counted.
        warnings.clear();

        GnomeShellWindowSystem windows(shell->bus());
        TRY_VERIFY(GnomeShellWindowSystem::available(shell->bus()));
        windows.startWatching();
        TRY_COMPARE(warnings, QStringList{warning});
        windows.stopWatching();
        // A second start on the same object must not repeat the warning within 300 ms.
        windows.startWatching();
        QTest::qWait(300);
        QCOMPARE(warnings, QStringList{warning});
        QCOMPARE(windows.activeWindow(), 0u);
        QVERIFY(!extensionOnBus());
    }
};

QTEST_MAIN(TestGnomeShellWindows)
#include "tst_gnomeshellwindows.moc"

#pragma once
// A desktop of the test's own: an X server of that size (Xvfb), the desktop's
// scale in the server's resources when one is given, and openbox framing and
// placing the windows as a window manager does. DISPLAY names it while it
// runs.
//
//     Desktop desktop(QSize(1920, 1080), 0);   // 0: no Xft.dpi
//     QVERIFY(desktop.start());
//
// Quiet, openbox has one workspace and nothing of its own on the desktop's
// background or the keyboard (no root menu, which starts programs, no key
// bindings, no workspace switching): input that misses the program's
// windows does nothing.
//
// openbox can be held as a busy machine may hold it, now or, made holdable
// before it starts (the kit's r7_wmhold library, wmhold.c), in the middle of
// the requests it works through:
//
//     desktop.holdWindowManager();          // stopped at once
//     desktop.makeHoldable(R7_WM_HOLD_LIBRARY);
//     desktop.holdBeforeItDrops(window, "_NET_WM_STATE_FULLSCREEN");
//     ...                                   // windowManagerHeld() turns true
//     desktop.releaseWindowManager();

#include "DesktopFolders.h"
#include "PrivateXServer.h"
#include "X11TaskBar.h"
#include "XcbProperties.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

class Desktop
{
public:
    Desktop(const QSize &size, int xftDpi, bool quiet = false)
        : server(QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()).toLatin1())
        , dpi(xftDpi)
        , quiet(quiet)
    {}
    ~Desktop()
    {
        // A held window manager takes SIGTERM only once it goes on.
        releaseWindowManager();
        windowManager.terminate();
        windowManager.waitForFinished();
    }

    // The X server's display name, once started.
    QByteArray display() const { return server.display(); }

    // Puts a window in front as the user's task bar does and checks that it
    // is there; false, with what is in front instead, when it is not.
    bool putInFront(quint32 window, QString *problem = nullptr) const
    {
        X11TaskBar bar(display());
        const bool inFront = bar.putInFront(window);
        if (problem)
            *problem = bar.problem();
        return inFront;
    }

    // Before start: openbox runs with the library that holds it.
    void makeHoldable(const QString &library) { holdLibrary = library; }

    // Holds the window manager (it stops itself) just before it next writes
    // the window's _NET_WM_STATE without that state: it has begun on a
    // request that takes the state off, or works through requests of which
    // one does. False when the desktop is not holdable.
    bool holdBeforeItDrops(quint32 window, const QByteArray &state)
    {
        QFile file(holdPath());
        return !holdLibrary.isEmpty() && file.open(QIODevice::WriteOnly)
               && file.write(QByteArray::number(window, 16) + ' ' + state + '\n') > 0;
    }

    // Whether the window manager is held (stopped) now.
    bool windowManagerHeld() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(windowManager.processId()));
        if (windowManager.state() != QProcess::Running || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The state follows the command's name, which is in brackets.
        return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
    }

    // Holds the window manager now (SIGSTOP): what clients ask of it waits.
    void holdWindowManager()
    {
        if (windowManager.state() == QProcess::Running)
            ::kill(pid_t(windowManager.processId()), SIGSTOP);
    }

    // Lets a held window manager go on; a hold not reached yet is dropped.
    void releaseWindowManager()
    {
        QFile::remove(holdPath());
        if (windowManager.state() == QProcess::Running)
            ::kill(pid_t(windowManager.processId()), SIGCONT);
    }

    bool start()
    {
        if (!server.start())
            return false;
        xcb_connection_t *connection = xcb_connect(server.display().constData(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (dpi > 0) {
            // What xrdb leaves there for a desktop set to that scale.
            const QByteArray resources = "Xft.dpi:\t" + QByteArray::number(dpi) + "\n";
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                                uint32_t(resources.size()), resources.constData());
            xcb_flush(connection);
        }
        const QString openbox = QStandardPaths::findExecutable("openbox");
        bool ready = false;
        if (openbox.isEmpty()) {
            qWarning("openbox is not installed (tools/setup.sh installs it)");
        } else {
            // The window manager's configuration and themes are the system's;
            // nothing else of the machine's folders or the user's.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            DesktopFolders(folder.filePath(QStringLiteral("desktop")), {"themes"}, {"openbox"}).applyTo(environment);
            if (!holdLibrary.isEmpty()) {
                environment.insert(QStringLiteral("LD_PRELOAD"), holdLibrary);
                environment.insert(QStringLiteral("R7_WM_HOLD"), holdPath());
            }
            windowManager.setProcessEnvironment(environment);
            QStringList arguments{"--sm-disable"};
            if (quiet) {
                const QString configuration = quietConfiguration();
                if (configuration.isEmpty()) {
                    xcb_disconnect(connection);
                    return false;
                }
                arguments << "--config-file" << configuration;
            }
            windowManager.start(openbox, arguments);
            // Up once it names itself on the root window; a loaded machine
            // may take long to start it, one that failed has ended.
            QElapsedTimer waited;
            waited.start();
            for (;;) {
                ready = !XcbProperties::property(connection, root, "_NET_SUPPORTING_WM_CHECK").isEmpty();
                if (ready || waited.hasExpired(TimeBounds::startMs) || windowManager.state() == QProcess::NotRunning
                    || windowManager.waitForFinished(25))
                    break;
            }
        }
        xcb_disconnect(connection);
        return ready;
    }

private:
    QString holdPath() const { return folder.filePath(QStringLiteral("hold")); }

    // The system's configuration without what acts on the background or
    // the keyboard.
    QString quietConfiguration()
    {
        QFile system(QStringLiteral("/etc/xdg/openbox/rc.xml"));
        if (!folder.isValid() || !system.open(QIODevice::ReadOnly)) {
            qWarning("openbox's configuration /etc/xdg/openbox/rc.xml is missing");
            return QString();
        }
        QString text = QString::fromUtf8(system.readAll());
        const auto blank = [&text](const QString &pattern, const QString &with) {
            text.replace(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), with);
        };
        blank(QStringLiteral("<keyboard>.*</keyboard>"), QStringLiteral("<keyboard></keyboard>"));
        blank(QStringLiteral("<context name=\"(Root|Desktop)\">.*?</context>"), QString());
        blank(QStringLiteral("<menu>.*</menu>"), QStringLiteral("<menu></menu>"));
        blank(QStringLiteral("<desktops>.*?<number>\\d+</number>"), QStringLiteral("<desktops><number>1</number>"));
        const QString path = folder.filePath(QStringLiteral("rc.xml"));
        QFile quietFile(path);
        if (!quietFile.open(QIODevice::WriteOnly) || quietFile.write(text.toUtf8()) < 0)
            return QString();
        return path;
    }

    PrivateXServer server;
    int dpi;
    bool quiet;
    QString holdLibrary;
    QTemporaryDir folder;
    TestChildProcess windowManager;
};

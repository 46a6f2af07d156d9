#pragma once
// A desktop of the test's own: an X server of the given size (PrivateXServer,
// DISPLAY names it while it runs), the desktop's resources and openbox
// framing the windows.
//
//     OpenboxDesktop desktop(QSize(1366, 768));
//     QVERIFY(desktop.start());
//
// Quiet, openbox has one workspace and nothing of its own on the desktop's
// background or the keyboard (no root menu, which starts programs, no key
// bindings, no workspace switching): input that misses the program's
// windows does nothing.

#include "PrivateXServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <xcb/xcb.h>

class OpenboxDesktop
{
public:
    explicit OpenboxDesktop(const QSize &size, int xftDpi = 0, bool quiet = false)
        : server(QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()).toLatin1())
        , dpi(xftDpi)
        , quiet(quiet)
    {}
    ~OpenboxDesktop()
    {
        windowManager.terminate();
        windowManager.waitForFinished();
    }

    // A property of the root window, or nothing when it is not set.
    static QByteArray rootProperty(xcb_connection_t *connection, xcb_window_t root, const char *name)
    {
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        if (!atom)
            return {};
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::free(atom);
        if (!reply)
            return {};
        const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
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
            // The window manager's configuration and theme are the system's,
            // not in the test's own folders.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_CONFIG_DIRS", "/etc/xdg");
            environment.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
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
            // Up once it names itself on the root window.
            for (int i = 0; i < 200 && !ready; ++i) {
                ready = !rootProperty(connection, root, "_NET_SUPPORTING_WM_CHECK").isEmpty();
                if (!ready)
                    QTest::qSleep(25);
            }
        }
        xcb_disconnect(connection);
        return ready;
    }

private:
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
    QTemporaryDir folder;
    QProcess windowManager;
};

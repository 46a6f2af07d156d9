#pragma once
// The test as the user's task bar on an X server (XWayland included): it
// finds the windows the window manager manages and puts one in front as a
// click on its button does, with a task bar's request (_NET_ACTIVE_WINDOW,
// source 2) at the server's time now, which openbox, KWin and GNOME Shell
// grant whatever their rules for a program's own request or a new window say.
// The desktop kits put windows in front with it (Desktop, KWinSession,
// HeadlessGnomeShell; sway through its own command).
//
//     X11TaskBar bar(display);                               // the server's name
//     const xcb_window_t window = bar.awaitManaged(pid);     // 0 when none comes
//     QVERIFY2(bar.putInFront(window), qPrintable(bar.problem()));
//
// A test never waits for the desktop to give a window that has just mapped
// the focus: a window manager may refuse it (GNOME Shell's focus stealing
// prevention), for the test as for the user.

#include "TimeBounds.h"
#include "X11Activation.h"
#include "XcbProperties.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

class X11TaskBar
{
public:
    // authority: the file with the server's key, where it needs one.
    explicit X11TaskBar(const QByteArray &display, const QByteArray &authority = QByteArray())
    {
        connection = XcbProperties::connect(display, authority);
        if (!xcb_connection_has_error(connection))
            root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~X11TaskBar() { xcb_disconnect(connection); }
    X11TaskBar(const X11TaskBar &) = delete;
    X11TaskBar &operator=(const X11TaskBar &) = delete;

    bool isOpen() const { return root != 0; }

    // The window the window manager holds active; 0 for none.
    xcb_window_t activeWindow() { return values(root, "_NET_ACTIVE_WINDOW").value(0); }
    QVector<xcb_window_t> managedWindows() { return values(root, "_NET_CLIENT_LIST"); }

    // The managed window of that process (_NET_WM_PID), once the window
    // manager manages it; 0 when none comes.
    xcb_window_t awaitManaged(qint64 processId)
    {
        xcb_window_t found = 0;
        const auto managed = [&] {
            for (const xcb_window_t window : managedWindows()) {
                if (values(window, "_NET_WM_PID").value(0) == quint32(processId))
                    found = window;
            }
            return found != 0;
        };
        if (!QTest::qWaitFor(managed, TimeBounds::answerMs))
            m_problem = QStringLiteral("no window of process %1 is managed; in front: %2")
                            .arg(processId)
                            .arg(describe(activeWindow()));
        return found;
    }

    // Asks the window manager to put the window in front, as a task bar does.
    void ask(xcb_window_t window)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // from a task bar or pager
        event.data.data32[1] = X11Activation::serverTime(connection, root);
        event.data.data32[2] = activeWindow();
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
    }

    // Waits until the window manager holds the window active; false, with
    // problem() saying what is in front instead, when it does not.
    bool awaitActive(xcb_window_t window)
    {
        if (QTest::qWaitFor([&] { return activeWindow() == window; }, TimeBounds::answerMs))
            return true;
        m_problem = QStringLiteral("%1 is not in front, %2 is").arg(describe(window), describe(activeWindow()));
        return false;
    }

    // Puts a managed window in front as the user's click on its task bar
    // button does, and checks that it is there.
    bool putInFront(xcb_window_t window)
    {
        if (!window || !managedWindows().contains(window)) {
            m_problem = describe(window) + QStringLiteral(" is not a window the window manager manages");
            return false;
        }
        ask(window);
        return awaitActive(window);
    }

    // What went wrong last.
    QString problem() const { return m_problem; }

    // A window as a failure message names it: its number, class and title.
    QString describe(xcb_window_t window)
    {
        if (!window)
            return QStringLiteral("no window");
        const QByteArray wmClass = property(window, XCB_ATOM_WM_CLASS).split('\0').value(1);
        const QByteArray title = property(window, atom("_NET_WM_NAME"));
        return QStringLiteral("window 0x%1 (%2 \"%3\")")
            .arg(window, 0, 16)
            .arg(QString::fromLatin1(wmClass),
                 QString::fromUtf8(title.isEmpty() ? property(window, XCB_ATOM_WM_NAME) : title));
    }

private:
    xcb_atom_t atom(const char *name) { return XcbProperties::atom(connection, name); }
    QByteArray property(xcb_window_t window, xcb_atom_t name) { return XcbProperties::property(connection, window, name); }
    // A property of 32-bit values (windows, numbers).
    QVector<quint32> values(xcb_window_t window, const char *name)
    {
        const QByteArray value = property(window, atom(name));
        QVector<quint32> result(value.size() / 4);
        std::memcpy(result.data(), value.constData(), size_t(result.size()) * 4);
        return result;
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    QString m_problem;
};

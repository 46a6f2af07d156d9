#pragma once
// What an X server shows, for the report of a failed check (FailureReport.h):
// the window the window manager has in front (_NET_ACTIVE_WINDOW) and the
// one with the keyboard's focus, each by its id, title, class and process.
//
//     FailureReport::Describer x("X server :12", [] { return X11Scene::describe(":12"); });
//
// Asked only when a check has failed, of a server that may be stuck itself
// (an XWayland whose compositor hangs): the answers are waited for
// FailureReport::askMs at most.

#include "FailureReport.h"
#include "XcbProperties.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace X11Scene {

namespace Detail {

// The first 32-bit value of a property (a window, a process id); 0 when none.
inline quint32 cardinal(const QByteArray &value)
{
    quint32 first = 0;
    if (value.size() >= 4)
        std::memcpy(&first, value.constData(), sizeof first);
    return first;
}

class Connection
{
public:
    Connection(const QByteArray &display, const QByteArray &authority)
    {
        m_connection = XcbProperties::connect(display, authority);
        m_clock.start();
    }
    ~Connection() { xcb_disconnect(m_connection); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *get() const { return m_connection; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    // The reply to a request, or none once the time for all answers is out.
    template<typename Reply>
    Reply *await(unsigned int sequence)
    {
        xcb_flush(m_connection);
        for (;;) {
            void *reply = nullptr;
            xcb_generic_error_t *error = nullptr;
            if (xcb_poll_for_reply(m_connection, sequence, &reply, &error)) {
                std::free(error);
                return static_cast<Reply *>(reply);
            }
            const qint64 left = FailureReport::askMs - m_clock.elapsed();
            if (!ok() || left <= 0)
                return nullptr;
            pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&readable, 1, int(qMin<qint64>(left, 100)));
        }
    }

    xcb_atom_t atom(const char *name)
    {
        auto *reply =
            await<xcb_intern_atom_reply_t>(xcb_intern_atom(m_connection, 1, uint16_t(qstrlen(name)), name).sequence);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    QByteArray property(xcb_window_t window, const char *name)
    {
        const xcb_atom_t named = atom(name);
        if (named == XCB_ATOM_NONE)
            return {};
        return XcbProperties::takeValue(await<xcb_get_property_reply_t>(
            xcb_get_property(m_connection, 0, window, named, XCB_GET_PROPERTY_TYPE_ANY, 0, 256).sequence));
    }

    // The window with a class at or around the one given: a window manager
    // may focus the frame or a child of the client's window.
    xcb_window_t client(xcb_window_t window)
    {
        if (!property(window, "WM_CLASS").isEmpty())
            return window;
        auto *tree = await<xcb_query_tree_reply_t>(xcb_query_tree(m_connection, window).sequence);
        if (!tree)
            return window;
        xcb_window_t found = XCB_WINDOW_NONE;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
            if (!property(children[i], "WM_CLASS").isEmpty())
                found = children[i];
        }
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (found != XCB_WINDOW_NONE)
            return found;
        for (xcb_window_t up = parent; up != XCB_WINDOW_NONE && up != root();) {
            if (!property(up, "WM_CLASS").isEmpty())
                return up;
            auto *above = await<xcb_query_tree_reply_t>(xcb_query_tree(m_connection, up).sequence);
            up = above ? above->parent : xcb_window_t(XCB_WINDOW_NONE);
            std::free(above);
        }
        return window;
    }

    QString describe(xcb_window_t window)
    {
        if (window == XCB_WINDOW_NONE)
            return QStringLiteral("none");
        if (window == root())
            return QStringLiteral("the root window");
        const xcb_window_t named = client(window);
        QByteArray title = property(named, "_NET_WM_NAME");
        if (title.isEmpty())
            title = property(named, "WM_NAME");
        QList<QByteArray> classes = property(named, "WM_CLASS").split('\0');
        while (!classes.isEmpty() && classes.last().isEmpty())
            classes.removeLast();
        const QByteArray pid = property(named, "_NET_WM_PID");
        QString text = QStringLiteral("0x%1 \"%2\"").arg(named, 0, 16).arg(QString::fromUtf8(title.left(120)));
        if (!classes.isEmpty())
            text += QStringLiteral(" class %1").arg(QString::fromUtf8(classes.join('/')));
        if (pid.size() >= 4)
            text += QStringLiteral(" pid %1").arg(cardinal(pid));
        if (named != window)
            text += QStringLiteral(" (by 0x%1)").arg(window, 0, 16);
        return text;
    }

private:
    xcb_connection_t *m_connection;
    QElapsedTimer m_clock;
};

} // namespace Detail

// The front window and the focus of the server on display; authority: the
// file of its key, when it wants one.
inline QStringList describe(const QByteArray &display, const QByteArray &authority = {})
{
    Detail::Connection x(display, authority);
    if (!x.ok())
        return {QStringLiteral("cannot connect")};
    QStringList lines;
    const QByteArray active = x.property(x.root(), "_NET_ACTIVE_WINDOW");
    const xcb_window_t front = Detail::cardinal(active);
    lines << QStringLiteral("front window %1")
                 .arg(active.size() >= 4 ? x.describe(front) : QStringLiteral("not named (no _NET_ACTIVE_WINDOW)"));
    auto *focus = x.await<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x.get()).sequence);
    if (!focus) {
        lines << QStringLiteral("keyboard focus not told in time");
        return lines;
    }
    const xcb_window_t focused = focus->focus;
    std::free(focus);
    if (focused == XCB_INPUT_FOCUS_POINTER_ROOT)
        lines << QStringLiteral("keyboard focus follows the pointer");
    else if (active.size() >= 4 && focused != XCB_WINDOW_NONE && x.client(focused) == x.client(front))
        lines << QStringLiteral("keyboard focus in the front window");
    else
        lines << QStringLiteral("keyboard focus %1").arg(x.describe(focused));
    return lines;
}

} // namespace X11Scene

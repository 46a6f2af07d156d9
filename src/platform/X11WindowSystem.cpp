#include "X11WindowSystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QPixmap>
#include <QSocketNotifier>

#include <cstdlib>
#include <cstring>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

struct X11WindowSystem::Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    xcb_window_t root = 0;
    // The server tells the process id of a window's client (X-Resource 1.2).
    bool clientIds = false;

    ~Connection()
    {
        if (ewmh.screens)
            xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(connection);
    }
};

namespace {

// Window trees are shallow; a deeper one is a loop or a broken server.
constexpr int maximumTreeDepth = 64;

// Any client may set _NET_WM_ICON: what is read of it, and each picture, has
// a bound. Room for the largest picture and the usual smaller ones besides.
constexpr uint32_t maximumIconSide = 1024;
constexpr uint32_t maximumIconWords = 2 * 1024 * 1024;

// The pictures of a _NET_WM_ICON value: each its width, its height, then its
// pixels row by row as 0xAARRGGBB. A picture that is empty, too large or
// longer than the value ends the list: what follows it cannot be told apart.
QIcon iconFromWords(const uint32_t *words, uint32_t count)
{
    QIcon icon;
    uint32_t at = 0;
    while (count - at >= 2) {
        const uint32_t width = words[at];
        const uint32_t height = words[at + 1];
        at += 2;
        if (width == 0 || height == 0 || width > maximumIconSide || height > maximumIconSide
            || width * height > count - at)
            break;
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        if (image.isNull())
            break;
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(image.scanLine(int(row)), words + at + row * width, width * sizeof(uint32_t));
        at += width * height;
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

bool hasClientIds(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return false;
    xcb_res_query_version_reply_t *version =
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr);
    const bool ok =
        version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
    std::free(version);
    return ok;
}

} // namespace

X11WindowSystem::X11WindowSystem(QObject *parent)
    : WindowSystem(parent)
{}

X11WindowSystem::~X11WindowSystem()
{
    close();
}

X11WindowSystem::Connection *X11WindowSystem::connection()
{
    if (x && xcb_connection_has_error(x->connection)) {
        qWarning() << "X11WindowSystem: lost the connection to the X11 display; foreground applications are no longer"
                      " detected";
        close();
    }
    if (x || tried)
        return x.get();
    tried = true;
    auto opened = std::make_unique<Connection>();
    opened->connection = xcb_connect(nullptr, &opened->screen);
    bool ok = !xcb_connection_has_error(opened->connection);
    if (ok) {
        xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(opened->connection, &opened->ewmh);
        // The replies function frees the cookies, on failure too.
        ok = cookies && xcb_ewmh_init_atoms_replies(&opened->ewmh, cookies, nullptr)
             && opened->screen < opened->ewmh.nb_screens;
    }
    if (!ok) {
        qWarning() << "X11WindowSystem: no X11 display (DISPLAY unset or unreachable); foreground applications are not"
                      " detected";
        return nullptr;
    }
    opened->root = opened->ewmh.screens[opened->screen]->root;
    opened->clientIds = hasClientIds(opened->connection);
    x = std::move(opened);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &X11WindowSystem::close);
    return x.get();
}

void X11WindowSystem::close()
{
    if (notifier) {
        // A connection found lost while its events are read ends inside the
        // notifier's own signal.
        notifier->setEnabled(false);
        if (readingEvents)
            notifier->deleteLater();
        else
            delete notifier;
        notifier = nullptr;
    }
    x.reset();
}

WindowSystem::WindowId X11WindowSystem::activeWindow()
{
    Connection *c = connection();
    if (!c)
        return 0;
    xcb_window_t window = 0;
    xcb_generic_error_t *error = nullptr;
    if (!xcb_ewmh_get_active_window_reply(&c->ewmh, xcb_ewmh_get_active_window(&c->ewmh, c->screen), &window, &error))
        window = 0;
    std::free(error);
    readQueuedEventsLater();
    return window;
}

quint32 X11WindowSystem::windowProcessId(WindowId window)
{
    Connection *c = window ? connection() : nullptr;
    if (!c)
        return 0;
    // _NET_WM_PID is the id in the client's own PID namespace: a program in a
    // sandbox or container names some other process of ours, or none. The
    // server knows the id of a local client's process as this system sees
    // it; the property only stands in where it does not (a remote client, a
    // server without the extension). Both are asked at once.
    xcb_res_query_client_ids_cookie_t clientCookie{};
    if (c->clientIds) {
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        clientCookie = xcb_res_query_client_ids(c->connection, 1, &spec);
    }
    const xcb_get_property_cookie_t propertyCookie = xcb_ewmh_get_wm_pid(&c->ewmh, window);
    uint32_t pid = 0;
    xcb_generic_error_t *error = nullptr;
    if (c->clientIds) {
        if (xcb_res_query_client_ids_reply_t *reply =
                xcb_res_query_client_ids_reply(c->connection, clientCookie, &error)) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem && !pid;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                    && xcb_res_client_id_value_value_length(it.data) == 1)
                    pid = *xcb_res_client_id_value_value(it.data);
            }
            std::free(reply);
        }
        std::free(error);
        error = nullptr;
    }
    if (pid)
        xcb_discard_reply(c->connection, propertyCookie.sequence);
    else if (!xcb_ewmh_get_wm_pid_reply(&c->ewmh, propertyCookie, &pid, &error))
        pid = 0;
    std::free(error);
    readQueuedEventsLater();
    return pid;
}

QVector<WindowSystem::WindowId> X11WindowSystem::descendants(WindowId window)
{
    QVector<WindowId> windows;
    if (window && connection())
        appendDescendants(window, windows, 0);
    readQueuedEventsLater();
    return windows;
}

void X11WindowSystem::appendDescendants(WindowId window, QVector<WindowId> &windows, int depth)
{
    if (depth >= maximumTreeDepth)
        return;
    xcb_generic_error_t *error = nullptr;
    // Errors are taken with the reply so that they do not end up among the events.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x->connection, xcb_query_tree(x->connection, window), &error);
    std::free(error);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
        windows.append(children[i]);
        appendDescendants(children[i], windows, depth + 1);
    }
    std::free(tree);
}

QVector<WindowSystem::WindowId> X11WindowSystem::topLevelWindows()
{
    QVector<WindowId> windows;
    Connection *c = connection();
    if (!c)
        return windows;
    xcb_ewmh_get_windows_reply_t list;
    xcb_generic_error_t *error = nullptr;
    if (xcb_ewmh_get_client_list_reply(&c->ewmh, xcb_ewmh_get_client_list(&c->ewmh, c->screen), &list, &error)) {
        windows.reserve(int(list.windows_len));
        for (uint32_t i = 0; i < list.windows_len; ++i)
            windows.append(list.windows[i]);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    std::free(error);
    readQueuedEventsLater();
    return windows;
}

QIcon X11WindowSystem::windowIcon(WindowId window)
{
    Connection *c = window ? connection() : nullptr;
    if (!c)
        return QIcon();
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c->connection,
        xcb_get_property(c->connection, 0, window, c->ewmh._NET_WM_ICON, XCB_ATOM_CARDINAL, 0, maximumIconWords),
        &error);
    std::free(error);
    QIcon icon;
    // A longer value gives the pictures that fit in what was read.
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32) {
        const auto *words = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        icon = iconFromWords(words, uint32_t(xcb_get_property_value_length(reply)) / sizeof(uint32_t));
    }
    std::free(reply);
    readQueuedEventsLater();
    return icon;
}

void X11WindowSystem::startWatching()
{
    if (watching)
        return;
    watching = true;
    Connection *c = connection();
    if (!c)
        return;
    setRootEventMask(true);
    if (!notifier) {
        notifier = new QSocketNotifier(xcb_get_file_descriptor(c->connection), QSocketNotifier::Read);
        connect(notifier, &QSocketNotifier::activated, this, &X11WindowSystem::readEvents);
    }
    notifier->setEnabled(true);
    readQueuedEventsLater();
}

void X11WindowSystem::stopWatching()
{
    if (!watching)
        return;
    watching = false;
    if (x && !xcb_connection_has_error(x->connection))
        setRootEventMask(false);
    if (notifier)
        notifier->setEnabled(false);
}

void X11WindowSystem::setRootEventMask(bool watch)
{
    const uint32_t mask = watch ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    // Waited for: the server takes the requests of its clients in no fixed
    // order, and a focus change another client asks for once watching has
    // started must not come before it.
    std::free(xcb_request_check(
        x->connection, xcb_change_window_attributes_checked(x->connection, x->root, XCB_CW_EVENT_MASK, &mask)));
}

void X11WindowSystem::readEvents()
{
    readPosted = false;
    Connection *c = connection();
    if (!c)
        return;
    readingEvents = true;
    bool activeChanged = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(c->connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (property->window == c->root && property->atom == c->ewmh._NET_ACTIVE_WINDOW)
                activeChanged = true;
        }
        std::free(event);
    }
    // A lost connection shows here as the end of the events.
    const bool open = connection();
    readingEvents = false;
    if (open && watching && activeChanged)
        emit activeWindowChanged(activeWindow());
}

void X11WindowSystem::readQueuedEventsLater()
{
    if (!watching || readPosted || !x)
        return;
    readPosted = true;
    QMetaObject::invokeMethod(this, &X11WindowSystem::readEvents, Qt::QueuedConnection);
}

#include "X11ModalFocus.h"

#include "ToolkitPlatform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace X11ModalFocus {

namespace {

QWindow *windowOf(xcb_window_t id)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

// The modal dialog that blocks the window, as the toolkit weighs it; none
// when nothing does.
QWindow *blockerOf(QWindow *window)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || modal == window || !modal->isVisible() || !modal->handle())
        return nullptr;
    const bool blocked = modal->modality() == Qt::ApplicationModal
                             ? !modal->isAncestorOf(window, QWindow::IncludeTransients)
                             : window->isAncestorOf(modal, QWindow::IncludeTransients);
    return blocked ? modal : nullptr;
}

// A connection of its own, which whatever the toolkit's connection has read
// has reached by now.
struct Connection
{
    Connection() { connection = xcb_connect(nullptr, &screenNumber); }
    ~Connection() { xcb_disconnect(connection); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return !xcb_connection_has_error(connection); }
    xcb_window_t root() const
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }
    xcb_window_t inputFocus() const
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
        return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    }
    // The window the window manager holds active (_NET_ACTIVE_WINDOW).
    xcb_window_t activeWindow() const
    {
        static const char name[] = "_NET_ACTIVE_WINDOW";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr),
            &std::free);
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return XCB_WINDOW_NONE;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, root(), atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
            return XCB_WINDOW_NONE;
        xcb_window_t window = XCB_WINDOW_NONE;
        std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
        return window;
    }
    // At the server's time now: the focus the window manager set may carry
    // a time ahead of the toolkit's last event.
    void focus(xcb_window_t window) const
    {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    xcb_connection_t *connection = nullptr;
    int screenNumber = 0;
};

class Filter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN:
            focusIn(*static_cast<const xcb_focus_in_event_t *>(message));
            break;
        case XCB_UNMAP_NOTIFY:
            unmapped(*static_cast<const xcb_unmap_notify_event_t *>(message));
            break;
        }
        // The toolkit's own handling goes on: it asks the window manager as
        // well, which one that takes the request shows.
        return false;
    }

private:
    void focusIn(const xcb_focus_in_event_t &event)
    {
        // The pointer's, or a grab's: the keyboard is not handed over.
        if (event.detail == XCB_NOTIFY_DETAIL_POINTER || event.mode == XCB_NOTIFY_MODE_GRAB
            || event.mode == XCB_NOTIFY_MODE_UNGRAB)
            return;
        QWindow *window = windowOf(event.event);
        QWindow *modal = window ? blockerOf(window) : nullptr;
        if (!modal) {
            handedOnFrom = XCB_WINDOW_NONE;
            return;
        }
        // Once each time it lands there: a window manager that takes it
        // back each time is not fought.
        if (handedOnFrom == event.event)
            return;
        handedOnFrom = event.event;
        Connection x;
        if (x.ok())
            x.focus(xcb_window_t(modal->winId()));
    }

    // A window that had the keyboard gives it back to its parent, the root
    // window, as it goes, and a window manager that held another window
    // active all along (sway, where the keyboard was handed on past it)
    // hands it nowhere: it goes to the dialog that blocks the program now,
    // or back to the window the window manager holds active.
    void unmapped(const xcb_unmap_notify_event_t &event)
    {
        QWindow *window = windowOf(event.window);
        if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        // Once the toolkit has taken in that the window went.
        QTimer::singleShot(0, [] {
            Connection x;
            if (!x.ok())
                return;
            const xcb_window_t focus = x.inputFocus();
            if (focus != XCB_WINDOW_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != x.root())
                return;
            QWindow *target = QGuiApplication::modalWindow();
            if (!target || !target->isVisible() || !target->handle()) {
                target = windowOf(x.activeWindow());
                if (!target || !target->isVisible())
                    return;
            }
            x.focus(xcb_window_t(target->winId()));
        });
    }

    xcb_window_t handedOnFrom = XCB_WINDOW_NONE;
};

} // namespace

void install()
{
    // Kept for the process's life, as the toolkit's connection is.
    static Filter *filter = nullptr;
    if (filter || !ToolkitPlatform::onX11())
        return;
    filter = new Filter;
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

} // namespace X11ModalFocus

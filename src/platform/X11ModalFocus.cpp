#include "X11ModalFocus.h"

#include "ToolkitPlatform.h"
#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <vector>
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

// Where the X server sends the keys now.
xcb_window_t inputFocus(const X11Connection &x)
{
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr), &std::free);
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

// At the server's time now: the focus the window manager set may carry a
// time ahead of the toolkit's last event.
void moveFocus(const X11Connection &x, xcb_window_t window)
{
    xcb_set_input_focus(x.connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    x.sync();
}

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
        if (window)
            keyboardOn = event.event;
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
        const X11Connection x;
        if (x.ok())
            moveFocus(x, xcb_window_t(modal->winId()));
    }

    // The window of the program's that had the keyboard last gives it back
    // to its parent, the root window, as it goes, and a window manager that
    // held another window active all along (sway, where the keyboard was
    // handed on past it) hands it nowhere: it goes to the dialog that blocks
    // the program now, or back to the window the window manager holds
    // active. A window that never had it (a message that hides by itself)
    // moves nothing.
    void unmapped(const xcb_unmap_notify_event_t &event)
    {
        if (event.window != keyboardOn)
            return;
        keyboardOn = XCB_WINDOW_NONE;
        QWindow *window = windowOf(event.window);
        if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        // Once the toolkit has taken in that the window went.
        QTimer::singleShot(0, [] {
            const X11Connection x;
            if (!x.ok())
                return;
            const xcb_window_t focus = inputFocus(x);
            if (focus != XCB_WINDOW_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != x.root())
                return;
            QWindow *target = QGuiApplication::modalWindow();
            if (!target || !target->isVisible() || !target->handle()) {
                const std::vector<quint32> active = x.values(x.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
                target = active.empty() ? nullptr : windowOf(active.front());
                if (!target || !target->isVisible())
                    return;
            }
            moveFocus(x, xcb_window_t(target->winId()));
        });
    }

    xcb_window_t handedOnFrom = XCB_WINDOW_NONE;
    // The program's window that the keyboard came to last.
    xcb_window_t keyboardOn = XCB_WINDOW_NONE;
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

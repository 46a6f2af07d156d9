#include "X11Activation.h"

#include "ToolkitPlatform.h"
#include "WaylandLaunchFeedback.h"
#include "X11Connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace X11Activation {

namespace {

using Connection = X11Connection;

// Asks the window manager, as a client asks it, for the window: a message
// of that type with up to five values.
void sendToWindowManager(const Connection &x, xcb_window_t window, const char *type,
                         std::initializer_list<quint32> values)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x.atom(type);
    std::copy(values.begin(), values.begin() + std::min<size_t>(values.size(), 5), event.data.data32);
    xcb_send_event(x.connection, 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW), from
// that source at that time.
void sendActivation(const Connection &x, xcb_window_t window, quint32 source, quint32 time)
{
    sendToWindowManager(x, window, "_NET_ACTIVE_WINDOW", {source, time});
}

// The startup notification message that ends the launch, in pieces of 20
// bytes as the startup notification protocol sends it to the root window.
void sendRemove(const Connection &x, xcb_window_t window, const QByteArray &startupId)
{
    QByteArray escaped = startupId;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray message = "remove: ID=\"" + escaped + "\"" + '\0';
    const xcb_atom_t begin = x.atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x.atom("_NET_STARTUP_INFO");
    for (int offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + offset, size_t(qMin(20, int(message.size()) - offset)));
        xcb_send_event(x.connection, 0, x.root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
}

constexpr int idKeptMs = 60000;

// Who asks for an activation (_NET_ACTIVE_WINDOW's source indication).
constexpr quint32 applicationSource = 1;
constexpr quint32 taskBarSource = 2;
// _NET_WM_STATE's action that adds a state.
constexpr quint32 addAction = 1;
// WM_STATE's state of a minimised window.
constexpr quint32 iconicState = 3;

// Where the launcher was a Wayland client, its launch ends only when the
// compositor hears of it (WaylandLaunchFeedback); told once the window is
// exposed, when the window manager has taken it in and read the launch's
// time from it, and not before: a launch that has ended gives the window
// no time to weigh for the focus.
class WaylandLaunchEnd : public QObject
{
public:
    static void once(QWindow *window, const QByteArray &startupId)
    {
        if (WaylandLaunchFeedback::socketPath().isEmpty())
            return;
        if (!window || window->isExposed()) {
            WaylandLaunchFeedback::endLaunch(startupId);
            return;
        }
        window->installEventFilter(new WaylandLaunchEnd(window, startupId));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && !m_done) {
            m_done = true;
            // After the window's own handling of it.
            QTimer::singleShot(0, this, [this] {
                WaylandLaunchFeedback::endLaunch(m_startupId);
                deleteLater();
            });
        }
        return false;
    }

private:
    WaylandLaunchEnd(QWindow *window, const QByteArray &startupId)
        : QObject(window)
        , m_startupId(startupId)
    {
        // A window that is never exposed leaves the launch to the
        // compositor's own time limit.
        QTimer::singleShot(idKeptMs, this, &QObject::deleteLater);
    }

    QByteArray m_startupId;
    bool m_done = false;
};

// Waits for the first main window to show; see finishLaunchOnFirstWindow.
class FirstWindowLaunch : public QObject
{
public:
    FirstWindowLaunch(const QByteArray &startupId, QObject *parent)
        : QObject(parent)
        , m_startupId(startupId)
    {
        // Launchers give up on a launch within half a minute; a window shown
        // later (a start into the tray opened by a second start, which
        // brings an id of its own) is not this launch's.
        QTimer::singleShot(idKeptMs, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent before the window maps.
        if (event->type() != QEvent::Show || !watched->isWindowType() || m_done)
            return false;
        auto *window = static_cast<QWindow *>(watched);
        const Qt::WindowFlags flags = window->flags();
        if ((flags & Qt::WindowType_Mask) != Qt::Window
            || (flags & (Qt::BypassWindowManagerHint | Qt::X11BypassWindowManagerHint)))
            return false;
        m_done = true;
        const auto id = quint32(window->winId());
        setStartupId(id, m_startupId);
        // After the toolkit has mapped it, so that the window manager reads the
        // id while the launch is still known.
        QPointer<QWindow> shown(window);
        const QByteArray startupId = m_startupId;
        QTimer::singleShot(0, this, [this, shown, id, startupId] {
            const Connection x;
            if (shown && x.ok()) {
                sendRemove(x, id, startupId);
                x.sync();
                WaylandLaunchEnd::once(shown, startupId);
            }
            deleteLater();
        });
        return false;
    }

private:
    QByteArray m_startupId;
    bool m_done = false;
};

// Sets a UTF-8 text property of the window and waits until the server has it.
bool setText(quint32 window, const char *property, const QByteArray &text)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, window, x.atom(property), x.atom("UTF8_STRING"), 8,
                        quint32(text.size()), text.constData());
    x.sync();
    return true;
}

} // namespace

quint32 serverTime(xcb_connection_t *connection, quint32 root)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "t");
    xcb_flush(connection);
    quint32 time = 0;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // An error (a root that is none, say) means no notice is coming.
        const bool error = event->response_type == 0;
        const bool notify = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (notify)
            time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
        std::free(event);
        if (notify || error)
            break;
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return time;
}

quint32 launchTime(const QByteArray &startupId)
{
    const int at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

bool isUsable(const QByteArray &startupId)
{
    if (startupId.isEmpty() || startupId.size() > maximumIdLength)
        return false;
    for (const char c : startupId) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7f)
            return false;
    }
    return true;
}

bool setStartupId(quint32 window, const QByteArray &startupId)
{
    return isUsable(startupId) && setText(window, "_NET_STARTUP_ID", startupId);
}

bool requestActivation(quint32 window, const QByteArray &startupId)
{
    if (!isUsable(startupId) || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    const quint32 time = launchTime(startupId);
    if (time != 0)
        sendActivation(x, window, applicationSource, time);
    sendRemove(x, window, startupId);
    x.sync();
    const QList<QWindow *> windows = QGuiApplication::allWindows();
    const auto shown = std::find_if(windows.begin(), windows.end(),
                                    [window](QWindow *each) { return each->handle() && each->winId() == window; });
    WaylandLaunchEnd::once(shown == windows.end() ? nullptr : *shown, startupId);
    return true;
}

bool isMinimised(quint32 window)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    const std::vector<quint32> state = x.values(window, "WM_STATE", XCB_GET_PROPERTY_TYPE_ANY, 2);
    return !state.empty() && state.front() == iconicState;
}

bool activateAsTaskBar(quint32 window)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    sendActivation(x, window, taskBarSource, serverTime(x.connection, x.root()));
    x.sync();
    return true;
}

void finishLaunchOnFirstWindow(const QByteArray &startupId)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || !isUsable(startupId) || !ToolkitPlatform::onX11() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    application->installEventFilter(new FirstWindowLaunch(startupId, application));
}

std::optional<bool> isActive(const std::vector<quint32> &windows)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    const Connection x;
    if (!x.ok())
        return std::nullopt;
    const std::vector<quint32> active = x.values(x.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
    if (active.size() != 1)
        return std::nullopt;
    return std::find(windows.begin(), windows.end(), active.front()) != windows.end();
}

bool windowManagerActivates()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    // Window managers list a few hundred atoms at most.
    const std::vector<quint32> supported = x.values(x.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), x.atom("_NET_ACTIVE_WINDOW")) != supported.end();
}

bool isFullScreen(quint32 window)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    const std::vector<quint32> states = x.values(window, "_NET_WM_STATE", XCB_ATOM_ATOM, 64);
    return std::find(states.begin(), states.end(), x.atom("_NET_WM_STATE_FULLSCREEN")) != states.end();
}

bool addState(quint32 window, ShownState state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Connection x;
    if (!x.ok())
        return false;
    const bool fullScreen = state == ShownState::FullScreen;
    sendToWindowManager(x, window, "_NET_WM_STATE",
                        {addAction, x.atom(fullScreen ? "_NET_WM_STATE_FULLSCREEN" : "_NET_WM_STATE_MAXIMIZED_HORZ"),
                         fullScreen ? xcb_atom_t(XCB_ATOM_NONE) : x.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                         applicationSource});
    x.sync();
    return true;
}

bool setDesktopFileName(quint32 window, const QByteArray &name)
{
    return !name.isEmpty() && setText(window, "_KDE_NET_WM_DESKTOP_FILE", name);
}

} // namespace X11Activation

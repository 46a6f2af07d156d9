#pragma once
// The few X requests the kit's desktops and task bar make by hand.

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <xcb/xcb.h>

namespace XcbProperties {

// A connection to that display; authority: the file with the server's key,
// where it needs one. xcb reads the key's file from the environment only, so
// it is set there for the connect and put back after it.
inline xcb_connection_t *connect(const QByteArray &display, const QByteArray &authority)
{
    const QByteArray before = qgetenv("XAUTHORITY");
    const bool had = qEnvironmentVariableIsSet("XAUTHORITY");
    if (!authority.isEmpty())
        qputenv("XAUTHORITY", authority);
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    if (!authority.isEmpty()) {
        if (had)
            qputenv("XAUTHORITY", before);
        else
            qunsetenv("XAUTHORITY");
    }
    return connection;
}

// The atom of that name; none when the server does not answer.
inline xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The value a property request got, freeing its reply; nothing for none.
inline QByteArray takeValue(xcb_get_property_reply_t *reply)
{
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// A property of the window, or nothing when it is not set.
inline QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name)
{
    return takeValue(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
}

inline QByteArray property(xcb_connection_t *connection, xcb_window_t window, const char *name)
{
    const xcb_atom_t named = atom(connection, name);
    return named == XCB_ATOM_NONE ? QByteArray() : property(connection, window, named);
}

} // namespace XcbProperties

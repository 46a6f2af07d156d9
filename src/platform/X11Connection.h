#pragma once
// A connection of the program's own to the X server DISPLAY names, beside
// the toolkit's: what it sends reaches the server after everything the
// toolkit has read so far, and the toolkit's own requests are not held up
// by its replies.

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

struct X11Connection
{
    X11Connection() { connection = xcb_connect(nullptr, &screenNumber); }
    ~X11Connection() { xcb_disconnect(connection); }
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool ok() const { return !xcb_connection_has_error(connection); }
    xcb_window_t root() const
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }
    xcb_atom_t atom(const char *name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // The 32-bit values of a window's property, at most `most` of them;
    // empty when it is missing or of another format.
    std::vector<quint32> values(xcb_window_t window, const char *property, xcb_atom_t type, quint32 most) const
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom(property), type, 0, most),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto *first = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        return std::vector<quint32>(first, first + xcb_get_property_value_length(reply.get()) / 4);
    }
    // Waits until the server has handled everything sent so far.
    void sync() const { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    xcb_connection_t *connection = nullptr;
    int screenNumber = 0;
};

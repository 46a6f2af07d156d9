#include "X11WindowPlace.h"

#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace X11WindowPlace {

std::optional<Place> of(quint32 window)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || window == XCB_WINDOW_NONE)
        return std::nullopt;
    // A connection of its own: the toolkit's holds events not read yet, and
    // the answer must be the server's now.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    const auto attributesCookie = xcb_get_window_attributes(connection.get(), window);
    const auto geometryCookie = xcb_get_geometry(connection.get(), window);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection.get(), attributesCookie, nullptr), &std::free);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection.get(), geometryCookie, nullptr), &std::free);
    if (!attributes || !geometry)
        return std::nullopt;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> corner(
        xcb_translate_coordinates_reply(
            connection.get(), xcb_translate_coordinates(connection.get(), window, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!corner)
        return std::nullopt;
    return Place{QPoint(corner->dst_x, corner->dst_y), attributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

} // namespace X11WindowPlace

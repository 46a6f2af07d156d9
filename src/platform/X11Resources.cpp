#include "X11Resources.h"

#include <QList>

#include <cstdlib>
#include <xcb/xcb.h>

namespace X11Resources {

QByteArray read()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QByteArray resources;
    if (!xcb_connection_has_error(connection)) {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (screens.rem > 0) {
            xcb_get_property_reply_t *reply =
                xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                                                        XCB_ATOM_STRING, 0, 1 << 20),
                                       nullptr);
            if (reply) {
                resources = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply));
                free(reply);
            }
        }
    }
    xcb_disconnect(connection);
    return resources;
}

int xftDpi(const QByteArray &resources)
{
    for (const QByteArray &line : resources.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi")
            continue;
        bool ok = false;
        const double dpi = line.mid(colon + 1).trimmed().toDouble(&ok);
        return ok && dpi > 0 ? int(dpi + 0.5) : 0;
    }
    return 0;
}

} // namespace X11Resources

#pragma once
// Where the X server has a window of the program now. The toolkit's idea of
// a window's place is what the window manager last told it, read in turn
// with the program's other events: on a busy machine it may be a place the
// window manager has moved the window from since, or one it held only while
// framing the window.
//
//     if (const auto place = X11WindowPlace::of(quint32(window->winId())); place && place->shown)
//         use(place->corner);

#include <QPoint>

#include <optional>

namespace X11WindowPlace {

struct Place
{
    // The top left corner of the window's contents on the screen, in the
    // server's pixels.
    QPoint corner;
    // The window and everything around it (the window manager's frame) are
    // mapped: the window manager has shown it.
    bool shown = false;
};

// The window's place as the server has it; empty without an X11 display or
// for a window the server does not know.
std::optional<Place> of(quint32 window);

} // namespace X11WindowPlace

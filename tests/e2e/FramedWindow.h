#pragma once
// Steps the tests over openbox share: waiting for the window manager's frame,
// and a rectangle as the failure messages print it.

#include "OpenboxDesktop.h"

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

inline QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The window manager has told the window the size of the frame it drew.
inline bool hasFrameExtents(const QWidget *window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool framed = !xcb_connection_has_error(connection)
                        && OpenboxDesktopDetail::property(connection, xcb_window_t(window->winId()),
                                                          "_NET_FRAME_EXTENTS")
                                   .size()
                               >= 16;
    xcb_disconnect(connection);
    return framed;
}

// The window is framed by the window manager (or frameless) and settled. The
// toolkit may learn of the frame late, or keep for a while a frame it read
// half-made: the server's word counts as well.
inline void awaitFramed(QWidget *window)
{
    if (!(window->windowFlags() & Qt::FramelessWindowHint)) {
        const auto framed = [window] {
            const QRect frame = window->frameGeometry();
            return (frame != window->geometry() && frame.contains(window->geometry())) || hasFrameExtents(window);
        };
        QTRY_VERIFY_WITH_TIMEOUT(framed(), 10000);
    }
    QTest::qWait(200);
    QCoreApplication::processEvents();
}

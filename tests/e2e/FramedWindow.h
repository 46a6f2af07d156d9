#pragma once
// Steps the tests over openbox share: waiting for the window manager's frame,
// and a rectangle as the failure messages print it.

#include "OpenboxDesktop.h"
#include "TimeBounds.h"

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QVector>
#include <QtTest>

#include <cstring>

#include <xcb/xcb.h>

inline QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The four numbers of a property of 32-bit values, or nothing.
inline QVector<quint32> fourValues(const QByteArray &property)
{
    if (property.size() < 16)
        return {};
    QVector<quint32> values(4);
    std::memcpy(values.data(), property.constData(), 16);
    return values;
}

// The sides of the frame the window manager drew around the window (left,
// right, top, bottom), or nothing before it told the window.
inline QVector<quint32> frameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    return fourValues(XcbProperties::property(connection, window, "_NET_FRAME_EXTENTS"));
}

inline bool hasFrameExtents(const QWidget *window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool framed =
        !xcb_connection_has_error(connection) && !frameExtents(connection, xcb_window_t(window->winId())).isEmpty();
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
        TRY_VERIFY(framed());
    }
    QTest::qWait(200);
    QCoreApplication::processEvents();
}

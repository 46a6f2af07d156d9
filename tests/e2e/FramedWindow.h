#pragma once
// Steps the tests over openbox share: waiting for the window manager's frame,
// and a rectangle as the failure messages print it.

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtTest>

inline QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The window is framed by the window manager (or frameless) and settled.
inline void awaitFramed(QWidget *window)
{
    if (!(window->windowFlags() & Qt::FramelessWindowHint))
        QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry() != window->geometry()
                                     && window->frameGeometry().contains(window->geometry()),
                                 10000);
    QTest::qWait(200);
    QCoreApplication::processEvents();
}

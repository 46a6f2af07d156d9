#pragma once
// Whether something ends the program's event loop, as "Quit" does: the
// action runs inside the application's own loop, which it must end with 0
// within a generous bound. Header-only.
//
//     QVERIFY(QuitCheck::endsTheEventLoop([&] { clickQuit(); }));
//
// The application's loop leaves the toolkit's "quit now" mark cleared, so
// that dialogs of later tests still run their own loops.

#include <QCoreApplication>
#include <QTimer>

#include <functional>

namespace QuitCheck {

inline bool endsTheEventLoop(const std::function<void()> &action, int timeoutMs = 30000)
{
    constexpr int notEnded = -7;
    QTimer::singleShot(0, qApp, action);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, qApp, [] { QCoreApplication::exit(notEnded); });
    bound.start(timeoutMs);
    return QCoreApplication::exec() == 0;
}

} // namespace QuitCheck

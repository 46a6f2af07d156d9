#include "MainWindowClose.h"

#include "SessionDesktop.h"
#include "ToolkitPlatform.h"
#include "WindowClosing.h"
#include "X11Activation.h"

#include <QCloseEvent>
#include <QDebug>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

const char *const closedStateProperty = "r7ClosedState";

bool desktopKeepsMinimised()
{
    static const bool keeps = SessionDesktop::keepsMinimisedWindows();
    return keeps;
}

// Once per run: the windows' closes share it.
void tellHiddenWithoutTray()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    qInfo().noquote() << QStringLiteral("The window is hidden: %1 keeps no minimised windows and has no tray for the "
                                        "program's icon; starting the program again brings the window back, and "
                                        "\"Quit\" in the window's menu ends the program")
                             .arg(SessionDesktop::described());
}

void showIn(QWidget *window, Qt::WindowStates state)
{
    if (state & Qt::WindowFullScreen)
        window->showFullScreen();
    else if (state & Qt::WindowMaximized)
        window->showMaximized();
}

// A window shown again takes the state. On X11 the window manager is asked
// itself as well: the toolkit, which asks only for a state it believes the
// window lacks, may have read the state from the window manager as that
// brought the window back, before it went on to the toolkit's own request,
// sent as the window was unminimised, that takes the state off.
void showAgainIn(QWidget *window, Qt::WindowStates state)
{
    showIn(window, state);
    if (!ToolkitPlatform::onX11() || !window->windowHandle())
        return;
    const auto id = quint32(window->winId());
    if (state & Qt::WindowFullScreen)
        X11Activation::addState(id, X11Activation::ShownState::FullScreen);
    else if (state & Qt::WindowMaximized)
        X11Activation::addState(id, X11Activation::ShownState::Maximised);
}

// Puts the window in a state once its window is exposed, then goes.
class StateOnceShown : public QObject
{
public:
    StateOnceShown(QWidget *window, Qt::WindowStates state)
        : QObject(window)
        , m_window(window)
        , m_state(state)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Not from inside the window's own event.
            QTimer::singleShot(0, m_window, [window = m_window, state = m_state] { showAgainIn(window, state); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    Qt::WindowStates m_state;
};

} // namespace

namespace MainWindowClose {

bool close(QWidget *window, QCloseEvent *event)
{
    event->ignore();
    // The toolkit's state misses a full screen that the window manager made.
    const bool fullScreen =
        window->isFullScreen() || (ToolkitPlatform::onX11() && X11Activation::isFullScreen(quint32(window->winId())));
    Qt::WindowStates state = window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized);
    if (fullScreen)
        state |= Qt::WindowFullScreen;
    window->setProperty(closedStateProperty, int(state));
    if (WindowClosing::forClose(fullScreen, desktopKeepsMinimised()) == WindowClosing::Action::Minimise) {
        window->showMinimized();
        return false;
    }
    window->hide();
    if (!WindowClosing::trayShown())
        tellHiddenWithoutTray();
    return true;
}

void reopen(QWidget *window)
{
    if (window->isVisible() && !window->isMinimized())
        return;
    const QVariant noted = window->property(closedStateProperty);
    window->setProperty(closedStateProperty, QVariant());
    const Qt::WindowStates before =
        noted.isValid() ? Qt::WindowStates(noted.toInt()) : window->windowState() & ~Qt::WindowMinimized;
    if (!window->isMinimized()) {
        showIn(window, before);
        return;
    }
    // Out of a minimised state on X11 the toolkit would ask for full screen
    // before the window is mapped again, by writing the window's state, which
    // a window manager reads only when it maps a new window: the window
    // comes back normal first and takes the state once it shows.
    window->showNormal();
    if (!(before & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        return;
    const QWindow *handle = window->windowHandle();
    if (!ToolkitPlatform::onX11() || !handle || handle->isExposed())
        showAgainIn(window, before);
    else
        new StateOnceShown(window, before);
}

} // namespace MainWindowClose

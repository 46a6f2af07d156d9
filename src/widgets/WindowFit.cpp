#include "WindowFit.h"

#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtMath>

namespace {

const char fitterName[] = "r7_windowFit";

QMargins marginsBetween(const QRect &frame, const QRect &inner)
{
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

bool isFramed(const QWidget *window)
{
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

bool isFrameless(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return (window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip;
}

// Fits its window when it is shown, and once more when the window manager
// has framed it (the frame's size is known only then).
class Fitter : public QObject
{
public:
    Fitter(QWidget *window, const QSize &preferred, const QSize &minimum, const QList<QWidget *> &parts)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(fitterName));
        set(preferred, minimum, parts);
        window->installEventFilter(this);
    }

    void set(const QSize &preferred, const QSize &minimum, const QList<QWidget *> &parts)
    {
        m_preferred = preferred;
        m_minimum = minimum;
        m_parts.clear();
        for (QWidget *part : parts)
            m_parts.append({part, part->minimumSize()});
    }

    // The window's size, capped to the room; placed inside the area once it
    // has a place of its own.
    void fit(const QSize &wanted)
    {
        const QRect area = WindowFit::availableArea(m_window);
        const QMargins frame = isFrameless(m_window) ? QMargins() : WindowFit::frameMargins(m_window);
        const QSize room = WindowFit::room(m_window);
        for (const Part &part : std::as_const(m_parts)) {
            if (part.widget)
                part.widget->setMinimumSize(part.minimum.boundedTo(room));
        }
        if (m_minimum.isValid())
            m_window->setMinimumSize(m_minimum.boundedTo(room));
        const QSize size = ScreenFit::bounded(wanted, room);
        if (size != wanted)
            m_capped = size;
        if (size != m_window->size())
            m_window->resize(size);
        // A frameless window not shown yet keeps its place unset, so that a
        // dialog is still centred over its parent when it shows.
        if (m_window->testAttribute(Qt::WA_Moved) || isFramed(m_window)
            || (isFrameless(m_window) && m_window->isVisible())) {
            // A window's position is its frame's.
            const QRect outer(m_window->pos(), size.grownBy(frame));
            const QRect placed = ScreenFit::inside(outer, area);
            if (placed != outer)
                m_window->move(placed.topLeft());
        }
    }

    QSize preferred() const { return m_preferred; }
    QSize minimum() const { return m_minimum; }

    void fitFirstTime() { fit(m_preferred.isValid() ? m_preferred : m_window->size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) {
                const bool capped = m_capped.isValid() && m_window->size() == m_capped;
                if (capped && m_preferred.isValid())
                    fit(m_preferred);
                else if (!m_preferred.isValid() && !m_shownBefore && !m_window->testAttribute(Qt::WA_Resized))
                    fit(m_window->sizeHint()); // the toolkit would keep it to 2/3 of the screen
                else
                    fit(m_window->size());
                m_shownBefore = true;
                m_awaitingFrame = !isFrameless(m_window);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            // The window manager framed it: the frame may not fit what the
            // guess left for it.
            if (m_awaitingFrame && isFramed(m_window)) {
                m_awaitingFrame = false;
                // A window capped with a guess at the frame takes the room
                // the real frame leaves.
                if (m_capped.isValid() && m_window->size() == m_capped)
                    fit(m_preferred.isValid() ? m_preferred : m_window->sizeHint());
                else if (!WindowFit::availableArea(m_window).contains(m_window->frameGeometry()))
                    fit(m_window->size());
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Part
    {
        QPointer<QWidget> widget;
        QSize minimum;
    };

    QWidget *m_window;
    QSize m_preferred;
    QSize m_minimum;
    QList<Part> m_parts;
    QSize m_capped;
    bool m_awaitingFrame = false;
    bool m_shownBefore = false;
};

} // namespace

namespace WindowFit {

void keepOnScreen(QWidget *window, const QSize &preferred, const QSize &minimum, const QList<QWidget *> &parts)
{
    auto *fitter = static_cast<Fitter *>(window->findChild<QObject *>(fitterName, Qt::FindDirectChildrenOnly));
    if (fitter)
        fitter->set(preferred, minimum, parts);
    else
        fitter = new Fitter(window, preferred, minimum, parts);
    // A window sized by its layout takes its size when first shown.
    if (preferred.isValid())
        fitter->fitFirstTime();
}

namespace {

const Fitter *fitterOf(const QWidget *window)
{
    return static_cast<const Fitter *>(window->findChild<QObject *>(fitterName, Qt::FindDirectChildrenOnly));
}

} // namespace

QSize preferredSize(const QWidget *window)
{
    const Fitter *fitter = fitterOf(window);
    return fitter ? fitter->preferred() : QSize();
}

QSize preferredMinimum(const QWidget *window)
{
    const Fitter *fitter = fitterOf(window);
    return fitter ? fitter->minimum() : QSize();
}

namespace {

QScreen *screenOf(const QWidget *widget)
{
    QScreen *screen = nullptr;
    if (widget->isVisible())
        screen = widget->screen();
    else if (const QWidget *parent = widget->parentWidget())
        screen = parent->window()->screen();
    else
        screen = widget->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QSize room(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    return ScreenFit::room(availableArea(window), isFrameless(window) ? QMargins() : frameMargins(window),
                           screen ? screen->devicePixelRatio() : 1.0);
}

QRect availableArea(const QWidget *widget)
{
    const QScreen *screen = screenOf(widget);
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QMargins frameMargins(const QWidget *window)
{
    if (isFramed(window))
        return marginsBetween(window->frameGeometry(), window->geometry());
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && !isFrameless(other) && isFramed(other))
            return marginsBetween(other->frameGeometry(), other->geometry());
    }
    // A title bar and a thin border, in the screen's pixels.
    const qreal ratio = window->devicePixelRatioF();
    return QMargins(qCeil(4 / ratio), qCeil(30 / ratio), qCeil(4 / ratio), qCeil(8 / ratio));
}

QPoint placeInside(const QWidget *popup, const QPoint &wanted)
{
    const QRect area = availableArea(popup);
    const QSize size = ScreenFit::bounded(popup->size(), area.size());
    return ScreenFit::inside(QRect(wanted, size), area).topLeft();
}

} // namespace WindowFit

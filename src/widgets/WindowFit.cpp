#include "WindowFit.h"

#include "ScreenFit.h"
#include "SettingsFile.h"
#include "ToolkitPlatform.h"
#include "X11WindowPlace.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>

namespace {

const char fitterName[] = "r7_windowFit";
// A pixel or two is the rounding of a scaled screen's coordinates.
constexpr int placeRoundingPx = 2;
// The height of a frame's top edge that must lie on a screen for a saved
// place to be taken: where the title bar is grabbed.
constexpr int titleHeight = 30;

// A place read from the settings file, bounded to where a window can be: an
// edited or damaged file may hold any number, and sums with a frame's size
// must not overflow.
QPoint boundedPlace(const QPoint &place)
{
    return QPoint(qBound(-QWIDGETSIZE_MAX, place.x(), QWIDGETSIZE_MAX),
                  qBound(-QWIDGETSIZE_MAX, place.y(), QWIDGETSIZE_MAX));
}

QMargins marginsBetween(const QRect &frame, const QRect &inner)
{
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

bool isFramed(const QWidget *window)
{
    // While the window manager reparents the window, the toolkit may report
    // for a moment a frame that does not surround it (a 0x1 box at the
    // corner): that is no frame yet, and margins taken from it would be
    // negative.
    const QRect frame = window->frameGeometry();
    return window->isVisible() && frame != window->geometry() && frame.contains(window->geometry());
}

bool isFrameless(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return (window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip;
}

// The frame around the window's contents: none for a frameless window.
QMargins outerMargins(const QWidget *window)
{
    return isFrameless(window) ? QMargins() : WindowFit::frameMargins(window);
}

// A dialog that belongs to a window, which it opens centred over.
bool isOwnedDialog(const QWidget *window)
{
    return window->windowType() == Qt::Dialog && window->parentWidget();
}

// A frame of that size centred on centre, moved inside area.
QRect centredInside(const QSize &frame, const QPoint &centre, const QRect &area)
{
    QRect centred(QPoint(), frame);
    centred.moveCenter(centre);
    return ScreenFit::inside(centred, area);
}

// Moves the window's contents' top left corner there; its size stays as it is
// (a new geometry would round it anew on a scaled screen).
void moveContents(QWidget *window, const QPoint &corner)
{
    window->move(corner - (window->geometry().topLeft() - window->pos()));
}

bool samePlace(const QPoint &one, const QPoint &other)
{
    return (one - other).manhattanLength() <= placeRoundingPx;
}

// A point in the window system's pixels in the toolkit's: on a scaled screen
// they are the system's divided by the scale, counted from the corner of the
// screen the point is on, as the toolkit counts them.
QPoint toolkitPixels(const QPoint &native, const QWidget *window)
{
    const QScreen *on = window->screen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        if (QRect(area.topLeft(), area.size() * screen->devicePixelRatio()).contains(native))
            on = screen;
    }
    if (!on)
        return native;
    const QPoint origin = on->geometry().topLeft();
    return origin + (native - origin) / on->devicePixelRatio();
}

// Where the window system has the window now (its corner in the toolkit's
// pixels), and whether it shows it; empty where it does not tell (or the
// window has no window of the system's yet).
std::optional<X11WindowPlace::Place> windowSystemPlace(const QWidget *window)
{
    if (!ToolkitPlatform::onX11() || !window->internalWinId())
        return std::nullopt;
    std::optional<X11WindowPlace::Place> place = X11WindowPlace::of(quint32(window->internalWinId()));
    if (place)
        place->corner = toolkitPixels(place->corner, window);
    return place;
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
        const QMargins frame = outerMargins(m_window);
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

    ~Fitter() override { writePlace(); }

    QSize preferred() const { return m_preferred; }
    QSize minimum() const { return m_minimum; }

    void rememberPlace(const QString &key) { m_placeKey = key; }

    // The size it was capped to; on a scaled screen a window's size in the
    // toolkit's pixels may come back a pixel off, depending on its place.
    bool isCapped(const QSize &size) const
    {
        return m_capped.isValid() && qAbs(size.width() - m_capped.width()) <= 1
               && qAbs(size.height() - m_capped.height()) <= 1;
    }

    void fitFirstTime() { fit(m_preferred.isValid() ? m_preferred : m_window->size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) {
                // Asked before fitting: fitting a frameless dialog that was
                // never placed moves it inside the screen, from the corner,
                // which would count as a place of its own (the corner of the
                // available area, below a top bar).
                const bool centre = isOwnedDialog(m_window) && !m_window->testAttribute(Qt::WA_Moved);
                const bool capped = isCapped(m_window->size());
                if (capped && m_preferred.isValid())
                    fit(m_preferred);
                else if (!m_preferred.isValid() && !m_shownBefore && !m_window->testAttribute(Qt::WA_Resized))
                    fit(m_window->sizeHint()); // the toolkit would keep it to 2/3 of the screen
                else
                    fit(m_window->size());
                if (!m_shownBefore && !m_placeKey.isEmpty())
                    openAtPlace();
                else if (centre)
                    centreOverOwner();
                m_shownBefore = true;
                m_awaitingFrame = !isFrameless(m_window);
                m_shownPlace.reset();
                m_closingPlace.reset();
                if (!m_placeKey.isEmpty() && m_window->windowHandle())
                    connect(m_window->windowHandle(), &QWindow::visibleChanged, this, &Fitter::windowVisibleChanged,
                            Qt::UniqueConnection);
            }
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) {
                writePlace();
                // Centred again over its window when it shows again.
                if (m_centred)
                    m_window->setAttribute(Qt::WA_Moved, false);
                m_centred = false;
            }
            break;
        case QEvent::Move:
            // The move that tells the toolkit the window's place (see
            // learnPlace) is no news of it.
            if (m_window->isVisible() && !m_learning)
                placeChanged(event->spontaneous());
            break;
        case QEvent::Resize:
        case QEvent::Paint:
            // Until the window manager has shown the window, and until it has
            // framed it, asked where the window is at each of its events.
            if (m_window->isVisible() && (!m_shownPlace || (m_awaitingFrame && isFramed(m_window))))
                placeChanged(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The saved place, else the screen's centre, asked for before the
    // window first maps. The place kept is the window's own top left corner,
    // which does not depend on the frame: the frame is only guessed before
    // the window manager made it.
    void openAtPlace()
    {
        const QMargins frame = outerMargins(m_window);
        const QPoint corner(frame.left(), frame.top());
        std::optional<QPoint> saved;
        const QVariant value = QSettings(SettingsFile::path(), QSettings::IniFormat).value(m_placeKey);
        // Anything but a point, as the file stores it, is no place.
        if (value.userType() == QMetaType::QPoint)
            saved = boundedPlace(value.toPoint()) - corner;
        QList<QRect> areas;
        for (const QScreen *screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        const QPoint place =
            WindowFit::openingPlace(saved, m_window->size().grownBy(frame), areas, WindowFit::availableArea(m_window));
        moveContents(m_window, place + corner);
        // Only a place the user moved it to is written.
        m_written = place + corner;
    }

    // A dialog centred over its window's frame, inside the screen. The place
    // is the dialog's own from then on, so the toolkit's centring (over the
    // window's contents, less a guessed title bar) does not follow.
    void centreOverOwner()
    {
        const QWidget *owner = m_window->parentWidget()->window();
        if (!owner->isVisible())
            return;
        const QMargins frame = outerMargins(m_window);
        // A frame the toolkit has not learnt yet is no frame.
        QRect over = owner->frameGeometry();
        if (!over.contains(owner->geometry()))
            over = owner->geometry();
        const QRect placed =
            centredInside(m_window->size().grownBy(frame), over.center(), WindowFit::availableArea(owner));
        moveContents(m_window, placed.topLeft() + QPoint(frame.left(), frame.top()));
        m_centred = true;
    }

    // The window manager's frame is around it, or it has none.
    bool hasFrame() const { return isFramed(m_window) || isFrameless(m_window); }

    // The window moved (reported: the window manager says so), or one of
    // its events came while the window manager had still to show it or to
    // frame it. The toolkit reads the window manager's reports of the
    // window's place in turn with the program's other events: on a busy
    // machine it may read one when the window manager has moved the window
    // since, or one of a place it held the window at only while framing it
    // (the frame's first corner), after which no report may follow. Where
    // the window system tells, the window's place is taken from it: until
    // it shows the window, nothing is done; a place it does not show the
    // window at is not taken, and the toolkit is told the window's place
    // (once: learnt, it has been told).
    void placeChanged(bool reported, bool learnt = false)
    {
        const bool leavesArea =
            reported && isFramed(m_window) && !WindowFit::availableArea(m_window).contains(m_window->frameGeometry());
        const bool framing = m_awaitingFrame && isFramed(m_window);
        const std::optional<X11WindowPlace::Place> place =
            !m_shownPlace || leavesArea || framing ? windowSystemPlace(m_window) : std::nullopt;
        if (place) {
            if (!place->shown)
                return;
            if (!learnt && !samePlace(place->corner, m_window->geometry().topLeft())) {
                learnPlace();
                return;
            }
        } else if (!hasFrame()) {
            // Where the window system does not tell: a frame that is not
            // made yet.
            return;
        }
        m_shownPlace = m_window->geometry().topLeft();
        // The window manager framed it: the frame may not fit what the
        // guess left for it.
        if (framing) {
            m_awaitingFrame = false;
            // A window capped with a guess at the frame takes the room the
            // real frame leaves.
            if (isCapped(m_window->size()))
                fit(m_preferred.isValid() ? m_preferred : m_window->sizeHint());
            else
                keepInside();
        } else if (reported) {
            // On a scaled screen the frame's half pixels may leave it a pixel
            // past the screen's edge: moved inside.
            keepInside();
        }
    }

    // The toolkit takes the place the window system shows the window at
    // (which asks the window manager for it once more, and it answers with
    // the place the window has); then the window is fitted there. Not from
    // inside the event that told the old place, and the place as it is
    // then.
    void learnPlace()
    {
        if (m_learnPending)
            return;
        m_learnPending = true;
        QTimer::singleShot(0, this, [this] {
            m_learnPending = false;
            const std::optional<X11WindowPlace::Place> place = windowSystemPlace(m_window);
            if (!m_window->isVisible() || !place || !place->shown)
                return;
            m_learning = true;
            moveContents(m_window, place->corner);
            m_learning = false;
            placeChanged(false, true);
        });
    }

    // A framed window whose frame reaches past the area is fitted again.
    void keepInside()
    {
        if (isFramed(m_window) && !WindowFit::availableArea(m_window).contains(m_window->frameGeometry()))
            fit(m_window->size());
    }

    // Before the window is taken off the screen (after that the window
    // manager may put it back where its frame was): where the window system
    // has it, once it had shown it. A move the user made just before may not
    // have reached the toolkit yet, and a place the program asked for that
    // the window manager has not taken is no place of the window's.
    void windowVisibleChanged(bool visible)
    {
        if (visible || !m_shownPlace)
            return;
        if (const std::optional<X11WindowPlace::Place> place = windowSystemPlace(m_window))
            m_closingPlace = place->corner;
    }

    // The place the window closed at, once the window manager had shown it.
    void writePlace()
    {
        const std::optional<QPoint> place = m_closingPlace ? m_closingPlace : m_shownPlace;
        m_shownPlace.reset();
        m_closingPlace.reset();
        if (m_placeKey.isEmpty() || !place || place == m_written)
            return;
        QSettings(SettingsFile::path(), QSettings::IniFormat).setValue(m_placeKey, *place);
        m_written = place;
    }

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
    QString m_placeKey;
    // Where the window is, once the window system showed it since it was
    // last shown; and where the window system had it as it closed.
    std::optional<QPoint> m_shownPlace;
    std::optional<QPoint> m_closingPlace;
    std::optional<QPoint> m_written;
    bool m_learning = false;
    bool m_learnPending = false;
    bool m_centred = false;
};

Fitter *fitterOf(const QWidget *window)
{
    return static_cast<Fitter *>(window->findChild<QObject *>(fitterName, Qt::FindDirectChildrenOnly));
}

} // namespace

namespace WindowFit {

void keepOnScreen(QWidget *window, const QSize &preferred, const QSize &minimum, const QList<QWidget *> &parts)
{
    Fitter *fitter = fitterOf(window);
    if (fitter)
        fitter->set(preferred, minimum, parts);
    else
        fitter = new Fitter(window, preferred, minimum, parts);
    // A window sized by its layout takes its size when first shown.
    if (preferred.isValid())
        fitter->fitFirstTime();
}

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
    return ScreenFit::room(availableArea(window), outerMargins(window), screen ? screen->devicePixelRatio() : 1.0);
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

void rememberPlace(QWidget *window, const QString &settingsKey)
{
    Fitter *fitter = fitterOf(window);
    if (!fitter)
        fitter = new Fitter(window, QSize(), QSize(), {});
    fitter->rememberPlace(settingsKey);
}

QPoint openingPlace(const std::optional<QPoint> &saved, const QSize &frame, const QList<QRect> &areas,
                    const QRect &fallback)
{
    if (saved) {
        const QPoint corner = boundedPlace(*saved);
        const QRect top(corner, QSize(frame.width(), qMin(frame.height(), titleHeight)));
        for (const QRect &area : areas) {
            if (area.intersects(top))
                return ScreenFit::inside(QRect(corner, frame), area).topLeft();
        }
    }
    return centredInside(frame, fallback.center(), fallback).topLeft();
}

QPoint placeInside(const QWidget *popup, const QPoint &wanted)
{
    const QRect area = availableArea(popup);
    const QSize size = ScreenFit::bounded(popup->size(), area.size());
    return ScreenFit::inside(QRect(wanted, size), area).topLeft();
}

} // namespace WindowFit

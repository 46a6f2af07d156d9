#pragma once
// Keeps a window, dialog or pop-up within the available area of the screen it
// opens on (ScreenFit's rule). The form's sizes are the preferred ones: where
// they fit, nothing changes; where the screen is smaller, the window's size
// and minimum size are capped to the room there is, so that a scroll area or
// a picture drawn smaller takes up the difference, and the frame is moved
// inside the area.
//
//     WindowFit::keepOnScreen(this, QSize(1366, 768), minimumSize());   // a window's constructor
//     WindowFit::keepOnScreen(dialog);                                  // a dialog of its layout's size
//     popup->move(WindowFit::placeInside(popup, wanted));               // a pop-up's place
//     WindowFit::rememberPlace(this, "SimpleViewPosition");             // a main window's, after keepOnScreen
//
// Where the window system tells (X11), a window's place is the one it shows
// the window at: the window manager's reports, which the toolkit reads in
// turn with the program's other events, may be old by then, or tell where it
// held the window only while framing it; the window is neither fitted nor
// kept there.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QString;
class QWidget;

namespace WindowFit {

// Fits the window now and each time it is shown (again on the same or another
// screen), and once more when the window manager has framed it. An empty
// preferred size is the window's size hint; an empty minimum leaves the
// minimum to the layout. The minimum sizes of the parts given are the form's
// too, and capped to the room alike.
void keepOnScreen(QWidget *window, const QSize &preferred = QSize(), const QSize &minimum = QSize(),
                  const QList<QWidget *> &parts = {});

// What the window asks for where the screen has room: the preferred size and
// minimum given to keepOnScreen (empty when none was given).
QSize preferredSize(const QWidget *window);
QSize preferredMinimum(const QWidget *window);
// The room for the window's contents on its screen: the available area less
// its frame.
QSize room(const QWidget *window);

// The available area of the screen the widget is on (or opens on).
QRect availableArea(const QWidget *widget);
// The frame around the window: its own once it is framed, else the frame of
// another framed window of the program, else a usual title bar and border.
QMargins frameMargins(const QWidget *window);

// Opens the window, the first time it shows, where the user left it (its
// frame's top left corner under that key of the settings file), else centred
// on its screen; the place is written when the window is hidden or goes:
// where the window system has it then, once it had shown it. After
// keepOnScreen.
void rememberPlace(QWidget *window, const QString &settingsKey);

// Where a frame of that size opens: at the saved corner when the frame's top
// edge there lies on one of the areas (moved inside that area), else centred
// in the fallback area (and inside it).
QPoint openingPlace(const std::optional<QPoint> &saved, const QSize &frame, const QList<QRect> &areas,
                    const QRect &fallback);

// The top left corner that keeps a pop-up (frameless) at that wanted place
// inside the available area.
QPoint placeInside(const QWidget *popup, const QPoint &wanted);

} // namespace WindowFit

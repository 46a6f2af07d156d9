#pragma once
// Widgets that may lie in a graphics scene (the simple view's editor is
// shown in the picture's scene): the view that shows them, and the real
// window to put a dialog over, since a dialog parented inside the scene is
// drawn in the scene too and holds none of the window's input.

class QGraphicsView;
class QWidget;

namespace SceneWindow {

// The graphics view that shows widget, when widget lies in a graphics scene;
// null otherwise.
QGraphicsView *viewShowing(const QWidget *widget);
// The window of that view; widget's own window when it lies in no scene.
QWidget *windowOver(QWidget *widget);

} // namespace SceneWindow

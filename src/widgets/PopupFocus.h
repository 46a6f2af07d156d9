#pragma once
// The keyboard focus a pop-up window takes from the window it opens over.
// Where the pop-up goes without the user putting the focus elsewhere (Escape,
// a choice), the focus goes back to the widget that had it: a window manager
// would otherwise give it to whatever it chooses, and an X server without
// one to nothing, so the keyboard would go dead.
//
//     focus.remember(popup);   // as the pop-up opens, before it takes the focus
//     ...
//     popup->hide();
//     focus.giveBack();        // after Escape
//
// A pop-up that went because the focus went elsewhere leaves it there.

#include <QPointer>
#include <QWidget>

class PopupFocus
{
public:
    // Notes the widget that has the focus now, unless it lies in popup's
    // window.
    void remember(const QWidget *popup);
    // Activates the noted widget's window and gives it the focus; nothing
    // when it went or is hidden. Forgets it either way. True when it gave
    // the focus back.
    bool giveBack();

private:
    QPointer<QWidget> m_widget;
};

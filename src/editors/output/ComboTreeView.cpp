#include "ComboTreeView.h"

#include <QKeyEvent>

ComboTreeView::ComboTreeView(QWidget *parent)
    : QTreeView(parent)
{}

void ComboTreeView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        emit keyEdited(event->key());
        return;
    }
    // A letter held with Ctrl is a shortcut, not typed text.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (!shortcut && !text.isEmpty() && (text.at(0).isLetterOrNumber() || text.at(0) == QLatin1Char(' '))) {
        emit keyPressed(text.at(0));
        return;
    }
    // Hidden, when nothing matches the search: no key moves to or picks a
    // row the user cannot see.
    if (!isVisible()) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex index = currentIndex();
        if (index.isValid()) {
            if (model()->hasChildren(index) && !isExpanded(index))
                expand(index);
            else
                emit clicked(index);
        }
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ComboTreeView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    emit focusOutHide();
}

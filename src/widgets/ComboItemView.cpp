#include "ComboItemView.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

ComboItemView::ComboItemView(QWidget *parent)
    : QListView(parent)
{}

void ComboItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release over the blank part of the list chooses nothing; the current
    // row there is only the reset first row, not the user's choice.
    choose(indexAt(event->pos()).isValid() ? currentIndex() : QModelIndex());
}

void ComboItemView::keyPressEvent(QKeyEvent *event)
{
    // From the keyboard as with the pointer: Return takes the highlighted
    // row, Escape closes the list as a click elsewhere does.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(currentIndex());
        return;
    case Qt::Key_Escape:
        choose(QModelIndex());
        emit focusOutHide();
        emit escaped();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void ComboItemView::choose(const QModelIndex &chosen)
{
    clearSelection();
    const QModelIndex first = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
    if (first.isValid())
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    if (chosen.isValid())
        emit clicked(chosen);
}

void ComboItemView::focusOutEvent(QFocusEvent *)
{
    emit focusOutHide();
}

#include "ComboItemView.h"

#include "PlantedFaults.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

ComboItemView::ComboItemView(QWidget *parent)
    : QListView(parent)
{
    setMouseTracking(true);
}

void ComboItemView::startAt(int row)
{
    lastPointer.reset();
    if (!model())
        return;
    QModelIndex lit = model()->index(row, 0, rootIndex());
    if (!lit.isValid())
        lit = model()->index(0, 0, rootIndex());
    if (lit.isValid())
        selectionModel()->setCurrentIndex(lit, QItemSelectionModel::ClearAndSelect);
}

void ComboItemView::followPointer(const QPoint &global)
{
    const bool moved = lastPointer && *lastPointer != global;
    lastPointer = global;
    const QModelIndex under = indexAt(viewport()->mapFromGlobal(global));
    if (moved && under.isValid() && under != currentIndex())
        setCurrentIndex(under);
}

bool ComboItemView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (const auto *enter = dynamic_cast<const QEnterEvent *>(event))
            followPointer(enter->globalPos());
    }
    return QListView::viewportEvent(event);
}

void ComboItemView::mouseMoveEvent(QMouseEvent *event)
{
    followPointer(event->globalPos());
    QListView::mouseMoveEvent(event);
}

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
        R7_PLANT("choice-list-escape", signedOverflow);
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

#include "LinkLabel.h"

#include <QFocusEvent>

void LinkLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // From the start either way: going back the label would look for a link
    // before its text's start, find none and pass the focus on. A link still
    // marked from before (its window closed while the link had the keys)
    // stays so: looking for the next one would find none past it.
    if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) && !hasSelectedText())
        QLabel::focusNextPrevChild(true);
}

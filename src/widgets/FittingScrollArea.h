#pragma once
// A frameless, see-through scroll area that asks for the whole size of what
// it holds: a window lays out as if the contents stood in it directly, and
// where the window is capped to a smaller screen (WindowFit) the contents
// scroll instead of being cut.

#include <QScrollArea>

class FittingScrollArea : public QScrollArea
{
public:
    // Takes contents (made a child of the area's viewport).
    FittingScrollArea(QWidget *contents, QWidget *parent);

    QSize sizeHint() const override;
};

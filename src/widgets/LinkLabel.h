#pragma once
// A label of links that marks its first link when Tab or Shift+Tab reaches
// it (or keeps the one marked when its window last closed). A plain label
// takes that focus with no link marked, so the keys rest on it unseen, and
// only the next Tab marks one.

#include <QLabel>

class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

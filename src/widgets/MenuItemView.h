#pragma once
#include <QListView>

// The list inside a MenuList; it tells its menu when it loses the focus so
// the menu can close like a native pop-up. Neither keys nor clicks select a
// row: the current row is the one the keys and the pointer are on, and a
// selected row is only the heading a menu marks.
class MenuItemView : public QListView
{
    Q_OBJECT

public:
    explicit MenuItemView(QWidget *parent = nullptr);

signals:
    void focusOutHide();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
};

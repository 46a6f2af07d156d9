#pragma once
// The widget kit's pop-up menu (MenuList) as a user works it: its rows as
// they read, and one of them clicked, by place or by text. Header-only: a
// test that uses it links the widget kit.

#include "MenuItemView.h"
#include "MenuList.h"

#include <QStringList>
#include <QtTest>

namespace MenuListDriver {

inline QStringList rows(const MenuList *menu)
{
    QStringList texts;
    const auto *list = menu->findChild<MenuItemView *>();
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, 0).data().toString();
    return texts;
}

// Clicks a row of the shown menu; false when it has no such row.
inline bool click(MenuList *menu, int row)
{
    auto *list = menu->findChild<MenuItemView *>();
    if (!list || row < 0 || row >= list->model()->rowCount())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    return true;
}

inline bool click(MenuList *menu, const QString &text)
{
    return click(menu, rows(menu).indexOf(text));
}

// Shows the menu at a place of the screen, then clicks the row.
template <class Row>
bool showAndClick(MenuList *menu, const QPoint &at, const Row &row)
{
    menu->showAt(at);
    return click(menu, row);
}

} // namespace MenuListDriver

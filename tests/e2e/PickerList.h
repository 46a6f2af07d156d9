#pragma once
// An action picker's list as the user reads it.

#include "ComboTree.h"
#include "WidgetDriver.h"

#include <QLabel>
#include <QStringList>

// What a picker's list shows: its rows, or "No items found".
inline QStringList shownList(const ComboTree *picker)
{
    const auto *noItems = WidgetDriver::child<QLabel>(picker->popup(), "noItemsLabel");
    if (noItems && noItems->isVisible())
        return {noItems->text()};
    return WidgetDriver::shownTreeRows(picker->treeView());
}

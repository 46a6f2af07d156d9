#pragma once
// The expert view's main menu as the user works it.

#include "ExpertView.h"
#include "MainMenu.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// A row of the expert view's main menu, clicked as the user does.
inline bool chooseMenuRow(ExpertView *view, const QString &text)
{
    auto *button = view->findChild<QPushButton *>("pushButton_mainMenu");
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    auto *menu = view->findChild<MainMenu *>();
    if (!menu || !menu->isVisible())
        return false;
    for (QLabel *row : menu->findChildren<QLabel *>()) {
        if (row->text() == text && row->isVisible()) {
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
            return true;
        }
    }
    return false;
}

/*
 * Helpers that drive a MapWidget card in tests through the object names of its children, with
 * CardHost as a window of fixed size, font and dark background. openMenu runs pending events,
 * clicks the card's menu button and hands back the card's "cardMenu" list only if that list is
 * then visible. menuRows and choose both start from openMenu: menuRows hides the menu after
 * reading its rows so the next call opens it afresh, while choose hides it only when the row click
 * fails. The remaining helpers send hover events, answer the paste question, and read a named
 * button's text or a named widget's visibility and enabled state.
 */
#include "CardDriver.h"

#include "AppFont.h"
#include "DialogAnswerer.h"
#include "MenuList.h"
#include "MenuListDriver.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

CardHost::CardHost()
    : m_layout(new QVBoxLayout(this))
{
    // The stretch with factor 1 takes the layout's spare height.
    m_layout->addStretch(1);
    setFont(appFont());
    resize(900, 600);
    setStyleSheet(QStringLiteral("background-color: #2b2b2d;"));
}

namespace CardDriver {

void settle()
{
    // Runs the events already queued once, so widgets reflect earlier steps before they are
    // clicked or read; it does not wait for timers that have not fired yet.
    QCoreApplication::processEvents();
}

MenuList *openMenu(MapWidget *card)
{
    settle();
    if (!WidgetDriver::click(card, QStringLiteral("pushButton_menu")))
        return nullptr;
    auto *menu = card->findChild<MenuList *>(QStringLiteral("cardMenu"));
    // Null when the card has no "cardMenu" or the click did not show it, so callers can tell a
    // failed open from an empty menu.
    return menu && menu->isVisible() ? menu : nullptr;
}

QStringList menuRows(MapWidget *card)
{
    QStringList rows;
    MenuList *menu = openMenu(card);
    if (!menu)
        return rows;
    rows = MenuListDriver::rows(menu);
    // Hidden again so the menu is not left open for the next step.
    menu->hide();
    return rows;
}

bool choose(MapWidget *card, const QString &row)
{
    MenuList *menu = openMenu(card);
    if (!menu)
        return false;
    if (MenuListDriver::click(menu, row))
        return true;
    // On a failed row click the menu is closed here; after a successful click it stays as the
    // click left it.
    menu->hide();
    return false;
}

void hover(MapWidget *card, bool top, bool entered)
{
    QWidget *row = card->findChild<QWidget *>(top ? QStringLiteral("widget_top") : QStringLiteral("widget_bot"));
    // An Enter or Leave event sent straight to the row runs its hover handling without moving a
    // real cursor.
    QEvent event(entered ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(row, &event);
}

std::unique_ptr<DialogAnswerer> answerPaste(const QString &button, int timeoutMs)
{
    return std::make_unique<DialogAnswerer>(
        [button](QWidget *dialog) {
            // Clicks the first visible button whose text equals the given text exactly, at its
            // centre; with no such button it only logs a warning and leaves the dialog open.
            for (QAbstractButton *candidate : dialog->findChildren<QAbstractButton *>()) {
                if (candidate->isVisible() && candidate->text() == button) {
                    QTest::mouseClick(candidate, Qt::LeftButton, {}, candidate->rect().center());
                    return;
                }
            }
            qWarning() << "CardDriver: the paste question has no button" << button;
        },
        timeoutMs);
}

QString text(const MapWidget *card, const char *objectName)
{
    auto *button = card->findChild<QAbstractButton *>(QLatin1String(objectName));
    // A missing button reads as an empty string; otherwise the text goes through shownButtonText,
    // so callers compare against what the button shows.
    return button ? WidgetDriver::shownButtonText(button->text()) : QString();
}

bool isShown(const MapWidget *card, const char *objectName)
{
    auto *widget = card->findChild<QWidget *>(QLatin1String(objectName));
    // A missing widget counts as hidden, and isVisible also needs every ancestor shown.
    return widget && widget->isVisible();
}

bool isEnabled(const MapWidget *card, const char *objectName)
{
    auto *widget = card->findChild<QWidget *>(QLatin1String(objectName));
    // A missing widget counts as disabled, so a wrong object name reads as false.
    return widget && widget->isEnabled();
}

} // namespace CardDriver

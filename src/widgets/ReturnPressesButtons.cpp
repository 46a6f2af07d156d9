#include "ReturnPressesButtons.h"

#include "SceneWindow.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

ReturnPressesButtons::ReturnPressesButtons(const QList<QWidget *> &windows, QObject *parent)
    : QObject(parent)
{
    for (QWidget *window : windows)
        m_windows.append(window);
}

bool ReturnPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()
        || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) || !button->isEnabled()
        || !button->isVisible())
        return false;
    for (const QWidget *above = button; above; above = above->parentWidget()) {
        if (qobject_cast<const QDialog *>(above))
            return false;
    }
    if (!m_windows.contains(SceneWindow::windowOver(button)))
        return false;
    button->click();
    return true;
}

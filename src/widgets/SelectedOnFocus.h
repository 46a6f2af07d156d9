#pragma once
// A part of a label's text that the keyboard can copy: when Tab or
// Shift+Tab reaches the label, that part is selected whole, so Ctrl+C puts
// exactly it on the clipboard (a command a message names, for a terminal).
// The label becomes a Tab stop that keeps the mouse's selection too.
//
//     new SelectedOnFocus(label, command); // owned by the label

#include <QObject>
#include <QString>

class QLabel;

class SelectedOnFocus : public QObject
{
public:
    SelectedOnFocus(QLabel *label, const QString &part);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label;
    QString m_part;
};

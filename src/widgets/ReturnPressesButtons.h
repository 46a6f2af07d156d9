#pragma once
// Return and Enter press the button that has the keyboard focus in the
// program's main windows, as Space does. The toolkit lets them press the
// buttons of dialogs only, where they press the focused button or else the
// default one; dialogs keep that as it is.
//
//     // once, in the application object, over every widget
//     qApp->installEventFilter(new ReturnPressesButtons({expertView, simpleView}, this));
//
// A button in a graphics scene one of the windows shows counts as the
// window's; a button in a dialog never does.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ReturnPressesButtons : public QObject
{
    Q_OBJECT

public:
    ReturnPressesButtons(const QList<QWidget *> &windows, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_windows;
};

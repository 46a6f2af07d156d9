#pragma once
// A transient modal notice ("Checking for update now"): one line of text in a
// frameless tool window. Whoever opens it shows and closes it.
//
// It never keeps the keyboard: it shows without taking it from the window
// the user works in, and should a window manager hand it over anyway, gives
// it back as it hides. A hidden notice left as the active window would be
// the window that pop-up menus and dialogs measure themselves by.

#include "PopupFocus.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TempMessage;
}

class TempMessage : public QDialog
{
    Q_OBJECT

public:
    TempMessage(const QString &text, QWidget *parent);
    ~TempMessage() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // To the widget that had the keyboard as the notice showed, else to the
    // window that was active then.
    void giveKeyboardBack();

    std::unique_ptr<Ui::TempMessage> ui;
    // Where the keyboard was as the notice showed.
    PopupFocus focusBefore;
    QPointer<QWidget> activeBefore;
};

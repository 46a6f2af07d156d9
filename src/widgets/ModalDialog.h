#pragma once
// A dialog (or a menu) run modally from inside a handler. While it runs, the
// event loop goes on: the window it was made over may be deleted meanwhile (a view
// rebuilt for a profile switched by the foreground program, a page rebuilt
// for a mouse plugged in, a window closed), and that window deletes its
// children. A dialog on the stack would then be deleted twice, so it lives on
// the heap, watched, and is deleted here only if it is still there.
//
//     ModalDialog<CustomMessageBox> box(this, text, tr("Yes"), tr("No"), QString());
//     box->setTextAlignment(Qt::AlignHCenter);
//     const int answer = box.exec();
//     if (box.gone())
//         return; // what it was made over went while it ran: touch nothing
//
// After gone(), the dialog and everything below the window it was made over
// are gone: the caller returns at once when that may include itself.

#include <QDialog>
#include <QPointer>

#include <utility>

template <class Dialog>
class ModalDialog
{
public:
    template <class... Args>
    explicit ModalDialog(Args &&...args)
        : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~ModalDialog() { delete m_dialog.data(); }
    ModalDialog(const ModalDialog &) = delete;
    ModalDialog &operator=(const ModalDialog &) = delete;

    // Null once gone().
    Dialog *get() const { return m_dialog.data(); }
    Dialog *operator->() const { return m_dialog.data(); }

    // The dialog's result; QDialog::Rejected when it went before it was
    // answered (its own exec() says the same when deleted while it runs). A
    // menu runs through operator->: its exec() takes a place.
    int exec() { return m_dialog ? m_dialog->exec() : int(QDialog::Rejected); }
    bool gone() const { return m_dialog.isNull(); }

private:
    QPointer<Dialog> m_dialog;
};

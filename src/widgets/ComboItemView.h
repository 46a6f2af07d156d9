#pragma once
#include <QListView>

// The list inside a ComboBox pop-up. A release reports the row under the
// pointer through clicked() and puts the list back on its first row, so the
// next opening starts from the top with no stale highlight; Return does the
// same for the highlighted row, and Escape closes the pop-up.
class ComboItemView : public QListView
{
    Q_OBJECT

public:
    explicit ComboItemView(QWidget *parent = nullptr);

signals:
    void focusOutHide();
    // After the focusOutHide() of Escape.
    void escaped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Back to the first row, then clicked(chosen) when it is a row.
    void choose(const QModelIndex &chosen);
};

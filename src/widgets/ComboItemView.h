#pragma once
#include <QListView>
#include <QPoint>

#include <optional>

// The list inside a ComboBox pop-up. A release reports the row under the
// pointer through clicked() and puts the list back on its first row, so the
// next opening starts with no stale highlight; Return does the same for the
// lit row, and Escape closes the pop-up.
//
// One row is lit, the current one: the list opens on the row it is given,
// the arrows move it, and so does the pointer when it moves. A desktop
// reports the pointer where it rests as the list maps under it: that first
// report only tells where the pointer is, and takes no row.
class ComboItemView : public QListView
{
    Q_OBJECT

public:
    explicit ComboItemView(QWidget *parent = nullptr);

    // Lights row (the first when it is none) as the list opens.
    void startAt(int row);

signals:
    void focusOutHide();
    // After the focusOutHide() of Escape.
    void escaped();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Back to the first row, then clicked(chosen) when it is a row.
    void choose(const QModelIndex &chosen);
    // The row under the pointer becomes current once the pointer moves.
    void followPointer(const QPoint &global);

    // Where the pointer was last seen since the list opened, on the screen.
    std::optional<QPoint> lastPointer;
};

#pragma once
// One tile of the profile bar: the profile's picture on a square button, its
// name underneath, and for a parent profile a toggle that unfolds its
// sub-profiles. Its states (active on the mouse, viewed, hovered) show as
// dynamic properties of the name label and the frame, for the style sheets;
// a state that ends removes its property.
//
// The toggle announces expandSubProfiles(this) before it flips expanded(),
// so the receiver reads the state from before the click: false, show the
// sub-profiles; true, hide them.
//
// By keyboard: the row makes one tile its Tab stop (its picture, then its
// toggle); the picture with the focus marks the frame and the name
// ("frame_style_focused", "label_style_focused"), Return or Space chooses
// the tile as a click does, and the Left and Right
// keys ask the row for the tile beside it (stepFocus). A click gives a tile
// no focus.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class ProfileButton : public QWidget
{
    Q_OBJECT

public:
    // kind: ProfileTileStyle::Kind (0 Global, 1 top-level, 2 sub-profile).
    ProfileButton(const QString &name, const QPixmap &image, int kind, bool isDefault, const QString &modelKey,
                  QWidget *parent);
    ~ProfileButton() override;

    void setActivated(bool activated);
    void setSelected(bool selected);
    void setDefault(bool isDefault);
    void setName(const QString &name);
    void setImage(const QPixmap &image);
    void setHasSubProfiles(bool has);
    // What a click on the sub-profile toggle does.
    void clickToggle();
    // Whether Tab stops at the tile: at its picture, then its toggle when
    // shown. Returns those, in that order.
    QList<QWidget *> setTabStop(bool stop);
    // The keyboard to the tile's picture. (No focus proxy: the tile, placed
    // in the window's Tab order where it was made, would be a second way in.)
    void takeFocus(Qt::FocusReason reason);

    QString name() const { return m_name; }
    int kind() const { return m_kind; }
    bool expanded() const { return m_expanded; }
    bool isActivated() const { return m_activated; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    bool isDefault() const { return m_default; }
    bool hasSubProfiles() const;

    // The tile's fixed size: the row's layout asks it of every tile, and
    // needs not to ask the tile's own layout.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void expandSubProfiles(ProfileButton *profileButton);
    // Left (-1) or Right (1) pressed on the tile.
    void stepFocus(ProfileButton *profileButton, int step);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isFocusMarked() const;
    void updateButtonStyle();
    void updateStateProperties();
    // The picture at the size and corners of the current state.
    void updateIcon();

    QString m_name;
    QPixmap m_image; // what the tile shows; null without a picture
    int m_kind;
    bool m_hovered = false;
    bool m_selected = false;
    bool m_activated = false;
    bool m_default;
    bool m_expanded = false;

    QFrame *m_frame;
    QPushButton *m_imageButton;
    QLabel *m_nameLabel;
    QPushButton *m_toggle;
};

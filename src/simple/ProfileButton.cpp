/*
 * Builds a tile from a frame holding a square picture button, a word-wrapped name label below it,
 * and a checkable sub-profile toggle laid over the tile's right edge. The setters keep their flags
 * and push them to the widgets. Activation, selection, hover and focus go through
 * updateStateProperties, which sets or removes the state properties on the label and frame,
 * restyles both and redraws the picture at that state's size. The default mark and the picture go
 * through updateButtonStyle. An event filter on the picture and the toggle turns focus changes
 * into a restyle and Left or Right into stepFocus, while the tile's own event handler tracks the
 * mouse entering and leaving.
 */
#include "ProfileButton.h"

#include "ProfileTileStyle.h"
#include "RoundedPixmap.h"
#include "StyleProperties.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The one value that the frame type, the label type and every state property carry.
const QString tileState = QStringLiteral("profile_button");

QVariant stateValue(bool holds)
{
    // An invalid value removes the dynamic property.
    return holds ? QVariant(tileState) : QVariant();
}

} // namespace

ProfileButton::ProfileButton(const QString &name, const QPixmap &image, int kind, bool isDefault,
                             const QString &modelKey, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_image(image)
    , m_kind(kind)
    , m_default(isDefault)
{
    // The width fixed here is also what places the toggle further down.
    setFixedSize(ProfileTileStyle::tileSize(kind));
    // A right click emits customContextMenuRequested, so the receiver opens its own menu instead
    // of a default one.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The tile carries the model key itself too, as every styled widget does.
    setProperty(StyleProperties::modelKey, modelKey);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame_profile"));
    m_frame->setProperty("frame_type", tileState);
    m_frame->setProperty(StyleProperties::modelKey, modelKey);
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // The button and its icon start at the kind's picture size; afterwards updateIcon changes only
    // the icon size, following hover and selection.
    const QSize imageSize = ProfileTileStyle::imageSize(kind);
    m_imageButton = new QPushButton(m_frame);
    m_imageButton->setObjectName(QStringLiteral("pushButton_image"));
    m_imageButton->setProperty(StyleProperties::modelKey, modelKey);
    m_imageButton->setFixedSize(imageSize);
    m_imageButton->setIconSize(imageSize);
    frameLayout->addWidget(m_imageButton);
    layout->addWidget(m_frame, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    // A click on the picture is the tile's click, and Return or Space on the focused picture press
    // it the same way.
    connect(m_imageButton, &QPushButton::clicked, this, &ProfileButton::clicked);
    // Filtered so that focus changes restyle the tile and Left and Right step along the row.
    m_imageButton->installEventFilter(this);

    m_nameLabel = new QLabel(name, this);
    m_nameLabel->setObjectName(QStringLiteral("label_name"));
    // Plain text, so a profile name is never read as markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    // With word wrap, a long name goes onto a second line inside the fixed 100 by 30 box.
    m_nameLabel->setFixedSize(100, 30);
    m_nameLabel->setProperty("label_type", tileState);
    m_nameLabel->setProperty(StyleProperties::modelKey, modelKey);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setWordWrap(true);
    layout->addWidget(m_nameLabel);

    // Both run before the toggle exists; neither of them touches it.
    updateButtonStyle();
    updateStateProperties();

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("pushButton_subProfiles"));
    m_toggle->setProperty("button_type", QStringLiteral("sub_profile_toggle"));
    m_toggle->setProperty(StyleProperties::modelKey, modelKey);
    m_toggle->setFixedSize(20, 60);
    // Laid over the right 20 pixels at the top rather than put in the layout; width() is already
    // the fixed tile width.
    m_toggle->move(width() - 20, 0);
    m_toggle->setCheckable(true);
    // Hidden until setHasSubProfiles(true). hasSubProfiles reads this hidden flag rather than
    // visibility, so it holds even before the tile is shown.
    m_toggle->hide();
    m_toggle->installEventFilter(this);
    connect(m_toggle, &QPushButton::clicked, this, &ProfileButton::clickToggle);
    // Sets the toggle's focus policy too, so it has to come after the toggle is made.
    setTabStop(false);
}

ProfileButton::~ProfileButton() = default;

void ProfileButton::setActivated(bool activated)
{
    // An unchanged state skips the restyle, which repolishes two widgets and rebuilds the icon.
    if (m_activated == activated)
        return;
    m_activated = activated;
    updateStateProperties();
}

void ProfileButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateStateProperties();
}

void ProfileButton::setDefault(bool isDefault)
{
    // No early return: updateButtonStyle itself compares the new style with the old.
    m_default = isDefault;
    updateButtonStyle();
}

void ProfileButton::setName(const QString &name)
{
    m_name = name;
    m_nameLabel->setText(name);
}

void ProfileButton::setImage(const QPixmap &image)
{
    m_image = image;
    // The icon is set first, then the style, which depends on whether the picture is null.
    updateIcon();
    updateButtonStyle();
}

void ProfileButton::setHasSubProfiles(bool has)
{
    m_toggle->setVisible(has);
}

bool ProfileButton::hasSubProfiles() const
{
    return !m_toggle->isHidden();
}

void ProfileButton::clickToggle()
{
    emit expandSubProfiles(this);
    // m_expanded flips after the signal whatever the receiver did. setChecked then overrides the
    // check the click itself gave the toggle.
    m_expanded = !m_expanded;
    m_toggle->setChecked(m_expanded);
}

QList<QWidget *> ProfileButton::setTabStop(bool stop)
{
    // Tab alone: a click chooses the tile without taking the keyboard from
    // where it is, and only the keyboard shows the focus.
    const Qt::FocusPolicy policy = stop ? Qt::TabFocus : Qt::NoFocus;
    m_imageButton->setFocusPolicy(policy);
    m_toggle->setFocusPolicy(policy);
    // The picture always; the toggle only while shown, even though its policy was set either way.
    QList<QWidget *> stops{m_imageButton};
    if (!m_toggle->isHidden())
        stops.append(m_toggle);
    return stops;
}

void ProfileButton::takeFocus(Qt::FocusReason reason)
{
    m_imageButton->setFocus(reason);
}

bool ProfileButton::isFocusMarked() const
{
    return m_imageButton->hasFocus();
}

QSize ProfileButton::sizeHint() const
{
    return ProfileTileStyle::tileSize(m_kind);
}

QSize ProfileButton::minimumSizeHint() const
{
    return ProfileTileStyle::tileSize(m_kind);
}

void ProfileButton::updateButtonStyle()
{
    // The style follows the default mark, whether a picture exists, and hover.
    const QString style = ProfileTileStyle::buttonStyle(m_default, !m_image.isNull(), m_hovered);
    // The bar sets every tile's default mark at each refresh; a style that
    // stays needs no new polish.
    if (m_imageButton->property("button_style").toString() != style) {
        m_imageButton->setProperty("button_style", style);
        StyleProperties::restyle(m_imageButton);
    }
    // Redrawn even when the style stays the same.
    m_imageButton->update();
}

void ProfileButton::updateStateProperties()
{
    m_nameLabel->setProperty("label_style_activated", stateValue(m_activated));
    m_nameLabel->setProperty("label_style_selected", stateValue(m_selected));
    m_nameLabel->setProperty("label_style_hovered", stateValue(m_hovered));
    // The focused mark reads the picture's real focus, so it is right whenever it is recomputed.
    m_nameLabel->setProperty("label_style_focused", stateValue(isFocusMarked()));
    StyleProperties::restyle(m_nameLabel);
    m_nameLabel->update();

    m_frame->setProperty("frame_style_activated", stateValue(m_activated));
    m_frame->setProperty("frame_style_selected", stateValue(m_selected));
    m_frame->setProperty("frame_style_hovered", stateValue(m_hovered));
    m_frame->setProperty("frame_style_focused", stateValue(isFocusMarked()));
    StyleProperties::restyle(m_frame);
    m_frame->update();
    // The icon's size and corners follow hover and selection too.
    updateIcon();
}

void ProfileButton::updateIcon()
{
    const QSize size = ProfileTileStyle::iconSize(m_kind, m_hovered, m_selected);
    m_imageButton->setIconSize(size);
    m_imageButton->setIcon(roundedPixmap(m_image, size, ProfileTileStyle::cornerRadius(m_hovered, m_selected)));
}

bool ProfileButton::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering or leaving the picture redraws the focused marks.
    if (watched == m_imageButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateStateProperties();
    if ((watched == m_imageButton || watched == m_toggle) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad arrows count as plain; any other modifier, Shift for one, leaves the key to the
        // button.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Taken here: a push button would pass the focus on along the
            // window's chain, out of the row. (Space and Return press it as
            // any button of the window.)
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
                emit stepFocus(this, key->key() == Qt::Key_Left ? -1 : 1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ProfileButton::event(QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_hovered = event->type() == QEvent::Enter;
        // The picture's style is recomputed on hover only for a default tile; the state properties
        // always are.
        if (m_default)
            updateButtonStyle();
        updateStateProperties();
        // The enter or leave event ends here once handled.
        return true;
    }
    return QWidget::event(event);
}

/*
 * Builds the simple view's profile bar: the active-profile box, a horizontally scrolling row of
 * profile tiles, and the create and manage buttons beside it. Tiles are made lazily: when the
 * widget is first polished, only enough top-level groups to fill the window are made, and the rest
 * wait in m_waiting and are made one screenful per event-loop turn; any reader of tiles, such as
 * tileOf or rowTiles, makes them all first. m_tiles pairs each profile with its button, and every
 * change goes through SimpleModel, then refresh rebuilds the tiles, re-marks the active and
 * selected ones and refits the row. The marked pointers keep tiles made later in step with the
 * current marks.
 */
#include "ProfileArea.h"

#include "ActiveProfileBox.h"
#include "ConfigFile.h"
#include "DlgMessageBox.h"
#include "DlgProfile.h"
#include "DlgYesNo.h"
#include "HintsArea.h"
#include "LinkReplacement.h"
#include "ManageProfiles.h"
#include "ModalDialog.h"
#include "MouseFunctions.h"
#include "PackageCreator.h"
#include "Predefined.h"
#include "ProfileButton.h"
#include "ProfileData.h"
#include "ProfileDialogRules.h"
#include "ProfileFolders.h"
#include "ProfileRowFit.h"
#include "ProfileTileOrder.h"
#include "ProfileTileStyle.h"
#include "SaveSequence.h"
#include "SettingsFile.h"
#include "SimpleModel.h"
#include "SimpleRenameDialog.h"
#include "SimpleViewLook.h"
#include "StyleProperties.h"
#include "ui_ProfileArea.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Hints of the bar's parts.
constexpr int tilesHint = 1;
// Hint ids for the create and manage buttons, passed to HintsArea from eventFilter.
constexpr int createHint = 6;
constexpr int manageHint = 7;
// Gap kept where the arrows would stand when the row fits without them.
constexpr int arrowSpacerWidth = 24;
// Delay before the row is fitted again after a refresh.
constexpr int fitDelayMs = 100;

// Makes a fixed 60 by 25 button whose two dynamic properties are what the style sheet selects on
// to draw it.
QPushButton *utilityButton(const char *name, const char *style, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(60, 25);
    button->setProperty("button_type", QStringLiteral("profile_util"));
    button->setProperty("button_style", QLatin1String(style));
    return button;
}

// Global is tested first, so a global profile takes the global style whatever else it is.
int kindOf(const ProfileData *profile)
{
    if (profile->isGlobal())
        return ProfileTileStyle::Global;
    return profile->isSubProfile() ? ProfileTileStyle::SubProfile : ProfileTileStyle::TopLevel;
}

QPixmap pixmapAt(const QString &path)
{
    // An empty path gives a null pixmap without trying to load anything.
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QPixmap logoOf(const ProfileData *profile)
{
    // The lookup for a single tile; tiles made in a batch pass the predefined folders read once
    // instead.
    return pixmapAt(Predefined::logoFile(profile->name));
}

} // namespace

ProfileArea::ProfileArea(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ProfileArea>())
    , m_store(PackageCreator::instance())
    , m_model(SimpleModel::instance())
    , m_device(MouseFunctions::instance())
{
    ui->setupUi(this);
    // The search frame takes no part in this bar.
    ui->frame_search->hide();
    {
        // Read once here; the context menu reads SetViewedAsActive afresh each time it opens.
        const QSettings settings(SettingsFile::path(), QSettings::IniFormat);
        m_showGlobal = settings.value("ShowGlobal", false).toBool();
        m_setViewedAsActive = settings.value("SetViewedAsActive", true).toBool();
        m_setActiveAsViewed = settings.value("SetActiveAsViewed", true).toBool();
    }

    m_box = new ActiveProfileBox(this);
    // The box goes first in the main layout, pinned to the top.
    ui->horizontalLayout_main->insertWidget(0, m_box, 0, Qt::AlignTop);
    auto *utilities = new QVBoxLayout;
    utilities->setContentsMargins(0, 0, 0, 0);
    utilities->setSpacing(10);
    m_create = utilityButton("pushButton_create", "create_profile", this);
    m_manage = utilityButton("pushButton_manage", "manage_profile", this);
    utilities->addWidget(m_create);
    utilities->addWidget(m_manage);
    utilities->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding));
    // Inserted before the main layout's last item, so the utility buttons stand just ahead of it.
    ui->horizontalLayout_main->insertLayout(ui->horizontalLayout_main->count() - 1, utilities);

    connect(m_create, &QPushButton::clicked, this, &ProfileArea::createProfile);
    connect(m_manage, &QPushButton::clicked, this, &ProfileArea::managePredefinedProfiles);
    connect(ui->pushButton_left, &QPushButton::clicked, this, &ProfileArea::scrollLeft);
    connect(ui->pushButton_right, &QPushButton::clicked, this, &ProfileArea::scrollRight);
    // The range follows the row's width only once the layout has run.
    QScrollBar *bar = ui->scrollArea->horizontalScrollBar();
    // Keeps the arrows' enabled state in step whenever the scrollable width changes.
    connect(bar, &QScrollBar::rangeChanged, this, &ProfileArea::updateScrollButtons);
    connect(m_model, &SimpleModel::activeProfileChanged, this, &ProfileArea::onActiveProfileChanged);
    connect(m_model, &SimpleModel::autoSwitchingChanged, this, &ProfileArea::onAutoSwitchingChanged);
    // The filter gives these widgets their hints on Enter and Leave.
    for (QWidget *watched :
         {static_cast<QWidget *>(m_create), static_cast<QWidget *>(m_manage), static_cast<QWidget *>(ui->scrollArea)})
        watched->installEventFilter(this);
    // The keyboard moves among the tiles and scrolls them into sight itself;
    // these would be Tab stops that show no focus.
    for (QWidget *passed : {static_cast<QWidget *>(ui->scrollArea), static_cast<QWidget *>(ui->pushButton_left),
                            static_cast<QWidget *>(ui->pushButton_right)})
        passed->setFocusPolicy(Qt::NoFocus);

    // No tiles exist yet, so this only fills the active box; the tiles come when the widget is
    // polished.
    onActiveProfileChanged();
    updateScrollArea();
}

ProfileArea::~ProfileArea() = default;

void ProfileArea::setModelKey(const QString &key)
{
    m_modelKey = key;
}

// ---------------------------------------------------------------- tiles

ProfileButton *ProfileArea::tileOf(const ProfileData *profile)
{
    // The fast path searches only tiles already made; when it finds nothing, all tiles are made
    // and the search repeats, and null is returned when the profile still has no tile.
    if (ProfileButton *made = madeTileOf(profile))
        return made;
    makeAllTiles();
    return madeTileOf(profile);
}

void ProfileArea::makeAllTiles()
{
    // A reader makes the tiles the row would have had all along: they are
    // made late only to spare the start the work.
    if (!m_tilesMade)
        makeTiles(-1);
    makeWaitingTiles();
}

ProfileButton *ProfileArea::madeTileOf(const ProfileData *profile) const
{
    for (const Tile &tile : m_tiles) {
        // Tiles whose profile is gone are skipped; the match is on the stored key.
        if (tile.profile && tile.key == profile)
            return tile.button;
    }
    return nullptr;
}

QList<ProfileButton *> ProfileArea::rowTiles()
{
    makeAllTiles();
    return madeRow();
}

// In layout order, keeping only tile widgets and skipping spacers; hidden tiles are included.
QList<ProfileButton *> ProfileArea::madeRow() const
{
    QList<ProfileButton *> row;
    const QLayout *layout = ui->horizontalLayout_buttons;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *button = qobject_cast<ProfileButton *>(layout->itemAt(i)->widget()))
            row.append(button);
    }
    return row;
}

// Maps each tile in layout order back to its profile, so ProfileTileOrder sees the row as it
// stands.
QList<ProfileData *> ProfileArea::rowProfiles() const
{
    QList<ProfileData *> row;
    const QList<ProfileButton *> buttons = madeRow();
    for (const ProfileButton *button : buttons) {
        for (const Tile &tile : m_tiles) {
            if (tile.button == button)
                row.append(tile.key);
        }
    }
    return row;
}

ProfileButton *ProfileArea::createProfileButton(ProfileData *profile, const QHash<QString, QString> &predefined)
{
    // Before the bar is told a key, its tiles carry the one the application
    // gives every widget: the connected model's.
    const QString key = m_modelKey.isNull()
                            ? SimpleViewLook::forProductId(MouseFunctions::instance()->mousePID()).modelKey
                            : m_modelKey;
    auto *button = new ProfileButton(profile->name, pixmapAt(Predefined::logoFile(profile->name, predefined)),
                                     kindOf(profile), profile->isDefault, key, ui->scrollAreaWidgetContents);
    m_tiles.append({profile, profile, button});
    // The click and menu lambdas hold a guarded pointer and do nothing once the profile has been
    // deleted.
    const QPointer<ProfileData> target(profile);
    connect(button, &ProfileButton::clicked, this, [this, target] {
        if (target)
            profileClick(target);
    });
    connect(button, &ProfileButton::customContextMenuRequested, this, [this, target](const QPoint &pos) {
        if (target)
            profileContextMenuRequested(target, pos);
    });
    connect(button, &ProfileButton::stepFocus, this, &ProfileArea::stepTileFocus);
    return button;
}

void ProfileArea::createProfileButtons(QList<ProfileData *> profiles, bool withGlobal)
{
    // The global profile goes first, so its place is worked out before any other tile's.
    if (ProfileData *global = m_store->globalProfile(); global && withGlobal)
        profiles.prepend(global);
    // The logos of all the tiles, with the predefined folders read once.
    const QHash<QString, QString> predefined = Predefined::predefinedFolders();
    for (ProfileData *profile : qAsConst(profiles)) {
        ProfileButton *button = createProfileButton(profile, predefined);
        // Each place is worked out against the row as it is now, including tiles inserted earlier
        // in this loop, so every profile lands after the ones placed before it.
        const ProfileTileOrder::Place place = ProfileTileOrder::place(rowProfiles(), profile, *m_store);
        if (profile->isGlobal())
            button->setName(tr("Global Defaults"));
        ui->horizontalLayout_buttons->insertWidget(place.position, button);
        // A parent gets the fold toggle when its first sub-profile is placed; UniqueConnection
        // keeps later sub-profiles from connecting the toggle again.
        if (ProfileButton *parent = madeTileOf(place.parentToShowToggle)) {
            parent->setHasSubProfiles(true);
            connect(parent, &ProfileButton::expandSubProfiles, this, &ProfileArea::toggleSubProfiles,
                    Qt::UniqueConnection);
        }
        // The Global tile shows only when the ShowGlobal setting is on.
        if (profile->isGlobal())
            button->setVisible(m_showGlobal);
    }
}

void ProfileArea::makeTiles(int groups)
{
    // Set before anything else, so neither the Polish event nor makeAllTiles starts a second first
    // pass.
    m_tilesMade = true;
    // Kept so that each later batch makes as many groups as the first.
    m_screenful = groups;
    QList<ProfileData *> rest = m_store->profiles();
    // For example, with groups 2 and profiles A, a1, B, C, the tiles of A, a1 and B are made now
    // and C waits.
    const QList<ProfileData *> now = takeGroups(&rest, groups);
    for (ProfileData *profile : qAsConst(rest))
        m_waiting.append(profile);
    const int from = m_tiles.size();
    createProfileButtons(now);
    // Only the tiles just appended get their start state, counted from the earlier size of
    // m_tiles.
    markStartTiles(from);
    if (!m_waiting.isEmpty())
        QTimer::singleShot(0, this, [this] { makeWaitingTiles(m_screenful); });
    updateScrollArea();
}

// Takes whole groups from the front of the list: a top-level profile followed by its sub-profiles.
// Tracing groups 1 over A, a1, B: A raises the count to 1 and is taken, a1 is a sub-profile and is
// taken, and B raises it to 2 and stops the loop. Sub-profiles at the head are taken even when
// groups is 0, and a negative count never stops the loop.
QList<ProfileData *> ProfileArea::takeGroups(QList<ProfileData *> *profiles, int groups)
{
    QList<ProfileData *> taken;
    int topLevel = 0;
    while (!profiles->isEmpty()) {
        // The count rises only for top-level profiles and only while a limit is set.
        if (!profiles->first()->isSubProfile() && groups >= 0 && ++topLevel > groups)
            break;
        taken.append(profiles->takeFirst());
    }
    return taken;
}

void ProfileArea::makeWaitingTiles(int groups)
{
    if (m_waiting.isEmpty())
        return;
    QList<ProfileData *> rest;
    // Profiles deleted while waiting are dropped here.
    for (const QPointer<ProfileData> &profile : qAsConst(m_waiting)) {
        if (profile)
            rest.append(profile);
    }
    m_waiting.clear();
    const QList<ProfileData *> now = takeGroups(&rest, groups);
    for (ProfileData *profile : qAsConst(rest))
        m_waiting.append(profile);
    const int from = m_tiles.size();
    // false, because the Global tile came with the first batch.
    createProfileButtons(now, false);
    markStartTiles(from);
    updateScrollArea();
    // A screenful a turn, so that what is on the screen paints between them.
    if (!m_waiting.isEmpty() && groups >= 0)
        QTimer::singleShot(0, this, [this] { makeWaitingTiles(m_screenful); });
}

void ProfileArea::markStartTiles(int from)
{
    for (int i = from; i < m_tiles.size(); ++i) {
        const Tile &tile = m_tiles.at(i);
        // Sub-profiles start folded away; the others show at once in a bar
        // on screen, as those made with the bar showed with it.
        if (tile.profile->isSubProfile())
            tile.button->hide();
        else if (isVisible() && !tile.button->testAttribute(Qt::WA_WState_ExplicitShowHide))
            tile.button->show();
        // Takes the current marks, so a tile made late agrees with those made earlier.
        tile.button->setActivated(tile.key == m_markedActive);
        tile.button->setSelected(tile.key == m_markedSelected);
    }
}

bool ProfileArea::event(QEvent *event)
{
    // Polished as its window first shows, before the window's children show:
    // the tiles of as many groups as the row could show at the window's
    // width beside the bar's box and buttons.
    if (event->type() == QEvent::Polish && !m_tilesMade) {
        // For example, with a window 1000 wide, a box 200 wide, a 60-wide create button and a step
        // of 90, the first pass makes 740 / 90 + 1 = 9 groups; the max keeps a narrow window at
        // one group.
        const int step = ProfileTileStyle::tileSize(ProfileTileStyle::TopLevel).width() + ProfileRowFit::tileSpacing;
        makeTiles(std::max(0, window()->width() - m_box->width() - m_create->width()) / step + 1);
    }
    return QWidget::event(event);
}

void ProfileArea::removeTile(int at)
{
    // The button is taken out of the layout and hidden at once, its signals to this bar are cut,
    // and deletion is deferred because a removal can start from one of its own signals.
    ProfileButton *button = m_tiles.at(at).button;
    ui->horizontalLayout_buttons->removeWidget(button);
    button->hide();
    button->disconnect(this);
    button->deleteLater();
    m_tiles.removeAt(at);
}

void ProfileArea::rebuildProfileButtons()
{
    // Tiles not made yet are made from the store as it is then.
    if (!m_tilesMade)
        return;
    QList<ProfileData *> profiles = m_store->profiles();
    // Runs backwards, so that removeAt never shifts an entry the loop has yet to visit.
    for (int i = m_tiles.size() - 1; i >= 0; --i) {
        const Tile &tile = m_tiles.at(i);
        // The Global tile is made anew each time.
        if (!tile.profile || !profiles.contains(tile.profile)) {
            removeTile(i);
            continue;
        }
        tile.button->setDefault(tile.profile->isDefault);
        // Whatever is left in profiles after both loops has no tile and is not waiting, so it is
        // new.
        profiles.removeOne(tile.profile);
    }
    for (int i = m_waiting.size() - 1; i >= 0; --i) {
        // A waiting entry stays only while its profile still exists and is in the store; each one
        // kept is struck from the new list.
        if (!m_waiting.at(i) || !profiles.removeOne(m_waiting.at(i)))
            m_waiting.removeAt(i);
    }
    // A new profile takes its place after the tiles still waiting.
    if (!profiles.isEmpty())
        makeWaitingTiles();
    createProfileButtons(profiles);
}

void ProfileArea::refresh()
{
    rebuildProfileButtons();
    // Active marks are set before the selection so both reflect the rebuilt tiles.
    onActiveProfileChanged();
    markCurrentProfile();
    // The widths used come from laid-out widgets, so the row is fitted once more after fitDelayMs.
    QTimer::singleShot(fitDelayMs, this, &ProfileArea::updateScrollArea);
    update();
}

void ProfileArea::markCurrentProfile()
{
    ProfileData *current = m_store->currentProfile();
    // Kept for tiles made after this, which markStartTiles marks from it.
    m_markedSelected = current;
    for (const Tile &tile : qAsConst(m_tiles))
        tile.button->setSelected(tile.profile && tile.key == current);
    updateTileTabStop();
}

void ProfileArea::onActiveProfileChanged()
{
    ProfileData *active = m_store->activeProfile();
    // Kept for tiles made after this, which markStartTiles marks from it.
    m_markedActive = active;
    for (const Tile &tile : qAsConst(m_tiles))
        tile.button->setActivated(tile.profile && tile.key == active);

    m_box->setActiveName(active ? active->name : QString());
    QPixmap image = active ? logoOf(active) : QPixmap();
    // Without a logo, a default profile shows the default picture and any other profile shows the
    // no-image one.
    if (image.isNull())
        image = QPixmap(active && active->isDefault ? QStringLiteral(":/pic/simple_mode/v/profile_bar/default_20.png")
                                                    : QStringLiteral(":/pic/simple_mode/v/profile_bar/noimage_20.png"));
    m_box->setActiveImage(image);
    m_box->updateAutoSwitching();

    // Following the active profile only happens when the setting asks for it and the bar is on
    // screen.
    if (!m_setActiveAsViewed || !isVisible() || !active)
        return;
    // A waiting sub-profile's tile is unfolded by its parent's, which needs
    // them made; a waiting top-level one is clicked as its tile would be.
    if (active->isSubProfile())
        makeWaitingTiles();
    if (ProfileButton *button = madeTileOf(active)) {
        // Emitting the tile's clicked signal runs its connected slot, so the tile is chosen
        // exactly as a click would choose it.
        emit button->clicked();
        if (active->isSubProfile() && !button->isVisible()) {
            if (ProfileButton *parent = madeTileOf(m_store->parentProfile(active)))
                parent->clickToggle();
        }
    } else if (m_waiting.contains(active)) {
        profileClick(active);
    }
}

void ProfileArea::onAutoSwitchingChanged()
{
    // The auto-switching state is written to the file as soon as it changes.
    ConfigFile::instance()->save();
}

void ProfileArea::toggleSubProfiles(ProfileButton *profileButton)
{
    for (const Tile &tile : qAsConst(m_tiles)) {
        if (tile.button != profileButton || !tile.profile)
            continue;
        // The tile flips its flag after this: unfolded now means fold.
        const QList<ProfileData *> subProfiles = m_store->subProfiles(tile.profile);
        for (const ProfileData *sub : subProfiles) {
            // tileOf makes every waiting tile first, so none of the sub-profiles is missed.
            if (ProfileButton *button = tileOf(sub))
                button->setVisible(!profileButton->expanded());
        }
        break;
    }
    updateScrollArea();
}

// ---------------------------------------------------------------- fitting and scrolling

void ProfileArea::updateScrollArea()
{
    const QMargins margins = ui->horizontalLayout_main->contentsMargins();
    ProfileRowFit::Widths widths;
    // Every width of the bar's fixed parts is read from the widgets, so the fit follows the
    // current layout.
    widths.bar = width();
    widths.utilitySpacer = ui->horizontalSpacer_utility->geometry().width();
    widths.arrowSpacer = ui->horizontalSpacer_arrow->geometry().width();
    widths.leftArrow = ui->pushButton_left->width();
    widths.rightArrow = ui->pushButton_right->width();
    widths.activeBox = m_box->width();
    widths.createButton = m_create->width();
    widths.leftMargin = margins.left();
    widths.rightMargin = margins.right();
    QVector<int> tileWidths;
    const QList<ProfileButton *> row = madeRow();
    for (const ProfileButton *button : row) {
        // Only shown tiles count; folded sub-profiles take no room.
        if (button->isVisible())
            tileWidths.append(button->width());
    }
    // A tile still waiting counts as it will show: a top-level one unfolded.
    for (const QPointer<ProfileData> &profile : qAsConst(m_waiting)) {
        // Waiting tiles count only while the bar is visible.
        if (profile && !profile->isSubProfile() && isVisible())
            tileWidths.append(ProfileTileStyle::tileSize(kindOf(profile)).width());
    }

    updateTileTabStop();
    const ProfileRowFit::Fit fit = ProfileRowFit::fit(widths, tileWidths);
    ui->pushButton_left->setVisible(fit.arrows);
    ui->pushButton_right->setVisible(fit.arrows);
    // With arrows showing, the spacer shrinks to zero; without them it keeps arrowSpacerWidth.
    if (fit.arrows)
        ui->horizontalSpacer_arrow->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    else
        ui->horizontalSpacer_arrow->changeSize(arrowSpacerWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Invalidated so that the changed spacer size takes effect in the next layout pass.
    ui->horizontalLayout_main->invalidate();
    // A width of zero or less leaves the scroll area's width as it is.
    if (fit.width > 0)
        ui->scrollArea->setFixedWidth(fit.width);
    updateScrollButtons();
}

void ProfileArea::updateTileTabStop()
{
    const QList<ProfileButton *> row = madeRow();
    ProfileButton *stop = nullptr;
    // One tile is the row's Tab stop: the tile last reached by keys if it still shows, else the
    // selected shown tile, else the first shown tile, or none when no tile shows.
    if (m_keyTile && !m_keyTile->isHidden() && row.contains(m_keyTile))
        stop = m_keyTile;
    for (ProfileButton *tile : row) {
        if (!stop && !tile->isHidden() && tile->isSelected())
            stop = tile;
    }
    for (ProfileButton *tile : row) {
        if (!stop && !tile->isHidden())
            stop = tile;
    }
    // The last widget of the box that takes the focus: the row follows it.
    QWidget *previous = nullptr;
    // Walks the focus chain only while it stays inside the box, keeping the last widget that
    // accepts focus.
    for (QWidget *widget = m_box->nextInFocusChain(); widget && m_box->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus)
            previous = widget;
    }
    for (ProfileButton *tile : row) {
        const QList<QWidget *> stops = tile->setTabStop(tile == stop);
        // Only the stop tile's focus widgets are chained after the box, in the order setTabStop
        // returns them; every other tile is taken out of the Tab order.
        if (tile != stop || !previous)
            continue;
        for (QWidget *next : stops) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
}

void ProfileArea::stepTileFocus(ProfileButton *from, int step)
{
    QList<ProfileButton *> shown;
    // rowTiles makes every waiting tile first, so keys can reach tiles not yet made.
    for (ProfileButton *tile : rowTiles()) {
        if (!tile->isHidden())
            shown.append(tile);
    }
    const int at = shown.indexOf(from);
    // A step that would leave the shown row is ignored: from the first tile, a step of -1 gives -1
    // and returns.
    if (at < 0 || at + step < 0 || at + step >= shown.size())
        return;
    ProfileButton *to = shown.at(at + step);
    m_keyTile = to;
    updateTileTabStop();
    to->takeFocus(Qt::TabFocusReason);
    // Zero margins scroll only as far as needed to bring the tile fully into view.
    ui->scrollArea->ensureWidgetVisible(to, 0, 0);
    updateScrollButtons();
}

void ProfileArea::updateScrollButtons()
{
    const QScrollBar *bar = ui->scrollArea->horizontalScrollBar();
    // Each arrow is disabled at its end of the range; with no scroll range, both are.
    ui->pushButton_left->setEnabled(bar->value() != bar->minimum());
    ui->pushButton_right->setEnabled(bar->value() != bar->maximum());
}

void ProfileArea::setScrollValue(int value)
{
    // QScrollBar clamps the value to its range, so a step past either end stops there.
    ui->scrollArea->horizontalScrollBar()->setValue(value);
    updateScrollButtons();
}

void ProfileArea::scrollLeft()
{
    // Steps by the create button's width, fixed at 60 pixels.
    setScrollValue(ui->scrollArea->horizontalScrollBar()->value() - m_create->width());
}

void ProfileArea::scrollRight()
{
    setScrollValue(ui->scrollArea->horizontalScrollBar()->value() + m_create->width());
}

void ProfileArea::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // The vertical wheel is preferred, and the horizontal one is used when the vertical delta is
    // zero; a positive delta scrolls left.
    if ((delta.y() != 0 ? delta.y() : delta.x()) > 0)
        scrollLeft();
    else
        scrollRight();
    event->accept();
}

void ProfileArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateScrollArea();
}

void ProfileArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollArea();
}

bool ProfileArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::Enter;
    if (enter || event->type() == QEvent::Leave) {
        int context = -1;
        if (watched == m_create)
            context = createHint;
        else if (watched == m_manage)
            context = manageHint;
        else if (watched == ui->scrollArea)
            context = tilesHint;
        // Enter turns the widget's hint on and Leave turns it off; the event still passes on.
        if (context >= 0)
            HintsArea::instance()->setContext(context, enter);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- choosing

void ProfileArea::profileClick(ProfileData *profile)
{
    m_model->setCurrentProfile(profile);
    // With SetViewedAsActive on, viewing a profile also makes it the active one.
    if (m_setViewedAsActive)
        m_model->setActiveProfile(profile, true);
    m_markedSelected = profile;
    for (const Tile &tile : qAsConst(m_tiles))
        tile.button->setSelected(tile.profile && tile.key == profile);
    // The row's Tab stop goes with the choice.
    if (ProfileButton *chosen = madeTileOf(profile))
        m_keyTile = chosen;
    emit profileClicked();
    markCurrentProfile();
}

void ProfileArea::setActiveProfile(ProfileData *profile)
{
    m_model->setActiveProfile(profile, true);
    // A manual choice turns automatic switching off, so it is not overridden.
    m_model->setAutoSwitching(false);
    refresh();
    ConfigFile::instance()->save();
}

void ProfileArea::setDefaultProfile(ProfileData *profile)
{
    m_model->setDefaultProfile(profile);
    m_model->setActiveProfile(profile, true);
    refresh();
    ConfigFile::instance()->save();
}

void ProfileArea::profileContextMenuRequested(ProfileData *profile, QPoint pos)
{
    const QPointer<ProfileData> target(profile);
    // Choosing the profile first may delete it through the model, hence the guard below.
    profileClick(profile);
    if (!target)
        return;
    ModalDialog<QMenu> menu(this);
    menu->setProperty("menu_type", QStringLiteral("profile"));
    menu->setProperty(StyleProperties::modelKey, m_modelKey);
    const bool viewedAsActive =
        QSettings(SettingsFile::path(), QSettings::IniFormat).value("SetViewedAsActive", true).toBool();
    // One of its actions at a time: a second click that reaches the closed
    // menu (a double click) while the first action's dialog is open does
    // nothing.
    // The actions go with the menu, before this function ends.
    bool acting = false;
    const auto add = [this, &menu, target, &acting](const QString &text, void (ProfileArea::*slot)(ProfileData *)) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, target, slot, &acting] {
            if (!target || acting)
                return;
            // The flag goes back to false when the action returns, even if the action leaves
            // early.
            const QScopedValueRollback<bool> busy(acting, true);
            (this->*slot)(target);
        });
        return action;
    };
    // Offered only when viewing does not already make a profile active.
    if (!viewedAsActive)
        add(tr("Set as Active"), &ProfileArea::setActiveProfile);
    QAction *byDefault = add(tr("Use by default"), &ProfileArea::setDefaultProfile);
    byDefault->setCheckable(true);
    byDefault->setChecked(profile->isDefault);
    add(tr("Modify"), &ProfileArea::editProfile);
    // Sub-profiles nest one level only, so only top-level profiles offer "Add Sub-Profile".
    if (kindOf(profile) == ProfileTileStyle::TopLevel)
        add(tr("Add Sub-Profile"), &ProfileArea::addSubProfile);
    // The Global profile can be neither duplicated nor deleted.
    if (!profile->isGlobal()) {
        add(tr("Duplicate"), &ProfileArea::duplicateProfile);
        add(tr("Delete"), &ProfileArea::deleteProfile);
    }
    // It opens on its first row, lit, as the program's other menus do, so
    // that the keys choose from there; lit once shown, which would clear it.
    QMenu *shown = menu.get();
    connect(shown, &QMenu::aboutToShow, shown,
            [shown] { QTimer::singleShot(0, shown, [shown] { shown->setActiveAction(shown->actions().value(0)); }); });
    const ProfileButton *button = tileOf(profile);
    // The position is in the tile's coordinates, so it is mapped through the tile, and the cursor
    // is used when there is no tile.
    menu->exec(button ? button->mapToGlobal(pos) : QCursor::pos());
}

// ---------------------------------------------------------------- changing

void ProfileArea::managePredefinedProfiles()
{
    {
        ModalDialog<ManageProfiles> manager(this, m_modelKey);
        manager.exec();
        // The dialog goes out of scope before refresh; when gone reports true, there is nothing
        // more to refresh.
        if (manager.gone())
            return;
    }
    refresh();
}

ProfileData *ProfileArea::createFromDialog(ProfileData *parent)
{
    const QPointer<ProfileData> parentProfile(parent);
    ModalDialog<DlgProfile> dialog(this, m_modelKey);
    // A result of 1 is acceptance; a parent deleted while the dialog was open cancels the
    // creation.
    if (dialog.exec() != 1 || dialog.gone() || (parent && !parentProfile))
        return nullptr;
    const QString name = dialog->profileName();
    ProfileData *profile = parent ? m_model->addSubProfile(name, parent) : m_model->addProfile(name);
    // A null result from the model leaves everything unchanged.
    if (!profile)
        return nullptr;
    removeReplacedLinks(dialog->replacedLinks());
    profile->linkedAppPaths = dialog->linkedAppIds();
    profile->linkedAppNames = dialog->linkedAppNames();
    ProfileFolders::storeLogo(name, dialog->imagePath(), profile);
    refresh();
    ConfigFile::instance()->save();
    emit profileClicked();
    return profile;
}

void ProfileArea::createProfile()
{
    createFromDialog(nullptr);
}

void ProfileArea::addSubProfile(ProfileData *parentProfile)
{
    const QPointer<ProfileData> parent(parentProfile);
    if (!createFromDialog(parentProfile) || !parent)
        return;
    // A new sub-profile shows: its folded parent unfolds as its toggle would.
    ProfileButton *button = tileOf(parent);
    // Only a folded parent is toggled, since clicking the toggle of an unfolded one would hide the
    // new tile.
    if (button && !button->expanded())
        button->clickToggle();
}

void ProfileArea::editProfile(ProfileData *profile)
{
    const QPointer<ProfileData> target(profile);
    ModalDialog<DlgProfile> dialog(this, profile, m_modelKey);
    if (dialog.exec() != 1 || dialog.gone() || !target)
        return;
    ProfileButton *button = tileOf(profile);
    const QString image = dialog->imagePath();
    // The logo changes only when the chosen path differs, and it is stored under the name the
    // profile had before the rename below.
    if (image != Predefined::logoFile(profile->name)) {
        ProfileFolders::replaceLogo(profile->name, image);
        if (button)
            button->setImage(logoOf(profile));
    }
    m_model->setProfileName(profile, dialog->profileName());
    if (button)
        button->setName(profile->name);
    removeReplacedLinks(dialog->replacedLinks());
    profile->linkedAppPaths = dialog->linkedAppIds();
    profile->linkedAppNames = dialog->linkedAppNames();
    refresh();
    ConfigFile::instance()->save();
}

void ProfileArea::deleteProfile(ProfileData *profile)
{
    const QPointer<ProfileData> target(profile);
    ModalDialog<DlgYesNo> question(this, tr("Are you sure you wish to delete %1?").arg(profile->name), QString(),
                                   QString(), m_modelKey, nullptr);
    // Gone already when something else deleted it while the question was open.
    if (question.exec() != 1 || question.gone() || !target)
        return;
    // The parent loses its fold toggle when this count comes to one.
    if (profile->isSubProfile() && m_store->subProfiles(profile).size() == 1) {
        if (ProfileButton *parent = tileOf(m_store->parentProfile(profile)))
            parent->setHasSubProfiles(false);
    }
    m_model->deleteProfile(profile);
    refresh();
    // The later profiles are numbered anew: a mouse still holding the old
    // package would run another profile's records at the next switch.
    saveToMouseAndFile();
}

void ProfileArea::saveToMouseAndFile()
{
    // As the view's Save: profiles beyond the mouse's memory are not offered
    // to it (the view tells of those), and the file is written in any case.
    const bool upload =
        m_device->waitState() != MouseFunctions::WaitDisconnected && m_device->memoryUsedPercent() <= 100.0;
    ConfigFile *file = ConfigFile::instance();
    const SaveSequence::Result result = SaveSequence::run(upload, m_device, file);
    if (!result.uploadFailed())
        return;
    // The file holds the change, the mouse does not: Save stays available.
    emit file->saved(true);
    ModalDialog<DlgMessageBox> message(
        this, tr("The profiles could not be sent to the mouse.\n%1").arg(result.uploadReason), m_modelKey);
    message.exec();
}

void ProfileArea::duplicateProfile(ProfileData *profile)
{
    const QPointer<ProfileData> source(profile);
    // The suggested name is the source's name with " I" appended.
    ModalDialog<SimpleRenameDialog> dialog(profile->name + QStringLiteral(" I"), this, m_modelKey,
                                           tr("New Profile Name:"), tr("Duplicate"), 18);
    if (dialog.exec() != 1 || dialog.gone() || !source)
        return;
    const QString name = dialog->newName();
    // Two profiles of one name would share one folder, and so one logo.
    if (ProfileDialogRules::nameTaken(name, m_store->profiles(), nullptr)) {
        ModalDialog<DlgMessageBox> message(this, tr("Profile Name already exists"), m_modelKey);
        message.exec();
        return;
    }
    m_model->addProfile(name, profile);
    refresh();
    ConfigFile::instance()->save();
}

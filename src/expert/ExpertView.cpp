/*
 * Runs the expert window: four page buttons with pictures that follow hover, focus and selection,
 * a clickable mouse picture, a profile tree and a profile strip wired to each other, an
 * active-profile box mirrored into the tray menu, and a connection switch. Every switch, memory
 * and upload change comes back as a ConnectionSwitch outcome, and apply() shows it. The window
 * shares state with the model, store, shared-model and current-page singletons. The constructor's
 * order matters: the tray exists before the profiles load, and the tree's list announcements are
 * held back until loading ends, then replayed once.
 */
#include "ExpertView.h"

#include "AddProfile.h"
#include "ComboBox.h"
#include "ConfigFile.h"
#include "CurrentPage.h"
#include "CustomMessageBox.h"
#include "DisplayText.h"
#include "ExpertMainMenu.h"
#include "ExpertStartup.h"
#include "ExpertTray.h"
#include "FittingScrollArea.h"
#include "LastSelectedEntry.h"
#include "LoadingGuard.h"
#include "MainMenu.h"
#include "MainWindowClose.h"
#include "ModalDialog.h"
#include "MouseFunctions.h"
#include "MouseImage.h"
#include "PackageCreator.h"
#include "ProfileData.h"
#include "ProfileScroller.h"
#include "ProfilesView.h"
#include "ReadingOrder.h"
#include "SWUpdate.h"
#include "SettingsFile.h"
#include "SharedConstants.h"
#include "SharpPixmap.h"
#include "SimpleModel.h"
#include "StyleToggleSlider.h"
#include "Version.h"
#include "WindowFit.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalBlocker>

namespace {

// Bounds for the mouse picture, set in setupViews.
constexpr int mouseImageMaxWidth = 488;
constexpr int mouseImageMinHeight = 260;

// The page buttons' pictures, in the order of the buttons.
const char *const pagePictures[] = {"settings", "mappings", "tilt_left_right", "tilt_forward_back"};

// The running executable's file name. foregroundChange compares it with foreground application
// names to tell when focus leaves this program.
QString ownExecutableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

// The tray is made before setupViews and loadProfiles. onActiveProfilesChanged, which those reach,
// fills the tray's menu through m_tray.
ExpertView::ExpertView(QWidget *parent, SWUpdate *update)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , m_update(update)
    , m_model(PackageCreator::instance())
    , m_device(MouseFunctions::instance())
    , m_store(ConfigFile::instance())
    , m_shared(SimpleModel::instance())
    , m_page(CurrentPage::instance())
    , m_switch(ConnectionSwitch::deviceOf(m_device))
{
    // setLook reads m_pixmaps[button][look] by Look value, so these names must be in the order of
    // those values. For example, button 1 with look 2 loads ":/pic/mappings_select.png".
    const char *const looks[Looks] = {"active", "hover", "select"};
    // Four buttons, matching pagePictures and the four page buttons listed in setupViews.
    for (int button = 0; button < 4; ++button) {
        for (int look = 0; look < Looks; ++look)
            m_pixmaps[button][look] =
                SharpPixmap::load(QStringLiteral(":/pic/%1_%2.png").arg(pagePictures[button], looks[look]));
    }

    ui->setupUi(this);
    // The window always ends up with an object name, even when the form gives none.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    // The window stays hidden until restorePage shows it.
    hide();
    // An empty suffix gives the plain title, with no channel name and no firmware number.
    setVersionText(QString());
    initSettings();

    m_tray = new ExpertTray(this);
    connect(m_tray, &ExpertTray::openRequested, this, &ExpertView::emitShowActiveView);
    connect(m_tray, &ExpertTray::profileChosen, this, &ExpertView::menusetActiveProfile);

    setupViews();

    m_startup = new ExpertStartup(this, m_tree, m_strip);
    connect(m_store, &ConfigFile::saved, ui->pushButton_save, &QPushButton::setEnabled);
    // The tree announces the list once per profile it makes; the box and the
    // tray take the last one, once the profiles are loaded.
    m_listDeferred = true;
    m_startup->loadProfiles();
    m_listDeferred = false;
    // Nothing is replayed when the tree announced no list during loading.
    if (m_deferredList)
        onActiveProfilesChanged(m_deferredList->first, m_deferredList->second);
    m_deferredList.reset();

    setupAddProfile();
    m_startup->startDeviceLink();
    pageUpdate();
    showMemoryUse(false);

    // Starting from this program's own name lets the first switch to another application count as
    // leaving it, so unsaved edits are saved.
    m_previousForeground = ownExecutableName();
    m_startup->startSwitching();

    // Connected last, so changes during loading and start-up don't reach the active-profile
    // handlers.
    connect(m_shared, &SimpleModel::activeProfileChanged, this, &ExpertView::onActiveProfileChanged);
    connect(m_device, &MouseFunctions::profileChanged, this, &ExpertView::updateProfileChange_FromMouseHid);
}

ExpertView::~ExpertView() = default;

QStringList ExpertView::firstPictures()
{
    return {MouseImage::disconnectedPicture()};
}

// ------------------------------------------------------------------ set-up

void ExpertView::initSettings()
{
    // Calibration is pending until the settings file holds a true "HasDoneCalibration". pageClick
    // reads and clears the flag.
    SettingsFile::writeStartupDefaults(channel());
    m_calibrationPending =
        !QSettings(SettingsFile::path(), QSettings::IniFormat).value("HasDoneCalibration", false).toBool();
}

void ExpertView::setupViews()
{
    connect(ui->pushButton_mainMenu, &QPushButton::clicked, this, &ExpertView::showMainMenu);

    m_mouseImage = new MouseImage(this);
    m_mouseImage->setMaximumWidth(mouseImageMaxWidth);
    m_mouseImage->setMinimumHeight(mouseImageMinHeight);
    // Index 1 puts the picture after the layout's first item.
    ui->verticalLayout_mouse->insertWidget(1, m_mouseImage);
    connect(m_mouseImage, &MouseImage::clicked, this, &ExpertView::setMapPage);

    // The order gives the page numbers pageClick switches on: 0 settings, 1 mappings, 2 and 3 the
    // two tilt pages. It also matches pagePictures.
    m_pageButtons = {ui->pushButton_settings, ui->pushButton_mappings, ui->pushButton_tilt_lr, ui->pushButton_tilt_fb};
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        // The settings button starts out selected and the others idle.
        setLook(i, i == 0 ? Selected : Idle);
        connect(m_pageButtons.at(i), &QPushButton::clicked, this, &ExpertView::pageClick);
        // The filter changes each button's picture as the pointer and the keyboard focus come and
        // go.
        m_pageButtons.at(i)->installEventFilter(this);
    }

    m_tree = new ProfilesView(ui->centralWidget);
    ui->horizontalLayout_mid->addWidget(m_tree);
    // Called after the tree joins horizontalLayout_mid, so the tree moves into the scroll area
    // with the layout.
    scrollMiddle();
    m_strip = new ProfileScroller(ui->frame_top, m_tree);
    ui->horizontalLayout_frame_top->insertWidget(2, m_strip);

    connect(m_tree, &ProfilesView::setLogoColor, m_mouseImage, &MouseImage::setLogoColor);
    connect(m_tree, &ProfilesView::pageUpdate, this, &ExpertView::pageUpdate);
    connect(m_tree, &ProfilesView::activeProfilesChanged, this, &ExpertView::onActiveProfilesChanged);
    connect(m_tree, &ProfilesView::activeProfileChange, this, &ExpertView::setActiveProfile);
    connect(m_tree, &ProfilesView::activeEntryChange, this, &ExpertView::setActiveEntry);
    connect(m_tree, &ProfilesView::autoSwitched, this, &ExpertView::activeProfileChangeByApp);
    connect(m_tree, &ProfilesView::globalProfileActivated, m_strip, &ProfileScroller::setActiveGlobal);
    connect(m_tree, &ProfilesView::profileActivated, m_strip, &ProfileScroller::setActiveProfile);
    connect(m_strip, &ProfileScroller::globalProfileClicked, m_tree, &ProfilesView::setCurrentGlobal);
    connect(m_strip, &ProfileScroller::parentProfileClicked, m_tree, &ProfilesView::setCurrentParent);
    connect(m_strip, &ProfileScroller::subProfileClicked, m_tree, &ProfilesView::setCurrentSub);
    connect(m_tree, &ProfilesView::currentProfileChanged, m_strip, &ProfileScroller::setCurrentProfile);
    connect(m_tree, &ProfilesView::currentProfileChanged, this, &ExpertView::setSettingsProfileName);
    connect(m_tree, &ProfilesView::addProfile, m_strip, &ProfileScroller::addProfile);
    connect(m_tree, &ProfilesView::addParentProfile, m_strip, &ProfileScroller::addParentProfile);
    connect(m_tree, &ProfilesView::addSubProfile, m_strip, &ProfileScroller::addSubProfile);
    connect(m_strip, &ProfileScroller::profileAdded, m_tree, &ProfilesView::createProfile);
    connect(m_tree, &ProfilesView::renameProfile, m_strip, &ProfileScroller::renameProfile);
    connect(m_tree, &ProfilesView::renameSubProfile, m_strip, &ProfileScroller::renameSubProfile);
    connect(m_tree, &ProfilesView::deleteCurrentProfile, m_strip, &ProfileScroller::deleteProfile);
    connect(ui->horizontalSlider_connect, &QSlider::valueChanged, this, &ExpertView::manualConnectionStatus);
    styleToggleSlider(ui->horizontalSlider_connect, false);

    // The form's plain combo box only marks the place. The ComboBox takes its layout slot, the
    // returned layout item and the placeholder are deleted, and the ui pointer is nulled so
    // nothing points at the deleted box.
    QComboBox *placeholder = ui->place_for_active_profile_combobox;
    m_activeBox = new ComboBox(placeholder, ui->frame_bottom);
    m_activeBox->setObjectName(QStringLiteral("comboBox_activeProfile"));
    m_activeBox->addSelectedItemStyle();
    delete ui->frame_bottom->layout()->replaceWidget(placeholder, m_activeBox, Qt::FindChildrenRecursively);
    delete placeholder;
    ui->place_for_active_profile_combobox = nullptr;
    // Every index change reaches manualActiveProfileChange unless a QSignalBlocker is held, as
    // onActiveProfilesChanged and updateProfileChangeUi do.
    connect(m_activeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExpertView::manualActiveProfileChange);

    connect(m_model, &PackageCreator::updateMemoryUsed, this, &ExpertView::memoryBar);
    ui->widget_updatesHere->hide();
    connect(ui->pushButton_save, &QPushButton::clicked, this, &ExpertView::saveButton);
    connect(ui->pushButton_simple_mode, &QPushButton::clicked, this, &ExpertView::simpleModeButton);

    // Queued: the tree itself announces deletions and renames through the
    // shared model, from the middle of its own handling of them. Noted at
    // once, for a read of the store that comes before the rebuild.
    connect(m_shared, &SimpleModel::profilesListChanged, this, [this] { m_listBehind = true; });
    // A read of the store that follows a deletion in the same turn (as the
    // settings dialog's default profiles do) comes before that rebuild: the
    // strip and the tree follow the model first, before the read's slots
    // (connected after these) number its profiles after theirs.
    connect(m_store, &ConfigFile::profileFromFile, this, &ExpertView::followProfileList);
    // A default profile set from the store is read like a profile from file, so the strip and tree
    // catch up first in the same way.
    connect(m_store, &ConfigFile::setInitialDefault, this, &ExpertView::followProfileList);
    // Queued, so the rebuild runs after the tree finishes the deletion or rename that caused it.
    connect(m_shared, &SimpleModel::profilesListChanged, this, &ExpertView::onProfilesListChanged,
            Qt::QueuedConnection);
    connect(m_shared, &SimpleModel::profileNameChanged, this, &ExpertView::onProfileNameChanged, Qt::QueuedConnection);
    connect(m_shared, &SimpleModel::autoSwitchingChanged, m_tree, &ProfilesView::onAutoSwitchingChanged);

    // Saved layout choices enlarge the window: side by side gives a width of 2280, and showing
    // press and release gives a height of 1000. Both come before keepOnScreen, which fits the
    // result to the screen.
    const QSettings settings(SettingsFile::path(), QSettings::IniFormat);
    if (settings.value("ExpertViewSideBySide", false).toBool())
        resize(2280, height());
    if (settings.value("ExpertViewShowPressRelease", false).toBool())
        resize(width(), 1000);
    // The bars' widths are the window's least where the screen has room.
    WindowFit::keepOnScreen(this, size(), QSize(), {ui->frame_top, ui->frame_bottom});
    // Where the user left it, else centred.
    WindowFit::rememberPlace(this, QStringLiteral("ExpertViewPosition"));
}

// The mouse and the pages between the two bars scroll where the screen is
// smaller than they are; the bars, with Save and Simple Mode, stay in view.
void ExpertView::scrollMiddle()
{
    // The position is taken before removal so the scroll area can go back into the same slot.
    // removeItem does not delete the layout, and setParent(nullptr) frees it to become the middle
    // widget's own layout.
    const int index = ui->verticalLayout_2->indexOf(ui->horizontalLayout_mid);
    ui->verticalLayout_2->removeItem(ui->horizontalLayout_mid);
    ui->horizontalLayout_mid->setParent(nullptr);
    // As a widget's own layout it would take the style's margins.
    ui->horizontalLayout_mid->setContentsMargins(0, 0, 0, 0);
    auto *middle = new QWidget;
    middle->setObjectName(QStringLiteral("widget_middle"));
    middle->setLayout(ui->horizontalLayout_mid);
    // The form's 440 for the mouse's side and 840 for the pages fill a
    // 1280-wide screen exactly, so a window manager's border alone would
    // make the two scroll sideways: the mouse's side may give up the few
    // pixels its contents do not need.
    ui->frame_left->setMinimumWidth(qMin(ui->frame_left->minimumWidth(), ui->frame_left->minimumSizeHint().width()));
    auto *area = new FittingScrollArea(middle, ui->centralWidget);
    area->setObjectName(QStringLiteral("scrollArea_middle"));
    // Stretch 1 gives the scroll area whatever height the two bars leave over.
    ui->verticalLayout_2->insertWidget(index, area, 1);
}

void ExpertView::setupAddProfile()
{
    // The dialog is made when first asked for.
    connect(m_strip, &ProfileScroller::showAdd, this, [this](const QList<QStringList> &profiles, bool isGlobal) {
        // Either lambda creates the dialog on first use.
        addProfileDialog()->show(profiles, isGlobal);
    });
    connect(m_strip, &ProfileScroller::showAddForCurrent, this, [this](const QStringList &profile, bool isGlobal) {
        addProfileDialog()->showNoParents(profile, isGlobal);
    });
    connect(ui->pushButton_update, &QPushButton::clicked, this, &ExpertView::startUpdate);
}

AddProfile *ExpertView::addProfileDialog()
{
    // The connection to the strip is made only once, when the dialog is created, so each addition
    // reaches the strip a single time.
    if (!m_addProfile) {
        m_addProfile = new AddProfile(this);
        connect(m_addProfile, &AddProfile::addProfile, m_strip, &ProfileScroller::addProfile);
    }
    return m_addProfile;
}

int ExpertView::channel() const
{
    // Without an SWUpdate, the window behaves as the public channel.
    return m_update ? m_update->channel() : int(SettingsFile::ChannelPublic);
}

void ExpertView::setVersionText(const QString &suffix)
{
    QString title = productName + " " + versionString;
    // The firmware build is shown in number form, and only when a channel suffix is present. For
    // example, suffix "X" gives "<product> <version> X - included FW: <n>".
    if (!suffix.isEmpty())
        title += " " + suffix + " - included FW: " + QString::number(requiredFirmwareBuild.toInt());
    setWindowTitle(title);
    ui->label_driver_fw_version->setText(tr("Up To Date") + " (" + versionString + ")");
}

// ------------------------------------------------------------------ showing

void ExpertView::activateView(bool askForFocus)
{
    restorePage();
    if (askForFocus) {
        raise();
        activateWindow();
    }
}

void ExpertView::restorePage()
{
    // restorePage reads the stored page as follows: 1 is the settings page, 2 the mappings page,
    // and 3 a single mouse button picked on the picture. Any other value, such as the 0 set by
    // simpleModeButton, only refreshes and shows. Pages 1 to 3 first rebuild the profile views
    // from the model.
    const int page = m_page->page;
    if (page >= 1 && page <= 3) {
        rebuildProfiles(false);
        if (page == 3)
            m_mouseImage->selectButton(m_page->buttonId);
        else
            choosePage(page == 1 ? ui->pushButton_settings : ui->pushButton_mappings);
    }
    pageUpdate();
    show();
}

void ExpertView::followProfileList()
{
    // m_listBehind is set at once by the unqueued lambda and cleared by a full rebuild. A store
    // read that comes before the queued rebuild therefore rebuilds only when a list change is
    // still pending.
    if (m_listBehind)
        rebuildProfiles(false);
}

void ExpertView::rebuildProfiles(bool refreshOnly)
{
    // A name-only refresh leaves a pending list change pending, so a later full rebuild still
    // runs.
    if (!refreshOnly)
        m_listBehind = false;
    // The guard is held for the whole rebuild.
    const LoadingGuard loading(m_model);
    {
        // Clearing selects the global tab, which would make it current.
        const QSignalBlocker quiet(m_strip);
        m_strip->clear();
    }
    // The strip is refilled from the model. After that, the tree either only refreshes names and
    // shows the store's current profile, or resyncs completely.
    m_strip->syncWithModel();
    if (refreshOnly) {
        m_tree->onProfileNameChanged();
        m_tree->showStoreCurrent();
    } else {
        m_tree->syncWithProfiles();
    }
}

void ExpertView::onProfilesListChanged()
{
    rebuildProfiles(false);
}

void ExpertView::onProfileNameChanged()
{
    rebuildProfiles(true);
}

void ExpertView::simpleModeButton()
{
    m_page->page = 0;
    emit toSimpleView();
}

void ExpertView::closeEvent(QCloseEvent *event)
{
    // The window reports itself hidden only when MainWindowClose says the close went through.
    if (MainWindowClose::close(this, event))
        emit hidden();
}

// ------------------------------------------------------------------ pages

void ExpertView::setLook(int button, Look look)
{
    m_pageButtons.at(button)->setIcon(QIcon(m_pixmaps[button][look]));
}

bool ExpertView::eventFilter(QObject *watched, QEvent *event)
{
    // Finds the index of the watched page button. Other objects and disabled buttons go to the
    // base filter.
    int button = 0;
    while (button < m_pageButtons.size() && m_pageButtons.at(button) != watched)
        ++button;
    if (button == m_pageButtons.size() || !m_pageButtons.at(button)->isEnabled())
        return QMainWindow::eventFilter(watched, event);
    // The cast is made only inside the press and release branches, where the event is a mouse
    // event.
    const auto leftButton = [event] { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; };
    // A checked button keeps its selected picture: hover and focus changes are ignored, and only a
    // left press sets it again. Returning false lets every event reach the button.
    if (m_pageButtons.at(button)->isChecked()) {
        if (event->type() == QEvent::MouseButtonPress && leftButton())
            setLook(button, Selected);
        return false;
    }
    // The keys' focus shows as the pointer does: the button's colours turn
    // to its hover look, which its picture must follow.
    QPushButton *pageButton = m_pageButtons.at(button);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::FocusIn:
        setLook(button, Hover);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        // Leaving with the pointer keeps the hover picture while the button still has keyboard
        // focus. Losing focus keeps it while the pointer is still over the button.
        if (!pageButton->hasFocus())
            setLook(button, Idle);
        break;
    case QEvent::FocusOut:
        if (!pageButton->underMouse())
            setLook(button, Idle);
        break;
    case QEvent::MouseButtonRelease:
        if (!leftButton())
            break;
        // A left release on an unchecked button makes it the selected one. All other buttons get
        // the idle picture, since pageClick unchecks them.
        for (int other = 0; other < m_pageButtons.size(); ++other)
            setLook(other, other == button ? Selected : Idle);
        break;
    default:
        break;
    }
    return false;
}

// The window is built in parts and the pages fill in later (tabs, cards,
// output rows): the order the widgets were made in jumps about the window.
bool ExpertView::focusNextPrevChild(bool next)
{
    return ReadingOrder::moveFocus(this, next) || QMainWindow::focusNextPrevChild(next);
}

// click() runs pageClick, which leaves the button checked. The synthetic left press then goes
// through the filter's checked branch to set the selected picture, the same as a real press would.
void ExpertView::choosePage(QPushButton *button)
{
    button->click();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    eventFilter(button, &press);
}

void ExpertView::pageClick(bool checked)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    const int page = m_pageButtons.indexOf(button);
    if (page < 0)
        return;
    // A click on the checked button unchecks it, so it is checked again. The others are unchecked
    // by hand, which makes the buttons behave as one exclusive set.
    if (!checked)
        button->setChecked(true);
    for (QPushButton *other : qAsConst(m_pageButtons)) {
        if (other != button)
            other->setChecked(false);
    }
    switch (page) {
    case 0:
        m_tree->showSettings();
        break;
    case 1:
        m_tree->showAllMappings();
        break;
    case 2:
        m_tree->showTiltLeftRight();
        break;
    default:
        m_tree->showTiltForwardBack();
        break;
    }
    m_mouseImage->clearSelection();
    // The first time a tilt page (page 2 or 3) is opened while connected to a tilt-capable mouse,
    // the flag is cleared and main menu item 5 runs.
    if (page >= 2 && m_calibrationPending && m_switch.connected() && m_device->isVModel()) {
        m_calibrationPending = false;
        mainMenuHandler(5);
    }
}

void ExpertView::pageUpdate()
{
    // A copy of the button list is used, because re-emitting clicked(true) runs pageClick, which
    // shows the page again.
    const QList<QPushButton *> buttons = m_pageButtons;
    for (QPushButton *button : buttons) {
        if (button->isChecked())
            emit button->clicked(true);
    }
    // The mouse picture then re-reports its selected button, if it has one.
    m_mouseImage->emitSelected();
}

void ExpertView::setMapPage(int buttonId)
{
    // With every page button unchecked, a later pageUpdate re-emits no page and only the mouse
    // picture's selection is shown.
    for (int button = 0; button < m_pageButtons.size(); ++button) {
        m_pageButtons.at(button)->setChecked(false);
        setLook(button, Idle);
    }
    m_tree->showButtonMappings(buttonId);
}

void ExpertView::setSettingsProfileName(const QString &name)
{
    // Records page 1, which restorePage reads as the settings page. A profile named "Work" gives
    // the button "Work Settings", and an empty name gives the global profile's name.
    m_page->page = 1;
    ui->pushButton_settings->setText((name.isEmpty() ? globalProfileName : name) + " " + tr("Settings"));
    pageUpdate();
}

void ExpertView::disableUiBasedOnMouse()
{
    const int productId = m_device->mousePID();
    const bool tilt = m_device->isVModel();
    // The two tilt page buttons are enabled only for a tilt-capable mouse. A tilt page left open
    // on any other mouse moves to mappings.
    for (int button = 2; button < 4; ++button) {
        m_pageButtons.at(button)->setEnabled(tilt);
        setLook(button, Idle);
    }
    if (!tilt && (ui->pushButton_tilt_lr->isChecked() || ui->pushButton_tilt_fb->isChecked()))
        choosePage(ui->pushButton_mappings);
    if (isVisible())
        restorePage();

    QString logo;
    switch (productId) {
    case 5:
        logo = QStringLiteral(":/pic/v_logo.png");
        break;
    case 10:
        logo = QStringLiteral(":/pic/tamsel_logo.png");
        break;
    case 20:
        logo = QStringLiteral(":/pic/pelkin_logo.png");
        break;
    case 30:
        logo = QStringLiteral(":/pic/v2_logo.png");
        break;
    default:
        break;
    }
    // An id with no case leaves the path empty. An empty path, or one missing from the resources,
    // gives a null pixmap, and the logo is hidden.
    const QPixmap picture(logo);
    if (picture.isNull()) {
        ui->label_logo->hide();
        return;
    }
    ui->label_logo->setPixmap(picture);
    ui->label_logo->show();
}

// ------------------------------------------------------------------ main menu and updates

void ExpertView::showMainMenu()
{
    // The menu is made on first use, and its connections are made only then.
    if (!m_mainMenu) {
        m_mainMenu = new MainMenu(this);
        connect(m_mainMenu, &MainMenu::itemSelected, this, &ExpertView::mainMenuHandler);
        connect(m_mainMenu, &MainMenu::recheckConnection, this, &ExpertView::recheckConnection);
        if (m_update)
            connect(m_update, &SWUpdate::toggleFWCheck, m_mainMenu, &MainMenu::toggleFWCheck);
    }
    m_mainMenu->setLayoutMode(channel());
    QPushButton *button = ui->pushButton_mainMenu;
    // Clearing the under-mouse state drops the button's hover look while the menu covers the
    // pointer. The menu opens 4 pixels below the button's bottom-left corner.
    button->setAttribute(Qt::WA_UnderMouse, false);
    button->update();
    m_mainMenu->showAt(button->mapToGlobal(button->rect().bottomLeft() + QPoint(0, 4)));
}

void ExpertView::mainMenuHandler(int item)
{
    mainMenuActions()->handle(item);
}

ExpertMainMenu *ExpertView::mainMenuActions()
{
    // Built on first use. It reaches back into the window only through the widgets and callbacks
    // given here.
    if (!m_menuActions) {
        ExpertMainMenu::Window window;
        window.window = this;
        window.tree = m_tree;
        window.strip = m_strip;
        window.activeBox = m_activeBox;
        window.update = m_update;
        window.connectionOn = [this] { return switchShowsOn(); };
        window.mouseConnected = [this] { return m_switch.connected(); };
        window.save = [this] { return saveButton(); };
        window.pageUpdate = [this] { pageUpdate(); };
        // A refilled model is no edit of the user's: Save stays as the save leaves it.
        window.memoryBar = [this] { showMemoryUse(false); };
        window.showSettingsPage = [this] { choosePage(ui->pushButton_settings); };
        window.clearFirmwareRequired = [this] {
            m_firmwareRequired = false;
            showUpdateWidget();
        };
        m_menuActions = new ExpertMainMenu(window, this);
    }
    return m_menuActions;
}

void ExpertView::channelChanged(int channel)
{
    // The public channel shows the plain title; any other channel adds its name.
    setVersionText(channel == SettingsFile::ChannelPublic ? QString() : SWUpdate::channelName(channel));
}

void ExpertView::swUpdateAvailable(bool isShown)
{
    m_newVersion = isShown;
    showUpdateWidget();
}

void ExpertView::fwUpdateAvailable(bool isShown)
{
    m_firmwareRequired = isShown;
    showUpdateWidget();
}

void ExpertView::showUpdateWidget()
{
    const bool any = m_newVersion || m_firmwareRequired;
    ui->widget_upToDate->setVisible(!any);
    ui->widget_updatesHere->setVisible(any);
    // When both notices apply, the new driver's text wins.
    if (m_newVersion)
        ui->label_updateHere->setText(tr("New Driver Available"));
    else if (m_firmwareRequired)
        ui->label_updateHere->setText(tr("Firmware Update Required"));
}

void ExpertView::startUpdate()
{
    // A software update is handled before a firmware one. The firmware branch hides the notice and
    // re-applies the switch's current position.
    if (m_newVersion) {
        m_newVersion = false;
        showUpdateWidget();
        if (m_update)
            m_update->upgrade();
    } else if (m_firmwareRequired) {
        m_firmwareRequired = false;
        ui->widget_upToDate->show();
        ui->widget_updatesHere->hide();
        manualConnectionStatus(ui->horizontalSlider_connect->value());
    }
}

// ------------------------------------------------------------------ connection, memory and saving

bool ExpertView::switchShowsOn() const
{
    return ui->horizontalSlider_connect->value() == 1;
}

void ExpertView::apply(const ConnectionSwitch::Outcome &outcome, bool mayEnableSave)
{
    // Steps run in a fixed order. The model's UI comes first, then the switch's look, the label
    // and Save. Then comes any modal message (which blocks) and any save. The bar is updated after
    // the label, and only when a label came with it.
    if (outcome.modelUi)
        disableUiBasedOnMouse();
    // Whatever moved the switch, and whatever came of it, it shows the state
    // the program holds: its knob, its colour and the picture together.
    styleToggleSlider(ui->horizontalSlider_connect, outcome.switchValue == 1);
    m_mouseImage->setConnected(outcome.switchValue == 1);
    if (!outcome.label.isEmpty())
        ui->label_memory->setText(outcome.label);
    // Save is enabled only when the outcome asks for it and the caller allows it. showMemoryUse
    // allows it only after an edit.
    if (outcome.enableSave && mayEnableSave)
        ui->pushButton_save->setEnabled(true);
    if (outcome.message != ConnectionSwitch::Message::None)
        showMessage(outcome.message, outcome.reason);
    if (outcome.save)
        saveButton();
    if (!outcome.label.isEmpty())
        ui->progressBar_memory->setValue(outcome.bar);
    if (outcome.memoryBar)
        showMemoryUse(false);
}

void ExpertView::showMessage(ConnectionSwitch::Message message, const QString &reason)
{
    QString text;
    switch (message) {
    case ConnectionSwitch::Message::NoMouse:
        text = tr("No mouse detected, please check the Corvanelle V is\nplugged in, and press 'Ok'");
        break;
    case ConnectionSwitch::Message::TooManyMappings:
        text = tr("There are too many mappings to store in the mouse\nmemory. Some mappings will need to be deleted, "
                  "to\ncontinue.\nTo preserve mappings, they can be exported, and\nimported.");
        break;
    case ConnectionSwitch::Message::UploadFailed:
        text = tr("The profiles could not be stored in the mouse:\n%1\nThey are saved on this computer; press "
                  "Save to try again.")
                   .arg(DisplayText::forRichText(reason));
        break;
    case ConnectionSwitch::Message::None:
        return;
    }
    // The box is modal, so apply continues only after the user presses "Ok".
    ModalDialog<CustomMessageBox> box(this, text, tr("Ok"), QString(), QString());
    box.exec();
}

void ExpertView::setConnectionStatus(bool on)
{
    apply(m_switch.setOn(on));
}

void ExpertView::autoConnectionStatus(bool connected)
{
    apply(m_switch.autoConnection(connected));
}

void ExpertView::manualConnectionStatus(int)
{
    apply(m_switch.manualMove());
}

void ExpertView::recheckConnection(int value)
{
    apply(m_switch.recheck(value == 1));
    // Turning the switch off also drops the firmware-required notice.
    if (value == 0) {
        m_firmwareRequired = false;
        showUpdateWidget();
    }
}

void ExpertView::resetConnectionToggle()
{
    if (switchShowsOn())
        styleToggleSlider(ui->horizontalSlider_connect, false);
}

void ExpertView::memoryBar()
{
    showMemoryUse(true);
}

void ExpertView::showMemoryUse(bool afterEdit)
{
    // The afterEdit flag is the mayEnableSave flag. memoryBar, which the model's memory changes
    // call, passes true. Refreshes the window starts itself pass false.
    apply(m_switch.memory(isVisible()), afterEdit);
}

SaveSequence::Result ExpertView::saveButton()
{
    ui->pushButton_save->setFocus();
    // The result is returned so ExpertMainMenu's save callback can act on it.
    const SaveSequence::Result result = SaveSequence::run(switchShowsOn(), m_device, m_store);
    apply(m_switch.uploadEnded(result.uploadFailed(), result.uploadReason, isVisible()));
    if (isVisible())
        m_tree->emitLogoColor();
    return result;
}

void ExpertView::foregroundChange(const QString &foregroundApp)
{
    // The change is ignored when the switch is off, when the application is unchanged, when the
    // device is busy, or while the model is loading. m_previousForeground then keeps its old
    // value.
    if (!switchShowsOn() || foregroundApp == m_previousForeground || m_device->waitState() != MouseFunctions::WaitIdle
        || m_model->loading)
        return;
    // Leaving this program with edits not saved yet saves them.
    const QString self = ownExecutableName();
    // Saves only on leaving this program. For example, going from this program to another
    // application while Save is enabled saves first, then records the new application.
    if (m_previousForeground == self && foregroundApp != self && ui->pushButton_save->isEnabled())
        saveButton();
    m_previousForeground = foregroundApp;
    m_tree->foregroundChange(foregroundApp);
}

// ------------------------------------------------------------------ active profile

void ExpertView::onActiveProfilesChanged(const QStringList &profiles, int activeIndex)
{
    // During loading, the list is only kept; the constructor replays the last one.
    if (m_listDeferred) {
        m_deferredList = qMakePair(profiles, activeIndex);
        return;
    }
    {
        // Blocked so that refilling the box does not reach manualActiveProfileChange as if the
        // user had made a choice.
        const QSignalBlocker quiet(m_activeBox);
        m_activeBox->clear();
        m_activeBox->setItems(profiles);
        m_activeBox->setCurrentIndex(activeIndex);
    }
    m_tray->buildTrayMenu(profiles, activeIndex);
}

int ExpertView::trayProfileCount() const
{
    return m_tray->profileActionCount();
}

void ExpertView::checkTrayProfile(int index)
{
    m_tray->checkProfile(index);
}

void ExpertView::manualActiveProfileChange(int index)
{
    // A cleared box reports -1: no entry was chosen.
    if (index < 0)
        return;
    // The chosen entry is activated, saved at once when connected with unsaved edits, and then
    // checked in the tray.
    m_tree->activateListEntry(index);
    if (switchShowsOn() && ui->pushButton_save->isEnabled())
        saveButton();
    checkTrayProfile(index);
}

void ExpertView::setActiveProfile(const QString &name, bool forced)
{
    setActiveEntry(m_activeBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive), forced);
}

void ExpertView::setActiveEntry(int position, bool forced)
{
    // A name or position the box does not hold changes nothing: going to -1
    // would read as a choice of another entry and end automatic switching.
    if (position < 0 || position >= m_activeBox->count())
        return;
    // setCurrentIndex emits nothing for the index already shown. A forced change to that index
    // therefore calls the handler directly. For example, if position 2 is shown and forced,
    // manualActiveProfileChange(2) runs.
    const bool shown = position == m_activeBox->currentIndex();
    m_activeBox->setCurrentIndex(position);
    if (forced && shown)
        manualActiveProfileChange(position);
}

void ExpertView::menusetActiveProfile(int position)
{
    // The tray's -1 and any out-of-range position are dropped. A valid one goes through the box,
    // whose index signal reaches manualActiveProfileChange.
    if (position >= 0 && position < m_activeBox->count())
        m_activeBox->setCurrentIndex(position);
}

void ExpertView::activeProfileChangeByApp()
{
    if (switchShowsOn() && ui->pushButton_save->isEnabled())
        saveButton();
}

void ExpertView::updateProfileChangeUi(int index, int subIndex)
{
    const int position = m_tree->profilePosition(index, subIndex);
    // A position of 0 or less is ignored; the box's first entry is never set from here.
    if (!switchShowsOn() || m_model->loading || position <= 0)
        return;
    // When the box shows any entry other than the first, it follows the mouse without signals, and
    // the tray is checked to match. Both happen only for positions within the tray's entries.
    if (m_activeBox->currentIndex() != 0) {
        if (position < trayProfileCount()) {
            const QSignalBlocker quiet(m_activeBox);
            m_activeBox->setCurrentIndex(position);
            checkTrayProfile(position);
        }
        return;
    }
    // When the box shows its first entry, a profile linked to the foreground application is
    // recorded as that application's last selection. The store is saved only when
    // updateLastSelected reports a change.
    if (!m_model->autoSwitching() || !m_model->profileHasLinkedApp(m_previousForeground, index, subIndex))
        return;
    LastSelectedEntry entry;
    entry.path = m_previousForeground;
    entry.profileIndex = index;
    entry.value = subIndex;
    if (m_model->updateLastSelected(entry))
        m_store->save();
}

void ExpertView::updateProfileChange_FromMouseHid(int index, int subIndex)
{
    if (!switchShowsOn() || m_model->loading)
        return;
    updateProfileChangeUi(index, subIndex);
    // Both this path and autoActiveProfileChange update the box the same way. They differ only in
    // the last argument passed to setActiveByIndex.
    m_tree->setActiveByIndex(index, subIndex, false);
}

void ExpertView::autoActiveProfileChange(int index, int subIndex)
{
    if (!switchShowsOn() || m_model->loading)
        return;
    updateProfileChangeUi(index, subIndex);
    m_tree->setActiveByIndex(index, subIndex, true);
}

void ExpertView::onActiveProfileChanged()
{
    const ProfileData *active = m_shared->activeProfile();
    // With no active profile in the shared model, nothing changes.
    if (active)
        autoActiveProfileChange(active->index, active->subIndex);
}

/*
 * Shows one Profile page per profile record, and only the current page is visible. Tree pages are
 * kept in m_tree as groups: a top-level page followed by its sub-pages. The global page is kept
 * apart and laid out first. Pages are either rebuilt from the shared model's record list (build,
 * syncWithProfiles, fillTree) or added one at a time (createProfile). m_current, m_active and
 * m_default point at pages, and pointAtGlobal moves all three to the global page before pages are
 * deleted. ProfileTree turns records() into list entries and positions, so they follow m_tree's
 * order. Switching, the context menu, rename, duplicate and delete all end in setActive or
 * setCurrent, which emit the signals the window follows.
 */
#include "ProfilesView.h"

#include "AppFont.h"
#include "ButtonIds.h"
#include "CustomMessageBox.h"
#include "DisplayText.h"
#include "LineDialog.h"
#include "MenuList.h"
#include "ModalDialog.h"
#include "PackageCreator.h"
#include "Profile.h"
#include "ProfileData.h"
#include "ProfileListRules.h"
#include "ProfileNameRule.h"
#include "ProfileTree.h"
#include "RequestedProfile.h"
#include "SharedConstants.h"
#include "SimpleModel.h"
#include "TreeHeaderItem.h"
#include "ui_ProfilesView.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int noIndex = 255;
constexpr int menuWidth = 260;

// A page without a record gives empty names. The page's parentName supplies a sub-profile's
// prefix.
ProfileTree::Names namesOf(const Profile *page)
{
    const ProfileData *record = page->data();
    return record ? ProfileTree::names(*record, page->parentName()) : ProfileTree::Names();
}

} // namespace

ProfilesView::ProfilesView(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ProfilesView>())
    , m_model(PackageCreator::instance())
    , m_metrics(appFont())
{
    ui->setupUi(this);
    // The global page has the pair 255/255 and no parent. All three page pointers start on it, so
    // none is null before the tree is filled.
    m_global = new Profile(globalProfileName, noIndex, noIndex, nullptr, this);
    attachProfile(m_global);
    m_current = m_active = m_default = m_global;
    m_global->makeActive(false);
    connect(ui->checkBox_setAsDefault, &QCheckBox::stateChanged, this, &ProfilesView::checkDefault);
    connect(ui->pushButton_profileMenu, &QPushButton::clicked, this, &ProfilesView::showMenu);
}

ProfilesView::~ProfilesView()
{
    // The breadcrumb items and the menus are created without a parent, so they are freed here. A
    // menu kind never opened is still null, and delete on null does nothing.
    clearHeaderTree();
    for (MenuList *menu : m_menus)
        delete menu;
}

void ProfilesView::attachProfile(Profile *profile)
{
    // Every page, the global one included, goes into the same layout and is connected to the
    // header and link signals. Callers decide whether it is shown.
    ui->verticalLayout->addWidget(profile);
    connect(profile, &Profile::setHeaderTree, this, &ProfilesView::showHeaderTree);
    connect(profile, &Profile::backToCurrentView, this, &ProfilesView::backToCurrentView);
    connect(profile, &Profile::checkNewAppLink, this, &ProfilesView::checkNewAppLink);
}

QList<Profile *> ProfilesView::pages() const
{
    // Flattens m_tree group by group. Index i here therefore matches index i of records(), which
    // findProfile relies on.
    QList<Profile *> all;
    for (const QList<Profile *> &group : m_tree)
        all << group;
    return all;
}

QList<ProfileData *> ProfilesView::records() const
{
    QList<ProfileData *> all;
    for (const QList<Profile *> &group : m_tree) {
        for (const Profile *page : group)
            all << page->data();
    }
    return all;
}

Profile *ProfilesView::pageOf(const ProfileData *record) const
{
    // Returns null for a null record and for a record the view has no page for. setActive then
    // refuses that null with a warning.
    if (!record)
        return nullptr;
    if (record == m_global->data())
        return m_global;
    for (const QList<Profile *> &group : m_tree) {
        for (Profile *page : group) {
            if (page->data() == record)
                return page;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ building

void ProfilesView::pointAtGlobal()
{
    // Called before pages are deleted, so that none of the three pointers is left on a freed page.
    // The global page is shown only when it was not already current.
    if (m_current != m_global) {
        m_current = m_global;
        m_global->show();
    }
    m_active = m_default = m_global;
}

void ProfilesView::deletePage(Profile *page, bool removeData)
{
    ui->verticalLayout->removeWidget(page);
    // removeData is true only when clearProfiles is asked for it. Every other caller leaves the
    // record to the model.
    if (removeData)
        page->removeData();
    delete page;
}

Profile *ProfilesView::parentPageFor(const ProfileData *record) const
{
    // A top-level record's parent is the global page. For a sub-record, groups are searched from
    // the end, so the latest top-level page with that index wins. If its top-level page is not
    // placed yet, the result is null.
    if (record->subIndex == noIndex)
        return m_global;
    for (auto group = m_tree.crbegin(); group != m_tree.crend(); ++group) {
        const ProfileData *top = group->first()->data();
        if (top && top->index == record->index)
            return group->first();
    }
    return nullptr;
}

void ProfilesView::placePage(Profile *page)
{
    // A page whose parent is not the first page of some group is not added to m_tree. fillTree
    // places a page only after parentPageFor found its parent among the groups.
    Profile *parent = page->parentProfile();
    if (parent == m_global) {
        m_tree.append({page});
        return;
    }
    for (QList<Profile *> &group : m_tree) {
        if (group.first() == parent) {
            group.append(page);
            return;
        }
    }
}

void ProfilesView::build()
{
    pointAtGlobal();
    // The pages are collected before m_tree is cleared. After that, deletePage frees each one and
    // leaves no group pointing at it.
    const QList<Profile *> old = pages();
    m_tree.clear();
    for (Profile *page : old)
        deletePage(page, false);
    fillTree({});
}

void ProfilesView::syncWithProfiles()
{
    pointAtGlobal();
    // Pages whose record is still in the model are kept so their widget state survives. The others
    // are deleted, and m_tree is rebuilt in the model's order.
    const QList<ProfileData *> list = m_model->profiles();
    QList<Profile *> kept;
    const QList<Profile *> old = pages();
    for (Profile *page : old) {
        if (page->data() && list.contains(page->data()))
            kept.append(page);
        else
            deletePage(page, false);
    }
    m_tree.clear();
    fillTree(kept);
}

void ProfilesView::fillTree(QList<Profile *> kept)
{
    // The global page is hidden while pages are made. setCurrent at the end shows the page the
    // model had as current.
    m_global->hide();
    // Every new page makes its record current: note the page to show first.
    const ProfileData *current = m_model->currentProfile();
    const ProfileData *active = m_model->activeProfile();
    Profile *shown = m_global;
    const QList<ProfileData *> list = m_model->profiles();
    for (ProfileData *record : list) {
        Profile *page = nullptr;
        // kept is a copy, so removing matches from it leaves the caller's list alone. Pages still
        // in it after the loop have no record in the list and are deleted.
        for (Profile *candidate : qAsConst(kept)) {
            if (candidate->data() == record)
                page = candidate;
        }
        kept.removeOne(page);
        Profile *parent = parentPageFor(record);
        if (page && page->parentProfile() != parent) {
            deletePage(page, false); // its parent page went
            page = nullptr;
        }
        // A sub-record that has no top-level page among the groups placed so far is skipped and
        // gets no page.
        if (!parent) {
            qWarning() << "ProfilesView: no parent profile for" << record->name;
            continue;
        }
        if (!page) {
            page = new Profile(record->name, record->index, record->subIndex, parent, this);
            attachProfile(page);
        }
        placePage(page);
        page->hide();
        // build and syncWithProfiles call pointAtGlobal first. So m_active and m_default stay on
        // the global page unless a record matches, and among default-flagged records the last one
        // listed wins.
        if (record == current)
            shown = page;
        if (record == active)
            m_active = page;
        if (record->isDefault)
            m_default = page;
    }
    for (Profile *page : qAsConst(kept))
        deletePage(page, false);
    // setCurrent also re-applies m_active through setActive with send true.
    setCurrent(shown);
    updateActiveProfilesList();
}

void ProfilesView::createProfile(const QString &name, const QString &parentName)
{
    Profile *page = nullptr;
    if (parentName.isEmpty()) {
        // A new top-level page takes the next group position as its index: with three groups it
        // becomes (3, 255).
        page = new Profile(name, m_tree.size(), noIndex, m_global, this);
        m_tree.append({page});
    } else {
        auto group = std::find_if(m_tree.begin(), m_tree.end(),
                                  [&parentName](const QList<Profile *> &g) { return g.first()->name() == parentName; });
        if (group == m_tree.end()) {
            qWarning() << "ProfilesView: cant create profile!";
            return;
        }
        const int index = int(group - m_tree.begin());
        // The sub-index is the number of existing sub-pages. A group holding a top-level page and
        // two sub-pages gives sub-index 2.
        page = new Profile(name, index, group->size() - 1, group->first(), this);
        group->append(page);
    }
    attachProfile(page);
    // During a file load, pages are only collected. The last one created becomes current in
    // endFileLoad, and the list update waits until then.
    if (m_fileLoad && !m_duplicatePending) {
        // Hidden, as making the next page current would leave it.
        page->hide();
        m_madeNotCurrent = page;
        m_listChanged = true;
        return;
    }
    if (m_duplicatePending) {
        // makeCurrent runs while m_current still names the page being duplicated, so copyFrom
        // reads from it. setCurrent below then moves m_current to the copy.
        page->makeCurrent();
        page->copyFrom(m_current);
        m_duplicatePending = false;
    }
    setCurrent(page);
    updateActiveProfilesList();
}

void ProfilesView::beginFileLoad()
{
    // Brackets a load. Only the last page created in between becomes current at the end, unless a
    // setCurrent in between has cleared m_madeNotCurrent.
    m_fileLoad = true;
    m_madeNotCurrent = nullptr;
    m_listChanged = false;
}

void ProfilesView::endFileLoad()
{
    m_fileLoad = false;
    if (m_madeNotCurrent)
        setCurrent(m_madeNotCurrent);
    m_madeNotCurrent = nullptr;
    if (m_listChanged)
        updateActiveProfilesList();
}

void ProfilesView::clearProfiles(bool removeData)
{
    pointAtGlobal();
    const QList<QList<Profile *>> old = m_tree;
    m_tree.clear();
    for (const QList<Profile *> &group : old) {
        // Within each group, pages are deleted in reverse order, so sub-pages go before their
        // top-level page.
        for (auto page = group.rbegin(); page != group.rend(); ++page)
            deletePage(*page, removeData);
    }
    updateActiveProfilesList();
}

void ProfilesView::clearGlobal()
{
    m_global->clearContents();
    // The current page, which need not be the global one, becomes the default.
    m_current->setDefault(true);
    m_default = m_current;
    showDefaultBox();
    updateActiveProfilesList();
}

void ProfilesView::resetGlobal()
{
    m_global->resetContents();
    m_current->setDefault(true);
    m_default = m_current;
    showDefaultBox();
    updateActiveProfilesList();
}

void ProfilesView::reloadProfiles(bool withGlobal)
{
    if (withGlobal)
        m_global->reload();
    for (Profile *page : pages())
        page->reload();
    m_current->makeCurrent();
}

void ProfilesView::reloadGlobal()
{
    m_global->reload();
    m_current->makeCurrent();
}

// ------------------------------------------------------------------ choosing

void ProfilesView::setCurrent(Profile *profile)
{
    // A null page is ignored, so callers can pass pageOf results without checking them.
    if (!profile)
        return;
    // Any explicit choice cancels the page that an ongoing file load would make current at its
    // end.
    m_madeNotCurrent = nullptr;
    profile->makeCurrent();
    // The old page is hidden only when it differs, so calling this with the current page just
    // refreshes it.
    if (m_current != profile)
        m_current->hide();
    m_current = profile;
    profile->reloadLinks();
    profile->show();
    setLabelText(ui->label_profileName, profile->name());
    showDefaultBox();
    const ProfileTree::Names names = namesOf(profile);
    emit currentProfileChanged(names.buttonName, names.shownName);
    // Each change of the current page ends by re-applying m_active with send true, which emits the
    // active profile's signals again.
    setActive(m_active, true);
}

void ProfilesView::showStoreCurrent()
{
    // The active page too, which follows the store only while a mouse is
    // there: showing a page sets it active again.
    if (Profile *active = pageOf(m_model->activeProfile()))
        m_active = active;
    // If the model's current record has no page, the current page stays and is refreshed.
    Profile *page = pageOf(m_model->currentProfile());
    setCurrent(page ? page : m_current);
}

void ProfilesView::setCurrentGlobal()
{
    setCurrent(m_global);
}

void ProfilesView::setCurrentParent(const QString &name)
{
    // The loop runs over a copy of m_tree, so it keeps its own list even if setCurrent's signals
    // lead to the tree changing. When several groups match, the last one stays current.
    const QList<QList<Profile *>> groups = m_tree;
    for (const QList<Profile *> &group : groups) {
        if (group.first()->name() == name)
            setCurrent(group.first());
    }
}

void ProfilesView::setCurrentSub(const QString &name, const QString &parentName)
{
    const QList<QList<Profile *>> groups = m_tree;
    for (const QList<Profile *> &group : groups) {
        if (group.first()->name() != parentName)
            continue;
        // Starts at 1 to skip the top-level page. Only sub-pages under a parent with the given
        // name are matched.
        for (int i = 1; i < group.size(); ++i) {
            if (group.at(i)->name() == name)
                setCurrent(group.at(i));
        }
    }
}

void ProfilesView::setActive(Profile *profile, bool send)
{
    if (!profile) {
        qWarning() << "ProfilesView: tried to set null profile as active";
        return;
    }
    m_active = profile;
    profile->makeActive(send);
    // The global page emits its own signal. Every other page sends its button name and shown name.
    if (profile == m_global) {
        emit globalProfileActivated();
    } else {
        const ProfileTree::Names names = namesOf(profile);
        emit profileActivated(names.buttonName, names.shownName);
    }
}

void ProfilesView::checkDefault(int state)
{
    // Only a check triggers this. The box is disabled while checked, and showDefaultBox blocks
    // signals when it sets the box's state.
    if (state != Qt::Checked)
        return;
    // Exactly one page ends up flagged default: either the global page or one tree page.
    m_global->setDefault(m_current == m_global);
    for (Profile *page : pages())
        page->setDefault(page == m_current);
    m_default = m_current;
    showDefaultBox();
}

void ProfilesView::showDefaultBox()
{
    const bool isDefault = m_current->isDefault();
    const QSignalBlocker blocker(ui->checkBox_setAsDefault);
    ui->checkBox_setAsDefault->setChecked(isDefault);
    ui->checkBox_setAsDefault->setEnabled(!isDefault);
}

void ProfilesView::updateActiveProfilesList()
{
    m_listChanged = false;
    const QList<ProfileData *> list = records();
    const QStringList entries = ProfileTree::activeProfilesList(m_global->name(), list);
    // m_activeNames drops the auto-switching entry, so its index 0 holds the global profile's
    // name.
    m_activeNames = entries.mid(1);
    // The selected entry is 0 under automatic switching; otherwise it is m_active's position. The
    // global record is not in records(), so the global page gets 1.
    emit activeProfilesChanged(
        entries, ProfileTree::activeEntry(list, m_active->data(), SimpleModel::instance()->autoSwitching()));
}

void ProfilesView::onProfileNameChanged()
{
    updateActiveProfilesList();
}

void ProfilesView::onAutoSwitchingChanged()
{
    updateActiveProfilesList();
}

ProfilesView::Found ProfilesView::findProfile(int index, int subIndex) const
{
    const ProfileTree::Found found = ProfileTree::findProfile(m_global->data(), records(), index, subIndex);
    if (index == noIndex && subIndex == noIndex)
        return {found.position, m_global};
    // The page is taken by position from pages(), which has the same order as records(). Position
    // 5 maps to pages()[3].
    return {found.position, found.profile ? pages().value(found.position - 2) : nullptr};
}

int ProfilesView::profilePosition(int index, int subIndex) const
{
    return findProfile(index, subIndex).position;
}

void ProfilesView::defaultProfileIndex(int *index, int *subIndex) const
{
    m_default->indexPair(index, subIndex);
}

int ProfilesView::setActiveByIndex(int index, int subIndex, bool send)
{
    // The position is returned even when no page matched. In that case setActive warns and leaves
    // m_active as it was.
    const Found found = findProfile(index, subIndex);
    setActive(found.page, send);
    return found.position;
}

void ProfilesView::activateListEntry(int entry)
{
    // Entry 0 turns automatic switching on and activates nothing. Any other entry turns it off and
    // activates its page; entry 1 activates the global page.
    SimpleModel::instance()->setAutoSwitching(entry == 0);
    if (ProfileData *record = ProfileTree::listEntryProfile(m_global->data(), records(), entry))
        setActive(pageOf(record), true);
}

void ProfilesView::setInitialDefault(int index, int subIndex)
{
    // The order matters. The pair's page becomes active, the list is sent with it selected, the
    // active page is made current, and then checkDefault makes that page the only default.
    setActive(findProfile(index, subIndex).page, true);
    updateActiveProfilesList();
    setCurrent(m_active);
    checkDefault(Qt::Checked);
}

// ------------------------------------------------------------------ switching

void ProfilesView::foregroundChange(const QString &appId)
{
    if (!SimpleModel::instance()->autoSwitching())
        return;
    // foregroundProfile expects the global profile first in this list.
    ProfileData *record = ProfileTree::foregroundProfile(SimpleModel::instance()->profiles(), appId, *m_model);
    if (!record)
        return; // no match and no default profile
    // A record without a page gives a null page. setActive refuses it with a warning, and
    // autoSwitched is still emitted.
    Profile *page = pageOf(record);
    qDebug().noquote() << "Switching to" << (page ? page->name() : QString());
    setActive(page, true);
    emit autoSwitched();
}

void ProfilesView::profileChange(const QString &targetProfileName)
{
    if (targetProfileName.isEmpty())
        return;
    // RequestedProfile resolves the name against the model. A name whose record has no page ends
    // here without a switch.
    Profile *page = pageOf(RequestedProfile::find(*SimpleModel::instance(), targetProfileName));
    if (!page) {
        qDebug().noquote() << "R7API:" << targetProfileName << "not found.";
        return;
    }
    qDebug().noquote() << "R7API: Switching to" << targetProfileName << "profile.";
    setActive(page, true);
    emit autoSwitched();
}

void ProfilesView::checkNewAppLink(const QString &appId, const QString &appName)
{
    const QList<ProfileData *> others =
        ProfileTree::othersLinking(SimpleModel::instance()->profiles(), m_current->data(), appId);
    // The question is asked only when exactly one other profile links the program. With none or
    // several, the link is added without asking.
    if (others.size() == 1) {
        // QPointer guards both records through the modal loop, so a record deleted meanwhile reads
        // as null.
        const QPointer<ProfileData> record = m_current->data();
        const QPointer<ProfileData> holder = others.first();
        ModalDialog<CustomMessageBox> box(
            this,
            tr("Application %1 is already linked to Profile %2.\nDo you want to link it to Profile %3 instead?")
                .arg(DisplayText::forRichText(appName), DisplayText::forRichText(others.first()->name),
                     DisplayText::forRichText(m_current->name())),
            tr("Yes, replace the link"), tr("No, link both"), tr("Cancel"));
        box->setTextAlignment(Qt::AlignHCenter);
        const int answer = box.exec();
        // The tree may have been built again while the question was open:
        // the profile asked about is linked, or none when it went.
        if (answer == 0 || box.gone() || !record || m_current->data() != record)
            return;
        if (answer == 2) {
            if (Profile *page = pageOf(holder))
                page->unlinkApp(appId);
        }
    }
    m_current->linkApp(appId, appName);

    QWidget *dialog = QApplication::activeModalWidget();
    // The offer to enable automatic switching is made at most once per modal dialog. Further links
    // made while the same dialog is open are not asked about again.
    if (SimpleModel::instance()->autoSwitching() || (dialog && m_offeredDuring == dialog))
        return;
    m_offeredDuring = dialog;
    ModalDialog<CustomMessageBox> box(
        this,
        tr("To switch profiles automatically, automatic profile\nswitching must be enabled.\n\nThe "
           "\"Auto Profile Switching\" function can be enabled\nor disabled at any time from the \"Active Profile\"\n"
           "menu.\n\nWould you like to enable it now?\n"),
        tr("Yes"), tr("No"), QString());
    box->setTextAlignment(Qt::AlignHCenter);
    // Answer 2 asks for the auto-switching entry through activeProfileChange.
    if (box.exec() == 2 && !box.gone())
        emit activeProfileChange(ProfileTree::autoSwitchingEntry(), false);
}

void ProfilesView::renumberProfiles(ProfileRenumbering deleted)
{
    // Records are collected from m_tree as it is now. After a group has been removed, later groups
    // therefore shift down one position, and ProfileTree::renumber records each move.
    QList<QList<ProfileData *>> groups;
    for (const QList<Profile *> &group : qAsConst(m_tree)) {
        QList<ProfileData *> records;
        for (const Profile *page : group)
            records << page->data();
        groups << records;
    }
    ProfileTree::renumber(groups, deleted);
    // The model gets every recorded move before each page redraws its rows.
    deleted.apply(m_model);
    m_global->refreshRows();
    for (Profile *page : pages())
        page->refreshRows();
}

// ------------------------------------------------------------------ header

void ProfilesView::setLabelText(QLabel *label, const QString &text)
{
    TreeHeaderItem::fitLabel(label, text, m_metrics);
}

void ProfilesView::setPageName(const QString &text, bool defaultBoxShown)
{
    setLabelText(ui->label_tree_1, text);
    // Only the settings view shows the default box.
    ui->checkBox_setAsDefault->setVisible(defaultBoxShown);
}

void ProfilesView::showAllMappings()
{
    setPageName(tr("All Mappings"), false);
    m_current->showAllMappings();
}

void ProfilesView::showButtonMappings(int buttonId)
{
    const QString name = ButtonIds::name(buttonId, true);
    setPageName(name + QLatin1Char(' ') + tr("Mappings"), false);
    m_current->showButton(buttonId, name);
}

void ProfilesView::showSettings()
{
    setPageName(tr("Settings"), true);
    m_current->showSettings();
}

void ProfilesView::showTiltForwardBack()
{
    setPageName(tr("Tilt forward / back"), false);
    m_current->showTiltForwardBack();
}

void ProfilesView::showTiltLeftRight()
{
    setPageName(tr("Tilt left / right"), false);
    m_current->showTiltLeftRight();
}

void ProfilesView::showHeaderTree(const QStringList &list)
{
    clearHeaderTree();
    // Each call replaces the breadcrumbs. Items are inserted from the front of the layout in list
    // order, so they come before any widgets the layout already holds.
    for (int i = 0; i < list.size(); ++i) {
        auto *item = new TreeHeaderItem(list.at(i));
        ui->horizontalLayout_headersTree->insertWidget(i, item);
        m_breadcrumbs.append(item);
    }
}

void ProfilesView::clearHeaderTree()
{
    qDeleteAll(m_breadcrumbs);
    m_breadcrumbs.clear();
}

void ProfilesView::backToCurrentView()
{
    clearHeaderTree();
    emit pageUpdate();
}

void ProfilesView::refreshCurrentPages()
{
    m_current->redrawPages();
    emitLogoColor();
}

void ProfilesView::emitLogoColor()
{
    QColor colour(Qt::black);
    bool cycling = false;
    // The active page's backlight is used when it has one, and otherwise its parent's. If both
    // fail, the logo is black and not cycling.
    if (!m_active->backlight(&cycling, &colour)) {
        const Profile *parent = m_active->parentProfile();
        if (!parent || !parent->backlight(&cycling, &colour)) {
            colour = QColor(Qt::black);
            cycling = false;
        }
    }
    emit setLogoColor(cycling, colour);
}

// ------------------------------------------------------------------ context menu

ProfilesView::MenuKind ProfilesView::menuKind() const
{
    // The menu kind depends on m_current: the global page, a top-level page (its parent is the
    // global page), or a sub-page.
    if (m_current == m_global)
        return GlobalMenu;
    return m_current->parentProfile() == m_global ? TopLevelMenu : SubProfileMenu;
}

MenuList *ProfilesView::profileMenu()
{
    const MenuKind kind = menuKind();
    // Menus are built when first needed, one per kind, and then reused. They have no parent, and
    // the destructor deletes them.
    if (!m_menus[kind]) {
        QStringList rows{tr("Set as active profile on mouse"), tr("Link Applications to this Profile")};
        if (kind != SubProfileMenu)
            rows << tr("Add Sub-Profile");
        if (kind != GlobalMenu)
            rows << tr("Rename") << tr("Duplicate") << tr("Delete");
        auto *menu = new MenuList(rows, nullptr);
        menu->setObjectName(QStringLiteral("profileMenu%1").arg(int(kind)));
        menu->setPopupWidth(menuWidth);
        connect(menu, &MenuList::itemSelected, this, &ProfilesView::menuHandler);
        m_menus[kind] = menu;
    }
    return m_menus[kind];
}

void ProfilesView::showMenu()
{
    const QPushButton *button = ui->pushButton_profileMenu;
    profileMenu()->showAt(button->mapToGlobal(button->pos()) + QPoint(0, button->height() + 4));
}

void ProfilesView::menuHandler(int item)
{
    // Each row of the table lists one menu kind's actions in the order that kind's rows are built.
    // Entries beyond a kind's row count are never read, because of the rows check below.
    static const MenuAction actions[MenuKinds][6] = {
        {SetActive, LinkApps, AddSub, AddSub, AddSub, AddSub},
        {SetActive, LinkApps, AddSub, Rename, Duplicate, Delete},
        {SetActive, LinkApps, Rename, Duplicate, Delete, Delete},
    };
    static const int rows[MenuKinds] = {3, 6, 5};
    int kind = 0;
    // The kind comes from the menu that sent the signal. The table row therefore matches the menu
    // that was clicked, even if m_current has since changed kind.
    while (kind < MenuKinds && m_menus[kind] != sender())
        ++kind;
    if (kind == MenuKinds || item < 0 || item >= rows[kind])
        return;
    Profile *page = m_current;
    switch (actions[kind][item]) {
    case SetActive:
        // Setting the active profile goes out as a list position; the first tree page is 2.
        emit activeEntryChange(profilePosition(page->data()->index, page->data()->subIndex), false);
        break;
    case LinkApps:
        page->openLinkDialog();
        showSettings();
        break;
    case AddSub:
        // From the global menu, this adds a top-level profile. From a top-level page's menu, it
        // adds a sub-profile under that page.
        if (kind == GlobalMenu)
            emit addParentProfile();
        else
            emit addSubProfile(page->name());
        break;
    case Rename:
        askName(ProfileNameRule::Rename, &ProfilesView::renamePage);
        break;
    case Duplicate:
        askName(ProfileNameRule::Add, &ProfilesView::duplicatePage);
        break;
    case Delete:
        deleteCurrent();
        break;
    }
}

QList<QStringList> ProfilesView::groupNames() const
{
    QList<QStringList> names;
    for (const QList<Profile *> &group : m_tree) {
        QStringList list;
        for (const Profile *page : group)
            list << page->name();
        names << list;
    }
    return names;
}

int ProfilesView::groupOf(const Profile *page) const
{
    for (int i = 0; i < m_tree.size(); ++i) {
        if (m_tree.at(i).contains(const_cast<Profile *>(page)))
            return i;
    }
    return -1;
}

QString ProfilesView::listText(const Profile *page) const
{
    // The global page and pages without a record are listed without an indent, just as the global
    // name is in activeProfilesList.
    if (page == m_global || !page->data())
        return page->name();
    return ProfileTree::indent(*page->data()) + page->name();
}

void ProfilesView::askName(int mode, void (ProfilesView::*handler)(Profile *, const QString &))
{
    // The QPointer lets the queued handler skip a page that was deleted while the dialog was open.
    QPointer<Profile> page = m_current;
    const bool topLevel = page->parentProfile() == m_global;
    auto *dialog = new LineDialog(mode, this);
    dialog->setObjectName(QStringLiteral("lineDialog"));
    // Queued, so the dialog's own handler has returned when the name is used.
    connect(
        dialog, &LineDialog::newName, this,
        [this, page, handler, dialog](const QString &name) {
            if (page)
                (this->*handler)(page, name);
            dialog->deleteLater();
        },
        Qt::QueuedConnection);
    // Escape rejects it; a name accepted hides it and the handler deletes it.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // The name must differ from the names ProfileListRules derives from all groups, the page's
    // level and its parent.
    dialog->showWithNames(ProfileListRules::namesToDifferFrom(groupNames(), topLevel, page->parentName()));
}

void ProfilesView::renamePage(Profile *page, const QString &name)
{
    const QString old = page->name();
    if (page->parentProfile() == m_global)
        emit renameProfile(old, name);
    else
        emit renameSubProfile(old, name, page->parentName());
    // The shared model moves the profile's folder with the name; the edit is
    // then announced as any rename is.
    SimpleModel::instance()->setProfileName(page->data(), name);
    page->makeCurrent();
    page->rename(name);
    updateActiveProfilesList();
    // setCurrent comes last, so the new name is emitted with the page's names.
    setCurrent(page);
}

void ProfilesView::duplicatePage(Profile *page, const QString &name)
{
    // createProfile reads this flag. The next page it creates copies m_current and becomes current
    // even during a file load, and the flag is then cleared.
    m_duplicatePending = true;
    emit addProfile(name, page->parentProfile() == m_global ? QString() : page->parentName());
}

void ProfilesView::deleteCurrent()
{
    Profile *page = m_current;
    const QPointer<ProfileData> record = page->data();
    bool subProfile = page->parentProfile() != m_global;
    int group = groupOf(page);
    // The global page is never deleted, and neither is a page that is in no group.
    if (page == m_global || group < 0)
        return;
    const QString question = subProfile ? tr("Are you sure you wish to delete %1?")
                                        : tr("Are you sure you wish to delete %1\nand any sub profiles?");
    ModalDialog<CustomMessageBox> box(this, question.arg(DisplayText::forRichText(page->name())), tr("Yes"), tr("No"),
                                      QString());
    box->setTextAlignment(Qt::AlignHCenter);
    // Only answer 2 goes on to delete.
    if (box.exec() != 2 || box.gone())
        return;
    // The tree may have been built again while the question was open: the
    // profile asked about is deleted through its page of now, if it is there.
    page = pageOf(record);
    group = page ? groupOf(page) : -1;
    if (!record || group < 0)
        return;
    subProfile = page->parentProfile() != m_global;

    // Deleting a top-level page takes its whole group. A sub-page is deleted alone.
    const QList<Profile *> going = subProfile ? QList<Profile *>{page} : m_tree.at(group);
    if (going.contains(m_default)) {
        // When the default page is being deleted, ProfileListRules picks the group whose top-level
        // page takes over. -1 means the global page.
        const int to = ProfileListRules::defaultGroupAfterDeletion(m_tree.size(), group, subProfile);
        m_default = to < 0 ? m_global : m_tree.at(to).first();
        m_default->setDefault(true);
    }
    QString text;
    // With automatic switching off, the new active page's list text is kept and sent once the tree
    // is final. Otherwise autoSwitched is emitted at the end instead.
    if (going.contains(m_active)) {
        if (!SimpleModel::instance()->autoSwitching())
            text = listText(m_default);
        setActive(m_default, true);
    }
    // Current moves to the active page before the pages are freed, so that the page being deleted
    // stops being current first.
    setCurrent(m_active);
    emit deleteCurrentProfile(page->name(), subProfile ? page->parentName() : QString());

    // The shared model removes the records with each one's folder that no
    // other profile uses, and renumbers the later records.
    SimpleModel::instance()->deleteProfile(page->data());
    // m_tree is updated before renumberProfiles runs, so the remaining groups get their new
    // positions. Deleting group 1 of 3 moves group 2 to index 1.
    if (subProfile)
        m_tree[group].removeOne(page);
    else
        m_tree.removeAt(group);
    // Within the group, sub-pages are deleted before their top-level page, as in clearProfiles.
    for (auto it = going.rbegin(); it != going.rend(); ++it)
        deletePage(*it, false);
    renumberProfiles();
    updateActiveProfilesList();
    if (!text.isEmpty())
        emit activeProfileChange(text, true);
    else
        emit autoSwitched();
}

/*
 * Tests the PackageCreator singleton store: how it orders profiles, keeps the global profile
 * apart, answers tree queries, falls back when profiles are removed, repairs and routes settings
 * records, copies own settings, matches linked apps, copies inherited mappings on write, and aims
 * the output editor at lists. Every test works on the one shared instance, which init resets
 * before each test. Most tests add a global profile (255, 255), then other profiles, and clear
 * loading so that edits are announced. A QSignalSpy on updateMemoryUsed counts those
 * announcements. The helpers build button mappings with a single keyboard output, and DPI records.
 */
#include "InputMapAction_Button.h"
#include "InputMapAction_Scroll.h"
#include "OutputAction_Keyboard.h"
#include "OutputAction_Tracking.h"
#include "PackageCreator.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Pair = QPair<int, int>;

// Reduces profiles to their (index, subIndex) pairs so that order can be compared. For example,
// Work (0,255) followed by Sub (0,0) gives {(0,255),(0,0)}.
QList<Pair> pairs(const QList<ProfileData *> &profiles)
{
    QList<Pair> list;
    for (const ProfileData *p : profiles)
        list.append({p->index, p->subIndex});
    return list;
}

// The keyboard output's usage is 4 + id, so mappings with different ids carry different outputs;
// id 2 gives usage 6. The name defaults to empty.
InputMapPtr button(int id, const QString &name = QString())
{
    auto mapping = std::make_shared<InputMapAction_Button>();
    mapping->buttonId = id;
    mapping->name = name;
    auto key = std::make_shared<OutputAction_Keyboard>(30);
    key->keyUsage = quint8(4 + id);
    mapping->activationOutputs = {key};
    return mapping;
}


// Fills the four fields that the repair rules of setSettingsRecord look at.
DpiConfigureRecord dpiRecord(int levels, int current, int separate, QVector<quint16> values)
{
    DpiConfigureRecord record;
    record.levelCount = quint8(levels);
    record.currentLevel = quint8(current);
    record.separateXY = separate;
    record.dpiValues = values;
    return record;
}

} // namespace

// Registering the type lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(DpiConfigureRecord)

class TestPackageCreator : public QObject
{
    Q_OBJECT

private:
    // All tests share the same singleton, so anything one test leaves in it would reach the next
    // without the reset in init.
    PackageCreator *store = PackageCreator::instance();

    // A global profile and a top-level profile 0, current, with loading off.
    ProfileData *globalAndOneProfile()
    {
        store->addProfile(255, 255, "Global");
        ProfileData *profile = store->addProfile(0, 255, "Work");
        // The store is still loading after reset, and nothing is announced while loading, so this
        // is cleared for tests that count signals.
        store->loading = false;
        return profile;
    }

private slots:
    // reset empties the profiles and sets loading again, as startsEmptyAndLoading checks.
    void init() { store->reset(); }
    void cleanupTestCase() { store->reset(); }

    void startsEmptyAndLoading()
    {
        QCOMPARE(PackageCreator::instance(), store);
        QVERIFY(store->loading);
        QVERIFY(store->editingActivation());
        QVERIFY(!store->globalProfile() && !store->currentProfile() && !store->activeProfile());
        QVERIFY(store->profiles().isEmpty());
        QVERIFY(!store->autoSwitching());
        int index = 0, sub = 0;
        store->activeProfileIndex(&index, &sub);
        // With no active profile, the reported index is (255, 255), the same pair the global
        // profile has.
        QCOMPARE(Pair(index, sub), Pair(255, 255));
    }

    void addingProfilesKeepsTheListSorted_data()
    {
        QTest::addColumn<QList<Pair>>("added");
        QTest::addColumn<QList<Pair>>("sorted");
        // Within one index, the top-level profile (sub-index 255) comes first and its sub-profiles
        // follow by sub-index; the groups are ordered by index.
        QTest::newRow("example") << QList<Pair>{{1, 255}, {0, 255}, {0, 0}, {0, 1}}
                                 << QList<Pair>{{0, 255}, {0, 0}, {0, 1}, {1, 255}};
        // Sub-indexes with gaps, added out of order: the position rule of
        // "sub-index + 1 in the group" would misplace them.
        QTest::newRow("gaps") << QList<Pair>{{0, 255}, {0, 5}, {0, 2}, {1, 255}, {1, 7}, {0, 0}, {1, 3}}
                              << QList<Pair>{{0, 255}, {0, 0}, {0, 2}, {0, 5}, {1, 255}, {1, 3}, {1, 7}};
        // Sub-profiles added before their top-level profile still end up after it.
        QTest::newRow("sub-profiles first") << QList<Pair>{{2, 1}, {2, 0}, {2, 255}}
                                            << QList<Pair>{{2, 255}, {2, 0}, {2, 1}};
    }

    void addingProfilesKeepsTheListSorted()
    {
        QFETCH(QList<Pair>, added);
        QFETCH(QList<Pair>, sorted);
        for (const Pair &pair : added) {
            ProfileData *profile = store->addProfile(pair.first, pair.second, "p");
            // Each profile added becomes the current one.
            QCOMPARE(store->currentProfile(), profile);
        }
        QCOMPARE(pairs(store->profiles()), sorted);
        // No (255, 255) profile was added here, so there is no global profile.
        QVERIFY(!store->globalProfile());
    }

    void globalProfileStaysOutOfTheList()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        QCOMPARE(store->globalProfile(), global);
        QCOMPARE(store->currentProfile(), global);
        QVERIFY(store->profiles().isEmpty());
        // With the list empty, lastTopLevelProfile falls back to the global profile, and the
        // global profile has no parent.
        QCOMPARE(store->lastTopLevelProfile(), global);
        QVERIFY(!store->parentProfile(global));
    }

    void profileTreeQueries()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        ProfileData *zero = store->addProfile(0, 255, "Zero");
        ProfileData *zeroSub0 = store->addProfile(0, 0, "Zero a");
        ProfileData *zeroSub1 = store->addProfile(0, 1, "Zero b");
        ProfileData *one = store->addProfile(1, 255, "One");
        // No top-level profile (4, 255) exists, so this sub-profile has no parent.
        ProfileData *orphan = store->addProfile(4, 0, "Orphan");
        // A top-level profile's parent is the global profile.
        QCOMPARE(store->parentProfile(zero), global);
        QCOMPARE(store->parentProfile(zeroSub1), zero);
        QVERIFY(!store->parentProfile(orphan));
        QCOMPARE(store->subProfiles(zero), (QList<ProfileData *>{zeroSub0, zeroSub1}));
        // Asked about a sub-profile, subProfiles returns its group, including the sub-profile
        // itself.
        QCOMPARE(store->subProfiles(zeroSub0), (QList<ProfileData *>{zeroSub0, zeroSub1}));
        QCOMPARE(store->lastSubProfile(zero), zeroSub1);
        QVERIFY(!store->lastSubProfile(one));
        // The orphan (4,0) sorts after One (1,255), yet One is returned, because only sub-index
        // 255 entries count as top-level here.
        QCOMPARE(store->lastTopLevelProfile(), one);
    }

    void removingTheCurrentOrActiveProfileFallsBackToGlobal()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        ProfileData *work = store->addProfile(0, 255, "Work");
        ProfileData *game = store->addProfile(1, 255, "Game");
        store->setCurrentProfile(work);
        store->setActiveProfile(game);
        store->loading = false;
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);

        store->removeProfile(work);
        QCOMPARE(store->currentProfile(), global);
        // Removing the current profile does not move the active one.
        QCOMPARE(store->activeProfile(), game);
        store->removeProfile(game);
        QCOMPARE(store->activeProfile(), global);
        QVERIFY(store->profiles().isEmpty());
        // One announcement per removal.
        QCOMPARE(changed.count(), 2);
        int index = 0, sub = 0;
        store->activeProfileIndex(&index, &sub);
        QCOMPARE(Pair(index, sub), Pair(255, 255));
    }

    void replacingTheGlobalProfileMovesPointersToTheNewOne()
    {
        ProfileData *old = store->addProfile(255, 255, "Global");
        store->setActiveProfile(old);
        // A second (255, 255) replaces the global profile, and the current and active pointers
        // that held the old one move to the replacement.
        ProfileData *replacement = store->addProfile(255, 255, "Global");
        QCOMPARE(store->globalProfile(), replacement);
        QCOMPARE(store->activeProfile(), replacement);
        QCOMPARE(store->currentProfile(), replacement);
    }

    void strayProfilesAreNotAccepted()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        // A local object the store never added, used to check that the store refuses it.
        ProfileData stray(3, 255, "Stray");
        // ignoreMessage fails the test if this exact warning is not emitted, so the text is part
        // of what is checked.
        QTest::ignoreMessage(QtWarningMsg, "PackageCreator: setCurrentProfile - unknown profile");
        store->setCurrentProfile(&stray);
        QCOMPARE(store->currentProfile(), global);
        QTest::ignoreMessage(QtWarningMsg, "PackageCreator: removeProfile - not a profile of the list");
        // The global profile is kept outside the list, so removeProfile refuses it and it stays.
        store->removeProfile(global);
        QCOMPARE(store->globalProfile(), global);
    }

    void dpiRecordsAreRepairedWhenInconsistent_data()
    {
        QTest::addColumn<DpiConfigureRecord>("given");
        QTest::addColumn<DpiConfigureRecord>("stored");
        // Every inconsistent record below is replaced by this one: one level at 1500, level 0, X
        // and Y not separate.
        const DpiConfigureRecord single = dpiRecord(1, 0, 0, {1500});
        // currentLevel must be below levelCount; 2 is not below 2.
        QTest::newRow("level out of range") << dpiRecord(2, 2, 0, {800, 1600}) << single;
        // Three levels need three values; only two are given.
        QTest::newRow("too few values") << dpiRecord(3, 0, 0, {800, 1600}) << single;
        // Separate X and Y need two values per level, 2 × 2 = 4; only two are given.
        QTest::newRow("separate needs two per level") << dpiRecord(2, 0, 1, {800, 1600}) << single;
        QTest::newRow("no levels") << dpiRecord(0, 0, 0, {}) << single;
        // Four values, X then Y for each of the two levels, with level 1 below 2: kept as given.
        QTest::newRow("separate, consistent") << dpiRecord(2, 1, 1, {800, 400, 1600, 800})
                                              << dpiRecord(2, 1, 1, {800, 400, 1600, 800});
        QTest::newRow("consistent") << dpiRecord(3, 2, 0, {400, 800, 1600}) << dpiRecord(3, 2, 0, {400, 800, 1600});
    }

    void dpiRecordsAreRepairedWhenInconsistent()
    {
        QFETCH(DpiConfigureRecord, given);
        QFETCH(DpiConfigureRecord, stored);
        ProfileData *profile = globalAndOneProfile();
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);
        store->setSettingsRecord(given);
        // On failure, the message shows the level count that was stored.
        QVERIFY2(profile->dpiRecord.equals(stored), qPrintable(QString::number(profile->dpiRecord.levelCount)));
        // The record is announced once, whether it was repaired or not.
        QCOMPARE(changed.count(), 1);
    }

    void settingsRecordsGoToTheRecordOfTheirTag()
    {
        ProfileData *profile = globalAndOneProfile();
        LiftOffSelectRecord liftOff;
        liftOff.liftOffLevel = 2;
        store->setSettingsRecord(liftOff);
        OledSetRecord oled;
        oled.oledMode = 1;
        oled.message = "abc";
        store->setSettingsRecord(oled);
        QCOMPARE(profile->liftOffRecord.liftOffLevel, 2);
        QCOMPARE(profile->oledRecord.message, QByteArray("abc"));
        // Records go to the current profile; the global profile keeps the lift-off level 3 it was
        // created with.
        QCOMPARE(store->globalProfile()->liftOffRecord.liftOffLevel, 3);

        // A record whose tag names no settings record changes nothing.
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);
        LiftOffSelectRecord strange;
        // The record's tag, not its C++ type, decides where it goes, so a lift-off record with
        // this tag is dropped.
        strange.tag = 96;
        strange.liftOffLevel = 1;
        store->setSettingsRecord(strange);
        QCOMPARE(profile->liftOffRecord.liftOffLevel, 2);
        QCOMPARE(changed.count(), 0);
    }

    void nothingIsAnnouncedWhileLoading()
    {
        store->addProfile(255, 255, "Global");
        QVERIFY(store->loading);
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);
        // While loading, each of these edits is still applied; only the announcement is held back.
        store->setInputMaps({button(0)});
        store->setSettingsRecord(ReportIntervalRecord());
        store->setOwnSettings(true, false);
        store->renameCurrentProfile("Renamed");
        store->setLinkedApps({"/a"}, {"A"});
        store->setProfileOutputs({});
        QCOMPARE(store->currentInputMaps().size(), 1);
        QCOMPARE(store->currentProfile()->name, QString("Renamed"));
        QCOMPARE(changed.count(), 0);

        store->loading = false;
        store->setInputMaps({});
        store->renameCurrentProfile("Again");
        store->setLinkedApps({}, {});
        // Once loading is off, each of the three edits is announced once.
        QCOMPARE(changed.count(), 3);
    }

    void ownSettingsCopiedFromGlobalWhenTheParentInherits()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        global->setOwnSettings(true);
        global->dpiRecord = dpiRecord(2, 1, 0, {800, 1600});
        global->ledRecord.ledMode = 2;
        global->oledRecord.oledMode = 1;
        global->oledRecord.message = "hi";
        global->liftOffRecord.liftOffLevel = 2;
        auto dpiStep = std::make_shared<OutputAction_Tracking>(92);
        global->profileOutputs = {dpiStep};
        // The parent does not own its settings, so the sub-profile takes them from the global
        // profile.
        store->addProfile(0, 255, "Parent");
        ProfileData *sub = store->addProfile(0, 0, "Sub");
        store->loading = false;
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);

        // Acts on the current profile, which is Sub because it was added last.
        store->setOwnSettings(true, true);
        QVERIFY(sub->hasOwnSettings());
        QVERIFY(sub->dpiRecord.equals(global->dpiRecord));
        QVERIFY(sub->ledRecord.equals(global->ledRecord));
        QVERIFY(sub->oledRecord.equals(global->oledRecord));
        // The lift-off level is not copied: Sub keeps the 3 it was created with while the global
        // profile has 2.
        QCOMPARE(sub->liftOffRecord.liftOffLevel, 3);
        QCOMPARE(sub->profileOutputs.size(), 1);
        // The outputs are cloned rather than shared, so editing Sub's outputs leaves the global
        // profile's outputs untouched.
        QVERIFY(sub->profileOutputs[0] != dpiStep);
        QCOMPARE(changed.count(), 1);
    }

    void ownSettingsCopiedFromAParentThatOwnsThem()
    {
        store->addProfile(255, 255, "Global")->setOwnSettings(true);
        ProfileData *parent = store->addProfile(0, 255, "Parent");
        parent->setOwnSettings(true);
        // Only the parent gets 99, so Sub reading 99 shows the copy came from the parent and not
        // from the global profile.
        parent->ledRecord.colour1[1] = 99;
        ProfileData *sub = store->addProfile(0, 0, "Sub");
        store->setOwnSettings(true, true);
        QCOMPARE(sub->ledRecord.colour1[1], quint8(99));

        // Turning own settings off also empties the profile outputs.
        store->setOwnSettings(false, true);
        QVERIFY(!sub->hasOwnSettings());
        QVERIFY(sub->profileOutputs.isEmpty());
    }

    void linkedAppsAndLastSelected()
    {
        store->addProfile(255, 255, "Global");
        store->addProfile(0, 255, "Work");
        // Paths and display names are parallel lists, matched by position.
        store->setLinkedApps({"/usr/bin/editor", "/opt/Game/game.bin"}, {"Editor", "Game"});
        QStringList paths, names;
        store->linkedApps(&paths, &names);
        QCOMPARE(names, (QStringList{"Editor", "Game"}));
        // A link names a program by its file name, letter case aside, as the
        // switching matches it; not by a part of its name.
        QVERIFY(store->profileHasLinkedApp("game.bin", 0, 255));
        // Letter case is ignored.
        QVERIFY(store->profileHasLinkedApp("GAME.BIN", 0, 255));
        // A mere suffix of the file name does not match.
        QVERIFY(!store->profileHasLinkedApp("me.bin", 0, 255));
        // The display name does not match either.
        QVERIFY(!store->profileHasLinkedApp("Game", 0, 255));
        // Only profile (0, 255) has links.
        QVERIFY(!store->profileHasLinkedApp("game.bin", 1, 255));

        // The fields are path, profile index and value.
        LastSelectedEntry entry{"/opt/Game/game.bin", 0, 1};
        store->lastSelected(entry);
        QCOMPARE(store->lastSelectedList().size(), 1);
        LastSelectedEntry asked{"/opt/Game/game.bin", 7, 7};
        // lastSelected looks the entry up by path and overwrites the asked index and value, here
        // 7,7 with the stored 0,1.
        store->lastSelected(asked);
        QCOMPARE(Pair(asked.profileIndex, asked.value), Pair(0, 1));
        // Returns false when the stored entry already holds these values.
        QVERIFY(!store->updateLastSelected(entry));
        QVERIFY(store->updateLastSelected({"/opt/Game/game.bin", 0, 2}));
        QCOMPARE(store->lastSelectedList().at(0).value, 2);
        // An unknown path is neither updated nor added.
        QVERIFY(!store->updateLastSelected({"/unknown", 0, 2}));
        QCOMPARE(store->lastSelectedList().size(), 1);
    }

    void autoSwitchingIsAnnouncedToTheDetector()
    {
        QSignalSpy switching(store, &PackageCreator::autoSwitchingChanged);
        store->setAutoSwitching(true);
        QVERIFY(store->autoSwitching());
        store->setAutoSwitching(false);
        QVERIFY(!store->autoSwitching());
        QCOMPARE(switching.count(), 2);
        // Each signal carries the new switching state.
        QCOMPARE(switching.at(0).at(0).toBool(), true);
        QCOMPARE(switching.at(1).at(0).toBool(), false);
    }

    void copyOnWriteOfAnInheritedGrandchild()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        // Tree: root → first, second; second → other, grandchild. The grandchild sits at
        // root.children[1].children[1].
        InputMapPtr root = button(0, "root");
        root->addChild(button(1, "first"));
        InputMapPtr second = root->addChild(button(2, "second"));
        second->addChild(button(3, "other"));
        InputMapPtr grandchild = second->addChild(button(4, "grandchild"));
        global->inputMaps = {root};
        // Work already has one mapping, so the copied tree is appended after it, at index 1.
        ProfileData *work = store->addProfile(0, 255, "Work");
        work->inputMaps = {button(9)};
        store->loading = false;
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);

        // The grandchild lives in the global profile's tree, not in the current profile's, so it
        // is not found.
        QVERIFY(!store->containsInputMap(grandchild.get()));
        // Copies the path from the inherited root down to the mapping into the current profile,
        // and returns the copy of the mapping itself.
        InputMapPtr copy = store->copyIntoCurrentProfile(grandchild.get());
        QVERIFY(copy && copy != grandchild);
        QCOMPARE(copy->name, QString("grandchild"));
        QCOMPARE(work->inputMaps.size(), 2);
        QCOMPARE(work->inputMaps.at(1)->name, QString("root"));
        // The copied grandchild's parent is at children index 1, the same place as in the source,
        // so the sibling before it is copied along too.
        QCOMPARE(copy->parent, work->inputMaps.at(1)->children.at(1).get());
        QVERIFY(store->containsInputMap(copy.get()));
        // The second argument limits the search to the tree below that mapping.
        QVERIFY(store->containsInputMap(copy.get(), work->inputMaps.at(1).get()));
        QVERIFY(!store->containsInputMap(copy.get(), work->inputMaps.at(0).get()));
        QVERIFY(!store->containsInputMap(grandchild.get()));
        // With loading off, the copy on write still announces nothing.
        QCOMPARE(changed.count(), 0);

        // The inherited tree is untouched.
        QCOMPARE(global->inputMaps, InputMapList{root});
        QCOMPARE(second->children.at(1), grandchild);
        QCOMPARE(grandchild->parent, second.get());
    }

    void copyOnWriteFindsAMappingFourLevelsDeep()
    {
        ProfileData *global = store->addProfile(255, 255, "Global");
        InputMapPtr root = button(0, "root");
        root->addChild(button(1, "a"));
        InputMapPtr level1 = root->addChild(button(2, "level1"));
        level1->addChild(button(3, "b"));
        level1->addChild(button(4, "c"));
        InputMapPtr level2 = level1->addChild(button(5, "level2"));
        InputMapPtr level3 = level2->addChild(button(6, "level3"));
        level2->addChild(button(7, "d"));
        // The inherited root is the second global mapping, yet its copy becomes Work's first
        // mapping, since Work has none of its own.
        global->inputMaps = {button(8, "first"), root};
        store->addProfile(0, 255, "Work");

        InputMapPtr copy = store->copyIntoCurrentProfile(level3.get());
        QVERIFY(copy);
        QCOMPARE(copy->name, QString("level3"));
        QVERIFY(copy != level3);
        QVERIFY(store->containsInputMap(copy.get()));
        QCOMPARE(copy->parent->name, QString("level2"));
        QCOMPARE(copy->parent->parent->name, QString("level1"));
        QCOMPARE(copy->parent->parent->parent, store->currentInputMaps().at(0).get());

        // Changing the copy leaves the original alone, which shows the tree was copied deeply
        // rather than shared.
        static_cast<InputMapAction_Button &>(*copy).buttonId = 12;
        QCOMPARE(static_cast<InputMapAction_Button &>(*level3).buttonId, 6);
        QCOMPARE(global->inputMaps.size(), 2);
        QCOMPARE(level2->children.at(0), level3);
    }

    void editorTargetsTheGivenLists()
    {
        ProfileData *work = globalAndOneProfile();
        InputMapPtr mapping = button(1, "old");
        work->inputMaps = {mapping};
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);

        // Editing a release list switches the editor out of activation mode.
        store->editDeactivationOutputs(&mapping->deactivationOutputs, mapping.get());
        QVERIFY(!store->editingActivation());
        store->editActivationOutputs(&mapping->activationOutputs, mapping.get());
        QVERIFY(store->editingActivation());
        // The list is the mapping's own press list, so its name is offered for editing.
        QCOMPARE(store->editedMappingName(), QString("old"));
        QCOMPARE(store->editedActivationOutputs(), mapping->activationOutputs);

        auto wait = std::make_shared<OutputAction_Tracking>(92);
        // true writes the press list and renames the mapping.
        store->setEditedOutputs({wait}, true, "new");
        QCOMPARE(mapping->activationOutputs, OutputList{wait});
        QCOMPARE(mapping->name, QString("new"));
        // false writes the release list and leaves the name as it is; "ignored" is never applied.
        store->setEditedOutputs({wait, wait->clone()}, false, "ignored");
        QCOMPARE(mapping->deactivationOutputs.size(), 2);
        QCOMPARE(mapping->name, QString("new"));
        store->setEditedMappingName("renamed");
        QCOMPARE(mapping->name, QString("renamed"));
        // Two list writes and one rename.
        QCOMPARE(changed.count(), 3);

        // A list that is not the mapping's own press list: no renaming.
        OutputList loose;
        // Editing a list that is not the mapping's own press list offers no name and makes renames
        // do nothing.
        store->editActivationOutputs(&loose, mapping.get());
        QVERIFY(store->editedMappingName().isEmpty());
        store->setEditedMappingName("not applied");
        QCOMPARE(mapping->name, QString("renamed"));
    }

    void editorForgetsTheListsOfADestroyedMapping()
    {
        globalAndOneProfile();
        InputMapPtr mapping = button(1, "gone");
        store->editActivationOutputs(&mapping->activationOutputs, mapping.get());
        store->editDeactivationOutputs(&mapping->deactivationOutputs, mapping.get());
        // The test held the only reference, so this destroys the mapping while the editor still
        // targets its lists.
        mapping.reset();
        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);
        QVERIFY(store->editedActivationOutputs().isEmpty());
        QVERIFY(store->editedMappingName().isEmpty());
        store->setEditedOutputs({std::make_shared<OutputAction_Tracking>(92)}, true, "x");
        store->setEditedOutputs({}, false, QString());
        store->setEditedMappingName("x");
        // No write reached the freed lists, so nothing was announced.
        QCOMPARE(changed.count(), 0);
    }

    // The output editor also edits lists without naming their mapping: a
    // profile's outputs, or a mapping's list passed on its own. When the store
    // destroys that profile the edit ends instead of writing into freed lists.
    void editorForgetsTheListsOfADestroyedProfile_data()
    {
        // how: the way the profile is destroyed; list: which list the editor targets.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("list");
        // Each way of destroying gives two rows: the profile's outputs, and a child's release list
        // passed without its mapping.
        for (const char *how : {"removed", "global replaced", "reset"}) {
            QTest::newRow(qPrintable(QString("%1, profile outputs").arg(how))) << how << "outputs";
            QTest::newRow(qPrintable(QString("%1, release list of a child").arg(how))) << how << "child";
        }
        // Here the test keeps the mapping alive, so only the profile that held it is destroyed.
        QTest::newRow("removed, list of a mapping kept alive elsewhere") << "removed" << "kept";
    }

    void editorForgetsTheListsOfADestroyedProfile()
    {
        QFETCH(QString, how);
        QFETCH(QString, list);
        ProfileData *work = globalAndOneProfile();
        // "global replaced" destroys the global profile; the other ways destroy Work.
        ProfileData *doomed = how == "global replaced" ? store->globalProfile() : work;
        InputMapPtr top = button(1, "top");
        InputMapPtr child = top->addChild(button(2, "child"));
        doomed->inputMaps = {top};
        if (list == "outputs")
            store->editActivationOutputs(&doomed->profileOutputs, nullptr);
        else if (list == "child")
            store->editDeactivationOutputs(&child->deactivationOutputs, nullptr);
        else
            store->editActivationOutputs(&child->activationOutputs, child.get());
        // Dropping the test's references leaves the doomed profile as the only holder of the tree.
        if (list != "kept") {
            top.reset();
            child.reset();
        }

        if (how == "removed")
            store->removeProfile(doomed);
        else if (how == "global replaced")
            store->addProfile(255, 255, "Global");
        else
            store->reset();
        // reset sets loading again; it is cleared so that any stray write would be counted.
        store->loading = false;

        QSignalSpy changed(store, &PackageCreator::updateMemoryUsed);
        const OutputList outputs = {std::make_shared<OutputAction_Tracking>(92)};
        store->setEditedOutputs(outputs, true, "x");
        store->setEditedOutputs(outputs, false, QString());
        store->setEditedMappingName("x");
        QVERIFY(store->editedActivationOutputs().isEmpty());
        QVERIFY(store->editedDeactivationOutputs().isEmpty());
        QCOMPARE(changed.count(), 0);
        // Only in the "kept" row is the child still alive; its name is unchanged, so the rename
        // did not reach it.
        if (child) {
            QCOMPARE(child->name, QString("child"));
            QCOMPARE(child->activationOutputs.size(), 1);
        }
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestPackageCreator)
#include "tst_packagecreator.moc"

// The profile tree's rules over the store's records: the active-profile
// list, positions, names, where the foreground application and the selector
// switch to, and the numbering after a deletion. The switch reaches a
// connected simulated mouse.
#include "ConnectedMouse.h"
#include "OutputAction_Profile.h"
#include "PackageCreator.h"
#include "ProcessStateGuard.h"
#include "ProfileData.h"
#include "ProfileRenumbering.h"
#include "ProfileTree.h"
#include "SampleModel.h"
#include "SimpleModel.h"
#include "SimulatedMouse.h"

#include <QtTest>

#include <optional>

namespace {

// Every helper and test reads and writes profiles through this one shared store instance, so a
// test sees what the earlier steps of that same test left in it.
PackageCreator *store()
{
    return PackageCreator::instance();
}

// Global, Work with its sub-profile Night, Play; Work is the default.
void buildTree()
{
    // The renumbering test calls this again before adding its own profiles, so those profiles are
    // the only ones that test works with.
    SampleModel::emptyModel();
    // The arguments are index, sub-index and name. A sub-index of 255 marks a top-level profile,
    // as the findProfile rows show. So Work is (0, 255), Night is (0, 0) under Work, and Play is
    // (1, 255).
    store()->addProfile(0, 255, QStringLiteral("Work"))->isDefault = true;
    store()->addProfile(0, 0, QStringLiteral("Night"));
    store()->addProfile(1, 255, QStringLiteral("Play"));
}

// "Global" resolves to the global profile, which the loop below does not reach through profiles().
// Any unmatched name gives nullptr, which the data rows with an empty name use as the expected "no
// profile".
ProfileData *byName(const QString &name)
{
    if (name == QLatin1String("Global"))
        return store()->globalProfile();
    const QList<ProfileData *> list = store()->profiles();
    for (ProfileData *profile : list) {
        if (profile->name == name)
            return profile;
    }
    return nullptr;
}

// Turns a chosen profile into text so QTEST can compare it with a name column; a null choice
// becomes "(none)".
QString nameOf(const ProfileData *profile)
{
    return profile ? profile->name : QStringLiteral("(none)");
}

// "Global=a.exe|b.exe Work=c.exe" links those ids to those profiles.
void link(const QString &links)
{
    // SkipEmptyParts lets doubled spaces pass. Each item assigns the whole '|'-separated list, so
    // "Work=C:\\a.exe|a.exe" gives Work two links and replaces any links it had before.
    const QStringList items = links.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char('='));
        ProfileData *profile = byName(parts.at(0));
        QVERIFY(profile);
        profile->linkedAppPaths = parts.at(1).split(QLatin1Char('|'));
        // Names are set to the same strings as the paths, so matching by either one sees identical
        // values.
        profile->linkedAppNames = profile->linkedAppPaths;
    }
}

// Unlike store()->profiles(), the tests treat this list as holding the global profile too. The
// "global first" row expects Global to be chosen from it, and ahead of Work.
QList<ProfileData *> withGlobal()
{
    return SimpleModel::instance()->profiles();
}

} // namespace

class TestProfileTree : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so init can build a fresh guard and cleanup can end it, giving each
    // guard the lifetime of exactly one test function.
    std::optional<ProcessStateGuard> clean;

private slots:
    void init()
    {
        // The guard is created before the tree is built, so the tree exists while this test's
        // guard is alive.
        clean.emplace();
        buildTree();
    }
    void cleanup() { clean.reset(); }

    void activeProfilesListIndentsByLevel()
    {
        // Entry 0 is the fixed switching row and entry 1 is the global profile. Each profile
        // follows in tree order, indented two spaces per level. An empty profile list leaves only
        // the two fixed rows.
        QCOMPARE(ProfileTree::activeProfilesList(QStringLiteral("Global"), store()->profiles()),
                 QStringList({"Auto Profile Switching", "Global", "  Work", "    Night", "  Play"}));
        QCOMPARE(ProfileTree::activeProfilesList(QStringLiteral("Global"), {}),
                 QStringList({"Auto Profile Switching", "Global"}));
    }

    // The entry numbers follow the list above: 0 switching, 1 Global, 2 Work, 3 Night, 4 Play.
    // With autoSwitching true the result is 0 whatever is active. A null active profile gives 1,
    // the same as the global one.
    void activeEntry_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("autoSwitching");
        QTest::addColumn<int>("entry");
        QTest::newRow("switching automatically") << "Night" << true << 0;
        QTest::newRow("global") << "Global" << false << 1;
        QTest::newRow("top-level") << "Work" << false << 2;
        QTest::newRow("sub-profile") << "Night" << false << 3;
        QTest::newRow("last") << "Play" << false << 4;
        QTest::newRow("none") << "" << false << 1;
    }
    void activeEntry()
    {
        QFETCH(QString, active);
        QFETCH(bool, autoSwitching);
        QFETCH(int, entry);
        QCOMPARE(ProfileTree::activeEntry(store()->profiles(), byName(active), autoSwitching), entry);
    }

    // The pair 255/255 is the global profile at position 1. A pair that matches nothing yields
    // position 5, one past Play's entry 4, and a null profile. Sub-index 0 under index 255 is not
    // the global pair.
    void findProfile_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("profile");
        QTest::newRow("global") << 255 << 255 << 1 << "Global";
        QTest::newRow("top-level") << 0 << 255 << 2 << "Work";
        QTest::newRow("sub-profile") << 0 << 0 << 3 << "Night";
        QTest::newRow("second top-level") << 1 << 255 << 4 << "Play";
        QTest::newRow("unknown index") << 7 << 255 << 5 << "";
        QTest::newRow("unknown sub-profile") << 1 << 0 << 5 << "";
        QTest::newRow("sub-index of the global pair") << 255 << 0 << 5 << "";
    }
    void findProfile()
    {
        QFETCH(int, index);
        QFETCH(int, subIndex);
        QFETCH(int, position);
        QFETCH(QString, profile);
        const ProfileTree::Found found =
            ProfileTree::findProfile(store()->globalProfile(), store()->profiles(), index, subIndex);
        QCOMPARE(found.position, position);
        QCOMPARE(found.profile, byName(profile));
    }

    // This maps an entry to its profile, the reverse of findProfile. Entry 0, the switching row,
    // and entries outside 1..4 give null.
    void listEntries_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("profile");
        QTest::newRow("automatic switching") << 0 << "";
        QTest::newRow("global") << 1 << "Global";
        QTest::newRow("top-level") << 2 << "Work";
        QTest::newRow("sub-profile") << 3 << "Night";
        QTest::newRow("last") << 4 << "Play";
        QTest::newRow("past the last") << 5 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void listEntries()
    {
        QFETCH(int, entry);
        QFETCH(QString, profile);
        QCOMPARE(ProfileTree::listEntryProfile(store()->globalProfile(), store()->profiles(), entry), byName(profile));
    }

    // buttonName is the top-level profile's name, so a sub-profile shows its parent's. shownName
    // joins "parent: name" for a sub-profile only. The global profile gets empty strings for both.
    void names_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("global") << "Global"
                                << ""
                                << ""
                                << "";
        QTest::newRow("top-level") << "Work"
                                   << "Global"
                                   << "Work"
                                   << "Work";
        QTest::newRow("sub-profile") << "Night"
                                     << "Work"
                                     << "Work"
                                     << "Work: Night";
    }
    void names()
    {
        QFETCH(QString, profile);
        QFETCH(QString, parent);
        // Dereferenced without a check; every row names an existing profile.
        const ProfileTree::Names names = ProfileTree::names(*byName(profile), parent);
        QTEST(names.buttonName, "buttonName");
        QTEST(names.shownName, "shownName");
    }

    // Matching goes by file name after the last '\\' or '/', ignoring case. A folder named
    // game.exe or the prefix "game" does not match. No match, or an empty id, falls back to the
    // default, Work. Ties go to tree order: Night sits under Work and so comes before Play, and
    // Global comes before Work.
    void foregroundMatch_data()
    {
        QTest::addColumn<QString>("links");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full path, capitals") << "Play=C:\\Games\\game.exe"
                                             << "GAME.EXE"
                                             << "Play";
        QTest::newRow("bare name, mixed case") << "Play=Game.exe"
                                               << "GAME.EXE"
                                               << "Play";
        QTest::newRow("forward slashes") << "Play=/opt/games/game.exe"
                                         << "GAME.EXE"
                                         << "Play";
        QTest::newRow("sub-profile") << "Night=/usr/bin/night"
                                     << "night"
                                     << "Night";
        QTest::newRow("folder name is not the file") << "Play=C:\\game.exe\\run.exe"
                                                     << "game.exe"
                                                     << "Work";
        QTest::newRow("part of a name") << "Play=game.exe"
                                        << "game"
                                        << "Work";
        QTest::newRow("no match: default") << "Play=game.exe"
                                           << "other.exe"
                                           << "Work";
        QTest::newRow("empty id: default") << "Play=game.exe"
                                           << ""
                                           << "Work";
        QTest::newRow("first in tree order") << "Play=a.exe Night=x\\A.EXE"
                                             << "a.exe"
                                             << "Night";
        QTest::newRow("global first") << "Global=a.exe Work=a.exe"
                                      << "a.exe"
                                      << "Global";
    }
    void foregroundMatch()
    {
        QFETCH(QString, links);
        QFETCH(QString, appId);
        link(links);
        // The store is passed in because the choice reads and writes the remembered choices, as
        // the next tests show.
        const ProfileData *chosen = ProfileTree::foregroundProfile(withGlobal(), appId, *store());
        QTEST(nameOf(chosen), "expected");
    }

    // No match: the first profile marked default, the global profile first;
    // none marked, nothing.
    void noMatchGoesToTheFirstDefault()
    {
        link("Play=game.exe");
        // Play is now a default too, but Work comes earlier in the tree and still wins.
        byName("Play")->isDefault = true;
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "other.exe", *store()), byName("Work"));
        byName("Global")->isDefault = true;
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "other.exe", *store()), byName("Global"));
        // Clears every default, the global one included, so the fallback has nothing to return.
        for (ProfileData *profile : withGlobal())
            profile->isDefault = false;
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "other.exe", *store()), nullptr);
        // A fallback, or finding nothing, records no remembered choice.
        QVERIFY(store()->lastSelectedList().isEmpty());
    }

    // The first match is remembered the first time; later the remembered
    // choice decides, and changing the links changes nothing of it.
    void rememberedChoiceDecidesBetweenSeveral()
    {
        // Both links match app.exe: Global by full path and Work by bare name.
        link("Global=C:\\x\\app.exe Work=app.exe");
        // With nothing remembered yet, the first match in tree order wins and is recorded. Its key
        // is the id exactly as passed, and profileIndex and value hold the global pair 255/255.
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "app.exe", *store()), byName("Global"));
        QCOMPARE(store()->lastSelectedList().size(), 1);
        const LastSelectedEntry entry = store()->lastSelectedList().first();
        QCOMPARE(entry.path, QString("app.exe"));
        QCOMPARE(entry.profileIndex, 255);
        QCOMPARE(entry.value, 255);

        // Overwrites the existing entry with Work's pair (0, 255) rather than adding a second
        // entry.
        QVERIFY(store()->updateLastSelected({"app.exe", 0, 255}));
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "app.exe", *store()), byName("Work"));
        // Night becomes a third match, yet the remembered choice still picks Work and the entry is
        // left as it was.
        link("Night=app.exe");
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "app.exe", *store()), byName("Work"));
        QCOMPARE(store()->lastSelectedList().size(), 1);
        QCOMPARE(store()->lastSelectedList().first().profileIndex, 0);

        // The key is compared exactly: another spelling is a new application.
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "APP.EXE", *store()), byName("Global"));
        QCOMPARE(store()->lastSelectedList().size(), 2);

        // A remembered profile that is gone leaves the first match.
        QVERIFY(store()->updateLastSelected({"app.exe", 9, 255}));
        QCOMPARE(ProfileTree::foregroundProfile(withGlobal(), "app.exe", *store()), byName("Global"));
    }

    // By file name, as the switching matches: each other profile once, however
    // many of its links name the program.
    void othersLinkingGoesByFileName()
    {
        // Work links the program twice. Play's "A.exe" differs only in case. Night's path has b as
        // its file name, with a.exe only as a folder.
        link("Global=a.exe Work=C:\\a.exe|a.exe Play=A.exe Night=/opt/a.exe/b");
        // The profile passed in is left out, and the rest come in tree order. Work appears once
        // despite its two links, and Night is absent.
        const QList<ProfileData *> others = ProfileTree::othersLinking(withGlobal(), byName("Play"), "a.exe");
        QCOMPARE(others, QList<ProfileData *>({byName("Global"), byName("Work")}));
        QCOMPARE(ProfileTree::othersLinking(withGlobal(), byName("Global"), "a.exe"),
                 QList<ProfileData *>({byName("Work"), byName("Play")}));
    }

    // The chosen profile reaches the mouse with its pair.
    void chosenProfileReachesTheMouse()
    {
        ConnectedMouse fixture(20);
        fixture.connect();
        // Clearing the log first makes the count below cover only the switch made in this test.
        fixture.mouse()->clearLog();
        link("Work=C:\\Games\\game.exe");
        ProfileData *chosen = ProfileTree::foregroundProfile(withGlobal(), "GAME.EXE", *store());
        SimpleModel::instance()->setActiveProfile(chosen, true);
        // QTRY_COMPARE retries until the count matches or it times out, so the command need not
        // have arrived when setActiveProfile returns.
        QTRY_COMPARE(fixture.mouse()->countOf(1, 10, 30), 1);
        // The second and third bytes carry Work's pair (0, 255), the profile chosen for GAME.EXE.
        QCOMPARE(fixture.mouse()->lastCommand().payload.mid(0, 3), QVector<uint8_t>({2, 0, 255}));
    }

    // After a deletion the profiles close the gap; go-to-profile outputs and
    // remembered choices follow them, and what aimed at the deleted profile
    // aims at the global profile.
    void renumberingAfterADeletion()
    {
        // A fresh set of four profiles: A, B and C at indexes 0 to 2, and C0 as C's sub-profile
        // (2, 0).
        SampleModel::emptyModel();
        ProfileData *first = store()->addProfile(0, 255, "A");
        ProfileData *second = store()->addProfile(1, 255, "B");
        ProfileData *third = store()->addProfile(2, 255, "C");
        ProfileData *thirdSub = store()->addProfile(2, 0, "C0");
        // Builds a go-to-profile output aimed at the given index and sub-index, narrowed to
        // quint8.
        auto jumpTo = [](int index, int subIndex) {
            auto jump = std::make_shared<OutputAction_Profile>(91);
            jump->profileIndex = quint8(index);
            jump->subProfileIndex = quint8(subIndex);
            return jump;
        };
        auto toThird = jumpTo(2, 255);
        auto toThirdSub = jumpTo(2, 0);
        auto toFirst = jumpTo(0, 255);
        InputMapPtr mapping = SampleModel::button(0);
        mapping->activationOutputs = {toThird, toThirdSub, toFirst};
        // These outputs live on the global profile's mapping, while C holds its own output aimed
        // at B (1, 255). Both places must be rewritten.
        store()->globalProfile()->inputMaps = {mapping};
        third->profileOutputs = {jumpTo(1, 255)};
        // One remembered choice points at C0 and one at A, the profile about to be deleted.
        LastSelectedEntry remembered{"c.exe", 2, 0};
        LastSelectedEntry forgotten{"a.exe", 0, 255};
        store()->lastSelected(remembered);
        store()->lastSelected(forgotten);

        ProfileRenumbering renumbering;
        // A's old pair is recorded before the profile is removed from the store, while first is
        // still valid.
        renumbering.remove(first->index, first->subIndex);
        store()->removeProfile(first);
        // Each inner list is a top-level profile followed by its sub-profiles. New indexes come
        // from the group's position: B becomes 0, C becomes 1, and C0 becomes (1, 0).
        ProfileTree::renumber({{second}, {third, thirdSub}}, renumbering);
        // Applies the recorded old-to-new pairs to the outputs and remembered choices held in the
        // store.
        renumbering.apply(store());

        QCOMPARE(int(second->index), 0);
        QCOMPARE(int(third->index), 1);
        QCOMPARE(int(thirdSub->index), 1);
        QCOMPARE(int(thirdSub->subIndex), 0);
        QCOMPARE(int(toThird->profileIndex), 1);
        QCOMPARE(int(toThird->subProfileIndex), 255);
        QCOMPARE(int(toThirdSub->profileIndex), 1);
        QCOMPARE(int(toThirdSub->subProfileIndex), 0);
        // The output that aimed at deleted A now aims at the global index 255.
        QCOMPARE(int(toFirst->profileIndex), 255);
        const auto *fromThird = static_cast<OutputAction_Profile *>(third->profileOutputs.first().get());
        QCOMPARE(int(fromThird->profileIndex), 0);
        // The choice remembered for A is dropped rather than moved to the global profile. C0's
        // entry moves from (2, 0) to (1, 0).
        QCOMPARE(store()->lastSelectedList().size(), 1);
        QCOMPARE(store()->lastSelectedList().first().profileIndex, 1);
        QCOMPARE(store()->lastSelectedList().first().value, 0);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestProfileTree)
#include "tst_profiletree.moc"

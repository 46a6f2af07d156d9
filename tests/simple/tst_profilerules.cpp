// The profile bar's and the predefined manager's rules that need no widget:
// the apply plan, one predefined install, the order of the tiles, the fitted
// width of the row, the tile styles, the profile dialog's name check and
// link owners, replaced links, and the logo files of a profile's folder.
#include "ConfigFile.h"
#include "LinkReplacement.h"
#include "PackageCreator.h"
#include "Predefined.h"
#include "PredefinedInstall.h"
#include "PredefinedPlan.h"
#include "ProcessStateGuard.h"
#include "ProfileDialogRules.h"
#include "ProfileFixture.h"
#include "ProfileFolders.h"
#include "ProfileReceiver.h"
#include "ProfileRowFit.h"
#include "ProfileTileOrder.h"
#include "ProfileTileStyle.h"
#include "ProgramFolder.h"
#include "StoredLinkForms.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace ProfileFixture;

namespace {

// "name=1 other=0" as ticks.
QMap<QString, bool> ticksOf(const QString &text)
{
    // Each token is split at its first '=' into a name and a tick, and only a value of exactly "1"
    // counts as ticked. A token with no '=' gives an unticked entry, and a repeated name keeps its
    // last value. Because the result is a QMap, the names come out sorted: "Beta=1 Alpha=1
    // Gamma=0" gives Alpha:true, Beta:true, Gamma:false.
    QMap<QString, bool> ticks;
    for (const QString &token : text.split(' ', Qt::SkipEmptyParts))
        ticks.insert(token.section('=', 0, 0), token.section('=', 1) == "1");
    return ticks;
}

// Keeps the profiles' own order, so comparing the joined text also checks the order in which the
// plan lists its removals.
QStringList pairsOf(const QList<ProfileData *> &profiles)
{
    QStringList pairs;
    for (const ProfileData *profile : profiles)
        pairs << pairText(profile);
    return pairs;
}

// Splits the text at spaces, skips empty pieces and passes each piece to at in order. An empty
// text gives an empty list, which is how a row with no tiles is written.
QList<ProfileData *> profilesAt(const QString &pairs)
{
    QList<ProfileData *> list;
    for (const QString &pair : pairs.split(' ', Qt::SkipEmptyParts))
        list << at(pair);
    return list;
}

} // namespace

// Tests the profile rules that need no widget, one at a time. Each slot gets a fresh guard and
// receiver from init, in a program folder whose predefined profiles it writes itself.
class TestProfileRules : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;
    // The program folder for the whole test case; init empties its profiles subfolder before every
    // slot.
    QTemporaryDir program;
    // Emplaced after the guard in init and reset before it in cleanup, so its lifetime always lies
    // inside the guard's.
    std::optional<ProfileReceiver> receiver;

private slots:
    // If the folder could not be created, the failed QVERIFY ends the slot before ProgramFolder is
    // pointed at it.
    void initTestCase()
    {
        QVERIFY(program.isValid());
        ProgramFolder::setPath(program.path());
    }
    // Puts back an empty program path so nothing after the tests resolves paths inside the
    // temporary folder, which is deleted with this object.
    void cleanupTestCase() { ProgramFolder::setPath(QString()); }
    // Runs before every test function, so no slot sees profiles, folders or receiver state left by
    // an earlier one.
    void init()
    {
        clean.emplace();
        receiver.emplace();
        // Removes the user profile folders written by earlier slots, such as a stale Alpha copy.
        QDir(profilesFolder()).removeRecursively();
        // Removes every predefined profile written by earlier slots, so each test has only the
        // predefined folders it writes itself.
        QDir(program.path() + "/profiles").removeRecursively();
    }
    // Tears down in the reverse order of init.
    void cleanup()
    {
        receiver.reset();
        clean.reset();
    }

    // ---------------------------------------------------------------- apply plan

    void applyPlanGoesByName_data()
    {
        // Written in the fixture's pair:name form and handed to build.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("ticks");
        // The expected removals, as the pairText of each profile joined by single spaces, in the
        // plan's order.
        QTest::addColumn<QString>("removals");
        QTest::addColumn<QStringList>("additions");
        // Beta is ticked before Alpha, yet the additions are expected in name order. Gamma is
        // unticked and missing, so it brings neither an addition nor a removal.
        QTest::newRow("missing ticked ones, in name order") << ""
                                                            << "Beta=1 Alpha=1 Gamma=0"
                                                            << "" << QStringList{"Alpha", "Beta"};
        // Alpha exists and is ticked, and Work has no tick at all, so neither is touched. Beta is
        // unticked and missing, so the plan is empty.
        QTest::newRow("nothing changed") << "0:Alpha 1:Work"
                                         << "Alpha=1 Beta=0"
                                         << "" << QStringList();
        // Both existing predefined profiles are unticked. Alpha's profile (pair 1) is expected
        // before Beta's (pair 0), although Beta comes first in the model.
        QTest::newRow("unticked existing ones go") << "0:Beta 1:Alpha"
                                                   << "Beta=0 Alpha=0 Gamma=1"
                                                   << "1 0" << QStringList{"Gamma"};
        // Two profiles share the name Alpha, and only the later one, pair 1, is expected among the
        // removals.
        QTest::newRow("the last of a shared name") << "0:Alpha 1:Alpha"
                                                   << "Alpha=0"
                                                   << "1" << QStringList();
        // A sub-profile whose name matches is removed like a top-level one.
        QTest::newRow("a sub-profile counts") << "0:Work 0.0:Alpha"
                                              << "Alpha=0"
                                              << "0.0" << QStringList();
        // Names are compared with letter case: "alpha" is unticked and removed, while "Alpha" is
        // ticked, missing and added.
        QTest::newRow("letter case counts") << "0:alpha"
                                            << "Alpha=1 alpha=0"
                                            << "0" << QStringList{"Alpha"};
    }
    void applyPlanGoesByName()
    {
        QFETCH(QString, setup);
        QFETCH(QString, ticks);
        QFETCH(QString, removals);
        QFETCH(QStringList, additions);
        build(setup);
        // The plan sees only the ticks and the model's user profiles; it changes nothing itself.
        const PredefinedPlan plan = PredefinedPlan::make(ticksOf(ticks), SimpleModel::instance()->userProfiles());
        // Joined with spaces so an empty plan compares equal to the empty string in the data rows.
        QCOMPARE(pairsOf(plan.removals).join(' '), removals);
        QCOMPARE(plan.additions, additions);
    }

    // ---------------------------------------------------------------- one install

    // Plain files are copied (no folders, no links) over a fresh folder, and
    // the copy is read as a new profile under the loading flag and without
    // an initial default, both back afterwards; the view's current profile
    // stays current.
    void installCopiesTheFolderAndReadsTheCopy()
    {
        // Work is made current before the install, so the last check can show the install leaves
        // the current profile alone.
        build("0:Work");
        PackageCreator *store = PackageCreator::instance();
        ConfigFile *file = ConfigFile::instance();
        store->setCurrentProfile(at("0"));
        QVERIFY(writePredefined(program.path(), "p-alpha", "Alpha", "AlphaApp", Qt::red));
        const QString source = program.path() + "/profiles/p-alpha/";
        // A nested folder inside the source, which the copy must leave out.
        QVERIFY(writeFile(source + "nested/inner.txt", "nested"));
        // A link inside the source, which must not be copied either.
        QVERIFY(QFile::link(source + "info.txt", source + "link.txt"));
        const QString own = Predefined::userProfilePath("Alpha");
        // A file already in the user's Alpha folder; the expected listing below shows the folder
        // is started afresh.
        QVERIFY(writeFile(own + "/stale.txt", "left from before"));

        // Filled at the moment profileFromFile is emitted, to catch the flags' values during the
        // read rather than after it.
        QList<bool> loadingSeen;
        QList<bool> defaultSeen;
        connect(file, &ConfigFile::profileFromFile, this, [&] {
            loadingSeen << store->loading;
            defaultSeen << file->emitInitialDefault;
        });
        // The read must not emit setInitialDefault, so this spy's count is expected to stay at
        // zero.
        QSignalSpy defaults(file, &ConfigFile::setInitialDefault);
        QCOMPARE(PredefinedInstall::install("Alpha"), PredefinedInstall::Added);
        // The lambda holds references to the locals above, so it is disconnected before they go
        // out of scope and later emissions cannot reach it.
        file->disconnect(this);

        // Only the plain top-level files are expected: stale.txt, the nested file and link.txt are
        // all absent.
        QCOMPARE(filesIn(own), (QStringList{"info.txt", "logo.png", "profile.kvlf"}));
        QCOMPARE(readFile(own + "/profile.kvlf"), readFile(source + "profile.kvlf"));
        // The installed profile is appended after the existing Work profile.
        QCOMPARE(names(), (QStringList{"Work", "Alpha"}));
        QCOMPARE(named("Alpha")->linkedAppPaths, QStringList{"alpha.exe"});
        // A single entry in each list means the copy was read exactly once.
        QCOMPARE(loadingSeen, QList<bool>{true});
        QCOMPARE(defaultSeen, QList<bool>{false});
        QCOMPARE(defaults.count(), 0);
        // Both flags are back to their usual values once install returns.
        QCOMPARE(store->loading, false);
        QCOMPARE(file->emitInitialDefault, true);
        QCOMPARE(store->currentProfile(), at("0"));
    }

    void installThatCannotComplete_data()
    {
        // Bytes written over the predefined profile.kvlf before the install.
        QTest::addColumn<QByteArray>("profileFile");
        QTest::addColumn<bool>("nameLater");
        QTest::addColumn<int>("result");
        // Here the name appears only after the first line, so the predefined folder is not found
        // and no user folder is expected to be made.
        QTest::newRow("name not on the first line") << profileFile("Alpha") << true << int(PredefinedInstall::NoFolder);
        // A folder is found and copied, but the copy fails to parse; the user folder is then
        // expected to exist while no profile is added.
        QTest::newRow("copy does not parse")
            << QByteArray("json,2,4\n{ broken") << false << int(PredefinedInstall::NotLoaded);
    }
    void installThatCannotComplete()
    {
        QFETCH(QByteArray, profileFile);
        QFETCH(bool, nameLater);
        QFETCH(int, result);
        build("");
        QVERIFY(writePredefined(program.path(), "p-alpha", "Alpha", "AlphaApp", QColor(), nameLater));
        QVERIFY(writeFile(program.path() + "/profiles/p-alpha/profile.kvlf", profileFile));
        // The flags start at their unusual values, so the checks below show install restores what
        // it found rather than fixed defaults.
        PackageCreator::instance()->loading = true;
        ConfigFile::instance()->emitInitialDefault = false;
        QCOMPARE(int(PredefinedInstall::install("Alpha")), result);
        QCOMPARE(names(), QStringList());
        QCOMPARE(PackageCreator::instance()->loading, true);
        QCOMPARE(ConfigFile::instance()->emitInitialDefault, false);
        // emitInitialDefault is put back to true, the value the install test sees after a normal
        // install, so later slots start from it.
        ConfigFile::instance()->emitInitialDefault = true;
        // The user folder exists exactly when a predefined folder was found, whether or not the
        // copy then loads.
        QCOMPARE(QFileInfo::exists(Predefined::userProfilePath("Alpha")), result != PredefinedInstall::NoFolder);
    }

    // ---------------------------------------------------------------- tile order

    void tilesGoInModelOrder_data()
    {
        // The pair texts of the tiles already in the row, in row order, with "G" labelled as
        // Global in the row names.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<int>("position");
        // The pair of the parent whose toggle is expected to show after the placement, or an empty
        // string when none is.
        QTest::addColumn<QString>("toggle");
        // Global goes to position 0, ahead of both top-level tiles.
        QTest::newRow("Global first") << "0 1"
                                      << "G" << 0 << "";
        // A top-level tile goes after every tile of the earlier top-level profile and its
        // sub-profiles, at index 3.
        QTest::newRow("top-level last") << "G 0 0.0"
                                        << "1" << 3 << "";
        // 0.1 follows its smaller sibling 0.0 at index 2, so it lands at 3, before 1.
        QTest::newRow("after the last smaller sibling") << "G 0 0.0 1"
                                                        << "0.1" << 3 << "";
        // The first sub-profile goes right after its parent at index 1, so at 2, and its parent 0
        // is expected to show its toggle.
        QTest::newRow("first sub-profile after its parent") << "G 0 1"
                                                            << "0.0" << 2 << "0";
        // Even with its smaller sibling 0.0 missing from the row, 0.1 goes right after its parent.
        QTest::newRow("no smaller sibling in the row") << "G 0 1"
                                                       << "0.1" << 2 << "0";
        // 0.0 takes the place of its larger sibling 0.1, at index 2, pushing it and 1 along.
        QTest::newRow("before a larger sibling") << "G 0 0.1 1"
                                                 << "0.0" << 2 << "0";
        // When the parent 1 has no tile, the sub-profile goes at the end and no toggle is named.
        QTest::newRow("parent without a tile") << "G 0"
                                               << "1.0" << 2 << "";
    }
    void tilesGoInModelOrder()
    {
        QFETCH(QString, row);
        QFETCH(QString, placed);
        QFETCH(int, position);
        QFETCH(QString, toggle);
        // A tree of two top-level profiles, each with sub-profiles, so the rows above can leave
        // out any subset of its tiles.
        build("0:A 0.0:A0 0.1:A1 1:B 1.0:B0");
        const ProfileTileOrder::Place place =
            ProfileTileOrder::place(profilesAt(row), at(placed), *PackageCreator::instance());
        QCOMPARE(place.position, position);
        QCOMPARE(place.parentToShowToggle ? pairText(place.parentToShowToggle) : QString(), toggle);
    }

    // ---------------------------------------------------------------- row fit

    void rowFitsOrScrolls_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<QVector<int>>("tiles");
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<int>("width");
        // 930 - 12 - 24 - 2 x 24 - 220 - 60 - 20 - 30 = 516 for the row.
        QTest::newRow("no tiles") << 930 << QVector<int>{} << false << 0;
        QTest::newRow("one tile") << 930 << QVector<int>{100} << false << 100;
        // Four tiles of 100 plus 15 for three gaps of 5 each: 400 + 3 × 5 = 415.
        QTest::newRow("gaps between tiles") << 930 << QVector<int>{100, 100, 100, 100} << false << 415;
        // 5 × 100 − 4 + 4 gaps × 5 = 516, exactly the room, so no arrows are shown.
        QTest::newRow("exactly fits") << 930 << QVector<int>{100, 100, 100, 100, 96} << false << 516;
        // 500 + 4 × 5 = 520 is 4 more than the 516 of room, so the arrows appear and the row gets
        // 468, which is 516 − 2 × 24.
        QTest::newRow("one more than fits") << 930 << QVector<int>{100, 100, 100, 100, 100} << true << 468;
        // The fixed parts take 930 − 516 = 414, more than the whole 400 bar, so the arrows show
        // and the row gets 0.
        QTest::newRow("no room at all") << 400 << QVector<int>{100} << true << 0;
    }
    void rowFitsOrScrolls()
    {
        QFETCH(int, bar);
        QFETCH(QVector<int>, tiles);
        QFETCH(bool, arrows);
        QFETCH(int, width);
        ProfileRowFit::Widths widths;
        // Every fixed width is set here, so the sums in the data rows follow from these values
        // alone.
        widths.bar = bar;
        widths.utilitySpacer = 12;
        widths.arrowSpacer = 24;
        widths.leftArrow = 24;
        widths.rightArrow = 24;
        widths.activeBox = 220;
        widths.createButton = 60;
        widths.leftMargin = 20;
        widths.rightMargin = 30;
        const ProfileRowFit::Fit fit = ProfileRowFit::fit(widths, tiles);
        QCOMPARE(fit.arrows, arrows);
        QCOMPARE(fit.width, width);
    }

    // ---------------------------------------------------------------- tile styles

    void tileButtonStyle_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QString>("style");
        // Without the default look, only the picture decides the style; hovering changes nothing.
        QTest::newRow("plain, no picture") << false << false << false << "profile_button_no_image";
        QTest::newRow("plain, no picture, hovered") << false << false << true << "profile_button_no_image";
        QTest::newRow("plain, picture") << false << true << true << "profile_button_image";
        // A default tile without a picture switches between normal and hover styles.
        QTest::newRow("default, no picture") << true << false << false << "default_profile_button_normal";
        QTest::newRow("default, no picture, hovered") << true << false << true << "default_profile_button_hover";
        // A picture takes precedence over the default look, even when hovered.
        QTest::newRow("default, picture, hovered") << true << true << true << "profile_button_image";
    }
    void tileButtonStyle()
    {
        QFETCH(bool, isDefault);
        QFETCH(bool, image);
        QFETCH(bool, hovered);
        QFETCH(QString, style);
        QCOMPARE(ProfileTileStyle::buttonStyle(isDefault, image, hovered), style);
    }

    void tilePictureSizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QSize>("icon");
        QTest::addColumn<int>("radius");
        // Kinds 0, 1 and 2 are named in the rows as Global, top-level and sub-profile. Hovering or
        // selecting shrinks the icon by 2 pixels and drops the corner radius from 4 to 0.
        QTest::newRow("top-level at rest") << 1 << false << false << QSize(58, 58) << 4;
        QTest::newRow("top-level hovered") << 1 << true << false << QSize(56, 56) << 0;
        QTest::newRow("Global selected") << 0 << false << true << QSize(56, 56) << 0;
        QTest::newRow("sub-profile at rest") << 2 << false << false << QSize(48, 48) << 4;
        QTest::newRow("sub-profile hovered and selected") << 2 << true << true << QSize(46, 46) << 0;
    }
    void tilePictureSizes()
    {
        QFETCH(int, kind);
        QFETCH(bool, hovered);
        QFETCH(bool, selected);
        QFETCH(QSize, icon);
        QFETCH(int, radius);
        QCOMPARE(ProfileTileStyle::iconSize(kind, hovered, selected), icon);
        QCOMPARE(ProfileTileStyle::cornerRadius(hovered, selected), radius);
        // Sub-profile tiles are 100 by 80; both other kinds are 100 by 90.
        QCOMPARE(ProfileTileStyle::tileSize(kind), kind == 2 ? QSize(100, 80) : QSize(100, 90));
    }

    // ---------------------------------------------------------------- dialog rules

    void nameCheck_data()
    {
        QTest::addColumn<QString>("name");
        // The pair of the profile left out of the comparison; an empty text is passed in rows that
        // leave none out.
        QTest::addColumn<QString>("except");
        QTest::addColumn<bool>("taken");
        QTest::newRow("another profile's") << "Work"
                                           << "" << true;
        // Leaving out the parent, 0, still finds its sub-profile's name, so sub-profiles are
        // searched too.
        QTest::newRow("a sub-profile's") << "Level"
                                         << "0" << true;
        // The comparison keeps letter case, so "work" does not clash with "Work".
        QTest::newRow("only the letter case differs") << "work"
                                                      << "" << false;
        QTest::newRow("Global is not compared") << "Global"
                                                << "" << false;
        // A profile keeping its own name does not clash with itself.
        QTest::newRow("keeping its own name") << "Work"
                                              << "0" << false;
    }
    void nameCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, except);
        QFETCH(bool, taken);
        build("0:Work 0.0:Level 1:Game");
        QCOMPARE(ProfileDialogRules::nameTaken(name, PackageCreator::instance()->profiles(), at(except)), taken);
    }

    void linkOwners_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("except");
        QTest::addColumn<int>("count");
        // The pair of the owner expected last, or an empty text when none is found.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("storedName");
        // Only Work links a.exe, so there is one owner with the name stored beside it.
        QTest::newRow("one owner") << "a.exe"
                                   << "" << 1 << "0"
                                   << "Editor";
        // Owners are counted per profile, not per link: b.exe occurs three times in two profiles,
        // and the count is 2.
        QTest::newRow("two owners, the last named") << "b.exe"
                                                    << "" << 2 << "1"
                                                    << "Second B";
        // Leaving out Game leaves Work as the only owner, with its own stored name.
        QTest::newRow("the profile itself left out") << "b.exe"
                                                     << "1" << 1 << "0"
                                                     << "Browser";
        // "A.EXE" matches "a.exe", since the comparison ignores letter case.
        QTest::newRow("letter case aside") << "A.EXE"
                                           << "" << 1 << "0"
                                           << "Editor";
    }
    void linkOwners()
    {
        QFETCH(QString, id);
        QFETCH(QString, except);
        QFETCH(int, count);
        QFETCH(QString, last);
        QFETCH(QString, storedName);
        build("0:Work 1:Game");
        // Paths and names are parallel lists: a name belongs to the path at the same index.
        at("0")->linkedAppPaths = QStringList{"a.exe", "b.exe"};
        at("0")->linkedAppNames = QStringList{"Editor", "Browser"};
        // The name kept at the id's first place.
        at("1")->linkedAppPaths = QStringList{"x.exe", "b.exe", "b.exe"};
        at("1")->linkedAppNames = QStringList{"X", "Second B", "Third B"};
        const ProfileDialogRules::LinkOwners owners =
            ProfileDialogRules::linkOwners(id, PackageCreator::instance()->profiles(), at(except));
        QCOMPARE(owners.count, count);
        QCOMPARE(owners.last ? pairText(owners.last) : QString(), last);
        QCOMPARE(owners.storedName, storedName);
    }

    // Every link of the program leaves the profile, each with the name at
    // its place; a profile with fewer names, or gone, is no trouble.
    void replacedLinksLeaveTheirProfiles()
    {
        build("0:Work 1:Game");
        // The path "C:\\A\\A.exe" has the file name A.exe, so it is expected to go along with
        // a.exe.
        at("0")->linkedAppPaths = QStringList{"a.exe", "b.exe", "C:\\A\\A.exe"};
        at("0")->linkedAppNames = QStringList{"A", "B", "A again"};
        at("1")->linkedAppPaths = QStringList{"x.exe", "a.exe"};
        // Game has two paths but only one name, so the a.exe link at index 1 has no name to
        // remove.
        at("1")->linkedAppNames = QStringList{"X"};
        // Deleted before the call, so the list names a profile that no longer exists.
        auto *gone = new ProfileData(5, 255, "Gone");
        // Game has no c.exe, so that entry matches nothing.
        QList<LinkReplacement> replacements{{at("0"), "a.exe"}, {at("1"), "a.exe"}, {at("1"), "c.exe"}, {gone, "x"}};
        delete gone;
        removeReplacedLinks(replacements);
        QCOMPARE(at("0")->linkedAppPaths, QStringList{"b.exe"});
        QCOMPARE(at("0")->linkedAppNames, QStringList{"B"});
        // Removing a.exe from Game leaves its one name, "X", in place.
        QCOMPARE(at("1")->linkedAppPaths, QStringList{"x.exe"});
        QCOMPARE(at("1")->linkedAppNames, QStringList{"X"});
    }

    // A profile owns the program the link dialog names when one of its links
    // has the same file name, letter case aside, stored bare or as a path;
    // a replaced link takes that stored link away.
    void linkOwnerByFileName_data()
    {
        // Adds the link and same columns with their rows, to which one row is added here.
        addStoredLinkForms();
        // Game.exe appears here as a folder name, not as the file name, so it is no match.
        QTest::newRow("a folder of that name") << "/opt/Game.exe/run" << false;
    }
    void linkOwnerByFileName()
    {
        QFETCH(QString, link);
        QFETCH(bool, same);
        build("0:Desktop 1:Games");
        // The link sits at index 1 so its stored name, "Shouty", is found at the same place.
        at("1")->linkedAppPaths = QStringList{"x.exe", link};
        at("1")->linkedAppNames = QStringList{"X", "Shouty"};
        // Desktop is left out, so only Games can own the program.
        const ProfileDialogRules::LinkOwners owners =
            ProfileDialogRules::linkOwners("Game.exe", PackageCreator::instance()->profiles(), at("0"));
        QCOMPARE(owners.count, same ? 1 : 0);
        QCOMPARE(owners.last, same ? at("1") : nullptr);
        QCOMPARE(owners.storedName, same ? QString("Shouty") : QString());

        // The replacement removes the link only when it matched as an owner above; otherwise both
        // lists stay as they were.
        removeReplacedLinks({{at("1"), "Game.exe"}});
        QCOMPARE(at("1")->linkedAppPaths, same ? QStringList{"x.exe"} : QStringList({"x.exe", link}));
        QCOMPARE(at("1")->linkedAppNames, same ? QStringList{"X"} : QStringList({"X", "Shouty"}));
    }

    // ---------------------------------------------------------------- logo storage

    // A new profile's folder starts afresh with the picture as its logo,
    // also when the picture lay in that folder.
    void storedLogoStartsTheFolderAfresh()
    {
        build("0:Photo");
        const QString own = Predefined::userProfilePath("Photo");
        // Old files in the folder, which the stored logo is expected to clear.
        QVERIFY(writeFile(own + "/logo.bmp", "old"));
        QVERIFY(writeFile(own + "/profile.kvlf", "old"));
        // The picture itself lies in the folder being cleared; its bytes are still expected to end
        // up in logo.jpg.
        QVERIFY(writeFile(own + "/picked.jpg", picture(Qt::blue, "JPG")));
        QVERIFY(ProfileFolders::storeLogo("Photo", own + "/picked.jpg", at("0")));
        QCOMPARE(filesIn(own), QStringList{"logo.jpg"});
        QCOMPARE(readFile(own + "/logo.jpg"), picture(Qt::blue, "JPG"));

        // With no picture the folder is emptied but kept as a directory.
        QVERIFY(ProfileFolders::storeLogo("Photo", QString(), at("0")));
        QCOMPARE(filesIn(own), QStringList());
        QVERIFY(QFileInfo(own).isDir());
    }

    // A name another profile has (Global's, which the dialog does not
    // compare), or one that differs from it only in what a file name cannot
    // hold (a lone surrogate), shares that profile's folder: it is not
    // removed.
    void storedLogoKeepsASharedFolder_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pair");
        // A string with an unpaired high surrogate, which a file name cannot hold.
        const QString loneSurrogate = QString(QChar(0xD800)) + "x";
        QTest::newRow("the same name") << "0:Global"
                                       << "Global"
                                       << "0";
        // Two profiles whose names lead to one folder; the logo is stored for the second, pair 1.
        QTest::newRow("a name of the same folder") << "0:?x 1:" + loneSurrogate << loneSurrogate << "1";
    }
    void storedLogoKeepsASharedFolder()
    {
        QFETCH(QString, setup);
        QFETCH(QString, name);
        QFETCH(QString, pair);
        build(setup);
        const QString shared = Predefined::userProfilePath(name);
        // The other profile's files already in the shared folder.
        QVERIFY(writeFile(shared + "/logo.png", picture(Qt::red)));
        QVERIFY(writeFile(shared + "/profile.kvlf", "the other profile's copy"));
        QVERIFY(writeFile(program.path() + "/new.png", picture(Qt::green)));
        QVERIFY(ProfileFolders::storeLogo(name, program.path() + "/new.png", at(pair)));
        // Only the logo changes: the other profile's profile.kvlf survives, because the shared
        // folder is not started afresh.
        QCOMPARE(filesIn(shared), (QStringList{"logo.png", "profile.kvlf"}));
        QCOMPARE(readFile(shared + "/logo.png"), picture(Qt::green));
        QCOMPARE(readFile(shared + "/profile.kvlf"), QByteArray("the other profile's copy"));
    }

    // A changed picture replaces every logo of the profile's own folder and
    // nothing else; a predefined logo stays where it is.
    void replacedLogoLeavesOneLogo()
    {
        build("0:Alpha");
        QVERIFY(writePredefined(program.path(), "p-alpha", "Alpha", "AlphaApp", Qt::red));
        const QString predefinedLogo = program.path() + "/profiles/p-alpha/logo.png";
        // With no logo of its own, the profile's logo is the predefined one.
        QCOMPARE(Predefined::logoFile("Alpha"), predefinedLogo);
        QVERIFY(writeFile(program.path() + "/new.jpg", picture(Qt::blue, "JPG")));
        // The first replacement creates the user folder with just the new logo.
        QVERIFY(ProfileFolders::replaceLogo("Alpha", program.path() + "/new.jpg"));
        const QString own = Predefined::userProfilePath("Alpha");
        QCOMPARE(filesIn(own), QStringList{"logo.jpg"});

        QVERIFY(writeFile(own + "/profile.kvlf", "copy"));
        // A second logo with a different suffix, which the next replacement must also remove.
        QVERIFY(writeFile(own + "/logo.bmp", "second logo"));
        QVERIFY(writeFile(program.path() + "/new.png", picture(Qt::green)));
        // Both old logos are gone and the new PNG replaces them; profile.kvlf, which is no logo,
        // stays.
        QVERIFY(ProfileFolders::replaceLogo("Alpha", program.path() + "/new.png"));
        QCOMPARE(filesIn(own), (QStringList{"logo.png", "profile.kvlf"}));
        QCOMPARE(Predefined::logoFile("Alpha"), own + "/logo.png");

        // With no picture every own logo is removed, so the lookup falls back to the predefined
        // logo, whose file is left in place.
        QVERIFY(ProfileFolders::replaceLogo("Alpha", QString()));
        QCOMPARE(filesIn(own), QStringList{"profile.kvlf"});
        QCOMPARE(Predefined::logoFile("Alpha"), predefinedLogo);
        QVERIFY(QFileInfo::exists(predefinedLogo));
    }

    void logoNameKeepsTheSuffix_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("logo");
        // The logo takes the picture's suffix as written.
        QTest::newRow("png") << "/a/b/picture.png"
                             << "logo.png";
        // Only the part after the last dot counts, with letter case kept.
        QTest::newRow("last dot") << "/a/my.photo.JPG"
                                  << "logo.JPG";
        // The dot belongs to the folder, so the file name has no suffix, yet the expected name
        // still ends in a dot.
        QTest::newRow("dot in a folder only") << "/a.b/picture"
                                              << "logo.";
    }
    void logoNameKeepsTheSuffix()
    {
        QFETCH(QString, image);
        QFETCH(QString, logo);
        QCOMPARE(ProfileFolders::logoFileName(image), logo);
    }
};

// Builds main around a QCoreApplication, since none of these tests shows a widget.
QTEST_GUILESS_MAIN(TestProfileRules)
#include "tst_profilerules.moc"

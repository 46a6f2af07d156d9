// The expert window's main menu over a real profile tree, tab strip and
// active-profile box wired as the window wires them, with the store's files
// in the test's home and the simulated mouse: importing and merging, the
// reset to the starter profiles, storing in flash, exporting, the help
// articles and the entries that need a mouse.
#include "AppFont.h"
#include "AppStyleSheet.h"
#include "ComboBox.h"
#include "ConfigFile.h"
#include "ConnectedMouse.h"
#include "ExpertMainMenu.h"
#include "FakeHidTransport.h"
#include "MouseFunctions.h"
#include "PackageCreator.h"
#include "ProcessStateGuard.h"
#include "ProfileData.h"
#include "ProfileScroller.h"
#include "ProfileSelect.h"
#include "ProfilesView.h"
#include "ProgramFolder.h"
#include "QuitCheck.h"
#include "SampleModel.h"
#include "SaveSequence.h"
#include "SettingsFile.h"
#include "SharedConstants.h"
#include "SimulatedMouse.h"
#include "StoreLayout.h"
#include "UrlRecorder.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <memory>
#include <optional>

using namespace ExpertMenuActions;

namespace {

// Shortcut to the model singleton that the views, ConfigFile and the menu share; the helpers below
// build and read the store through it.
PackageCreator *store()
{
    return PackageCreator::instance();
}

// "Work(Night);Play": top-level profiles, each with its sub-profiles; the
// global profile holds one mapping named globalMapping (none when empty).
void buildStore(const QString &layout, const QString &globalMapping)
{
    // The profile emptyModel() hands back is the one made both current and active at the end of
    // the build.
    ProfileData *global = SampleModel::emptyModel();
    if (!globalMapping.isEmpty())
        global->inputMaps = {SampleModel::button(3, globalMapping)};
    // SkipEmptyParts turns "Work(Night);Play" into two groups, and an empty layout into none,
    // which leaves the store with its global profile only.
    const QStringList groups = layout.split(';', Qt::SkipEmptyParts);
    for (int index = 0; index < groups.size(); ++index) {
        QString group = groups.at(index);
        QStringList subs;
        // A group ending in ')' carries its sub-profiles: for "Work(Night)" open is 4, so mid(5,
        // 11 - 4 - 2) is "Night" and left(4) is "Work"; commas inside the brackets give several
        // sub-profiles.
        if (group.endsWith(')')) {
            const int open = group.indexOf('(');
            subs = group.mid(open + 1, group.size() - open - 2).split(',');
            group = group.left(open);
        }
        // A group's index is its place in the layout, and sub-index 255 marks it top-level, which
        // topLevel() and storeNames() rely on. Only top-level profiles get a mapping, the group's
        // name plus " left"; sub-profiles are left as addProfile makes them.
        store()->addProfile(index, 255, group)->inputMaps = {SampleModel::button(1, group + " left")};
        for (int sub = 0; sub < subs.size(); ++sub)
            store()->addProfile(index, sub, subs.at(sub));
    }
    // Current and active both start on the global profile and loading is cleared, the state the
    // import and reset tests expect the store to be back in afterwards.
    store()->setCurrentProfile(global);
    store()->setActiveProfile(global);
    store()->loading = false;
}

// The sub-index check skips sub-profiles that share the name, such as the two "Night" entries
// after a merge; the first matching top-level profile wins, and nullptr means there is none.
ProfileData *topLevel(const QString &name)
{
    const QList<ProfileData *> list = store()->profiles();
    for (ProfileData *profile : list) {
        if (profile->name == name && profile->subIndex == 255)
            return profile;
    }
    return nullptr;
}

// What profileNamesInFile lists for a file of the store's profiles (every
// file written holds the global profile's built-in pointer mapping).
QStringList storeNames()
{
    // Global name first, then the store's profiles in order, top-level ones indented by two spaces
    // and sub-profiles by four: "Work(Night);Play" gives the global name, "  Work", "    Night", "
    // Play".
    QStringList names{globalProfileName};
    const QList<ProfileData *> list = store()->profiles();
    for (const ProfileData *profile : list)
        names << QString(profile->subIndex == 255 ? 2 : 4, ' ') + profile->name;
    return names;
}

QStringList namesInFile(const QString &path)
{
    bool hasGlobal = false;
    return ConfigFile::instance()->profileNamesInFile(path, &hasGlobal);
}

QStringList mappingNames(const ProfileData *profile)
{
    QStringList names;
    for (const InputMapPtr &mapping : profile->inputMaps)
        names << mapping->name;
    return names;
}

int flashCommandsWritten(FakeHidTransport *transport)
{
    // Counts written packets longer than three bytes whose byte 2 equals (2 << 6) | 10, which is
    // 138, and whose byte 3 is 1. The size check comes first, so shorter packets are never
    // indexed, and each match adds the comparison's 1.
    int count = 0;
    const QVector<QVector<uint8_t>> packets = transport->writtenPackets();
    for (const QVector<uint8_t> &p : packets)
        count += p.size() > 3 && p[2] == ((2 << 6) | 10) && p[3] == 1;
    return count;
}

// A click on a box's tick mark, as a user ticks it.
void tick(QCheckBox *box)
{
    // The indicator's rectangle comes from the box's own style, under the application's style
    // sheet, so the click lands on the tick mark wherever that style draws it.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// Answers the modal dialogs as they open, one entry of the script each:
// "select:all" or "select:0,3" ticks those rows of a ProfileSelect and
// presses Ok, "cancel" presses its Cancel, "close" closes the dialog, any
// other entry is the text of the button to press. Keeps what each dialog
// said ("select" for a ProfileSelect), the watched window's state at that
// moment and, when told, a picture of the dialog.
class DialogScript : public QObject
{
    Q_OBJECT

public:
    // The 10 ms poll runs from construction on, so a script is made before the menu action that
    // opens its dialogs; the timer keeps firing inside a nested event loop that a modal dialog
    // runs on this thread.
    explicit DialogScript(QStringList answers, QWidget *watched = nullptr)
        : m_answers(std::move(answers))
        , m_watched(watched)
    {
        connect(&m_poll, &QTimer::timeout, this, &DialogScript::look);
        m_poll.start(10);
    }

    QStringList seen;
    QList<Qt::WindowStates> windowStates;
    // seen's entry to grab, and the picture's name.
    QString grabWhen;
    QString grabName;

    // Counts answers given, not dialogs seen, so an empty script is done at once, as in the import
    // row where no file is chosen.
    bool done() const { return m_responded >= m_answers.size(); }

private:
    void look()
    {
        // A missing modal widget, one not yet visible, or one already answered is left for a later
        // tick. m_done holds QPointers, so a destroyed dialog's entry turns null, and a new dialog
        // at the same address is not mistaken for it.
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || m_done.contains(dialog))
            return;
        m_done << dialog;
        // A ProfileSelect is recorded as "select" whatever it says. Any other dialog's label_text
        // is read as HTML and kept as plain text, so the comparison is with what the user reads: a
        // path like "R&D <b>games.kvlf" matches only if the dialog showed it as typed.
        auto *select = qobject_cast<ProfileSelect *>(dialog);
        if (select) {
            seen << "select";
        } else if (const auto *label = dialog->findChild<QLabel *>("label_text")) {
            QTextDocument text;
            text.setHtml(label->text());
            seen << text.toPlainText();
        } else {
            // Without such a label the class name is recorded, as "DlgMessageBox" is in the import
            // row with an unwritable working file.
            seen << dialog->metaObject()->className();
        }
        // The watched window's state when each dialog appeared; the reset test reads entry 1 to
        // see the window maximised rather than full screen under the second question.
        windowStates << (m_watched ? m_watched->windowState() : Qt::WindowNoState);
        if (!grabWhen.isEmpty() && seen.last() == grabWhen)
            WidgetDriver::grabToPng(dialog, grabName);
        // Answered once this poll is over: a dialog that the answer opens
        // (a question of the dialog's own) needs the poll again.
        const QString answer = m_answers.value(seen.size() - 1);
        // The answer is chosen by the dialog's place in seen, and value() gives an empty string
        // once the script runs out. With the dialog as context object, the call is dropped if the
        // dialog is destroyed before it runs.
        QTimer::singleShot(0, dialog, [this, dialog, answer] { respond(dialog, answer); });
    }

    void respond(QWidget *dialog, const QString &answer)
    {
        // Counted before acting, so a missing or unmatched answer still counts toward done() and
        // the test's wait on it ends.
        ++m_responded;
        auto *select = qobject_cast<ProfileSelect *>(dialog);
        if (answer.isEmpty()) {
            qWarning() << "DialogScript: no answer for" << dialog->metaObject()->className();
            dialog->close();
        } else if (answer == "close") {
            dialog->close();
        } else if (select && answer == "cancel") {
            WidgetDriver::click(dialog, "pushButton_cancel");
        } else if (select) {
            // Row numbers index the checkboxes in the order findChildren returns them from the
            // scroll area, so "select:0,3" ticks the first and the fourth; "all" ticks the
            // select-all box instead, and Ok is pressed either way.
            const QList<QCheckBox *> boxes =
                WidgetDriver::child(dialog, "scrollAreaWidgetContents")->findChildren<QCheckBox *>();
            // Drops the seven characters of "select:", leaving "all" or a comma list such as
            // "0,3".
            const QString rows = answer.mid(QStringLiteral("select:").size());
            if (rows == "all") {
                tick(WidgetDriver::child<QCheckBox>(dialog, "checkBox_selectAll"));
            } else {
                for (const QString &row : rows.split(','))
                    tick(boxes.value(row.toInt()));
            }
            WidgetDriver::click(dialog, "pushButton_ok");
        } else if (!WidgetDriver::clickText(dialog, answer)) {
            qWarning() << "DialogScript: no button" << answer;
            dialog->close();
        }
    }

    QStringList m_answers;
    QPointer<QWidget> m_watched;
    QList<QPointer<QWidget>> m_done;
    int m_responded = 0;
    // A member timer, so polling stops when the script goes out of scope at the end of a test.
    QTimer m_poll;
};

// Compared against DialogScript::seen and used as the trigger for the merge-question picture;
// whether it was seen decides whether the settings page is expected once.
const QString mergeQuestion =
    "Would you like to merge these with the current\nmappings, or clear existing mappings first?";

} // namespace

// Each test fills the store, connects the simulated mouse when it needs one, builds the window and
// its menu, and drives menu->handle with a DialogScript answering the dialogs. The window's
// callbacks are lambdas that count calls and record the file dialogs' questions for the tests to
// compare.
class TestExpertMainMenu : public QObject
{
    Q_OBJECT

private:
    // Emplaced first in init and reset last in cleanup, so its lifetime spans those of the other
    // members in every test.
    std::optional<ProcessStateGuard> clean;
    std::unique_ptr<ConnectedMouse> fixture;
    std::unique_ptr<QWidget> window;
    ProfilesView *tree = nullptr;
    ProfileScroller *strip = nullptr;
    ComboBox *box = nullptr;
    // Reset first in cleanup, before the window whose children its Window parts point to.
    std::unique_ptr<ExpertMainMenu> menu;
    UrlRecorder desktop;

    // Read through connectionOn and handed to SaveSequence::run at each save, so a test may change
    // it after the window is made.
    bool switchOn = true;
    // Makes the mouse silent right after a save's upload has been answered, so the flash command
    // that follows goes unanswered.
    bool silentAfterSave = false;
    int saves = 0;
    int memoryBars = 0;
    int pageUpdates = 0;
    int settingsPages = 0;
    QString chosenFile;         // what every file dialog answers
    QStringList fileQuestions; // "caption|start|filter" of each file dialog

    SimulatedMouse *mouse() const { return fixture->mouse(); }
    MouseFunctions *device() const { return fixture->device(); }

    // The tree, the strip and the active-profile box over the store,
    // connected as the window connects them, and the menu on them.
    void makeWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 720);
        tree = new ProfilesView(window.get());
        tree->setGeometry(0, 80, 1000, 560);
        // The strip takes the tree at construction; the connections below keep the two in step in
        // both directions.
        strip = new ProfileScroller(window.get(), tree);
        strip->setGeometry(0, 0, 1000, 76);
        box = new ComboBox(window.get());
        box->setGeometry(20, 660, 195, 30);
        connect(tree, &ProfilesView::addProfile, strip, &ProfileScroller::addProfile);
        connect(tree, &ProfilesView::currentProfileChanged, strip, &ProfileScroller::setCurrentProfile);
        connect(tree, &ProfilesView::profileActivated, strip, &ProfileScroller::setActiveProfile);
        connect(tree, &ProfilesView::globalProfileActivated, strip, &ProfileScroller::setActiveGlobal);
        connect(strip, &ProfileScroller::profileAdded, tree, &ProfilesView::createProfile);
        connect(strip, &ProfileScroller::globalProfileClicked, tree, &ProfilesView::setCurrentGlobal);
        connect(strip, &ProfileScroller::parentProfileClicked, tree, &ProfilesView::setCurrentParent);
        connect(strip, &ProfileScroller::subProfileClicked, tree, &ProfilesView::setCurrentSub);
        // Profiles read from a file reach the strip, and the initial default reaches the tree,
        // through ConfigFile's signals, as in the window.
        ConfigFile *file = ConfigFile::instance();
        connect(file, &ConfigFile::profileFromFile, strip, &ProfileScroller::addProfileFromFile);
        connect(file, &ConfigFile::setInitialDefault, tree, &ProfilesView::setInitialDefault);
        // The blocker keeps clear, setItems and setCurrentIndex from emitting currentIndexChanged,
        // which is wired to activateListEntry below; without it, every refill of the box would
        // activate an entry again.
        connect(tree, &ProfilesView::activeProfilesChanged, box, [this](const QStringList &profiles, int active) {
            const QSignalBlocker blocker(box);
            box->clear();
            box->setItems(profiles);
            box->setCurrentIndex(active);
        });
        // Only index changes made outside the refill activate an entry, as makeUsualWindow's
        // setCurrentIndex does.
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), tree, &ProfilesView::activateListEntry);
        tree->build();
        strip->syncWithModel();
        tree->setCurrent(tree->currentPage());

        ExpertMainMenu::Window parts;
        parts.window = window.get();
        parts.tree = tree;
        parts.strip = strip;
        parts.activeBox = box;
        // Read at call time, so changing switchOn later, as storeInFlash does, reaches the menu.
        parts.connectionOn = [this] { return switchOn; };
        // True only once the fixture has connected a compatible mouse; entriesThatNeedAMouse never
        // connects one.
        parts.mouseConnected = [this] { return device()->isCompatibleMousePresent(); };
        parts.save = [this] {
            ++saves;
            // The rebuilt pages' own events first, as the window's event
            // loop would have run them: behind them, under the sanitizers
            // on a busy machine, the mouse's answers could come too late.
            QTest::qWait(20);
            // Posted events and deferred deletes are flushed before SaveSequence::run, so pages
            // the action tore down are gone before the upload starts.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const SaveSequence::Result result = SaveSequence::run(switchOn);
            // Set only after the save returns, so the save's own upload is answered and only later
            // commands meet a silent mouse.
            if (silentAfterSave)
                mouse()->setSilent(true);
            return result;
        };
        parts.pageUpdate = [this] { ++pageUpdates; };
        parts.memoryBar = [this] { ++memoryBars; };
        parts.showSettingsPage = [this] { ++settingsPages; };
        // Records "caption|start|filter" and answers with chosenFile; leaving chosenFile empty is
        // how a test declines the file dialog.
        const FileChooser chooser = [this](const QString &caption, const QString &start, const QString &filter) {
            fileQuestions << caption + "|" + start + "|" + filter;
            return chosenFile;
        };
        // One chooser serves opening, saving and firmware files, so fileQuestions lists every file
        // dialog asked for, in order.
        parts.openFile = parts.saveFile = parts.openFirmware = chooser;
        menu = std::make_unique<ExpertMainMenu>(parts);
        // The window is exposed before the menu is used, since the pictures grabbed later need it
        // drawn.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Work (with Night) and Play, Play current and active; the working file
    // written.
    void makeUsualWindow()
    {
        // The store is filled before the mouse connects and the window is made, so the views build
        // from these profiles.
        buildStore("Work(Night);Play", "Own global");
        fixture->connect();
        makeWindow();
        // Box entries carry the two-space indent of storeNames. Setting the index goes through
        // activateListEntry and makes Play active, while setCurrentParent makes it current.
        box->setCurrentIndex(box->findText("  Play"));
        tree->setCurrentParent("Play");
        QCOMPARE(store()->activeProfile(), topLevel("Play"));
        QCOMPARE(store()->currentProfile(), topLevel("Play"));
        // Written so that the working file starts out holding this store.
        QVERIFY(ConfigFile::instance()->save());
    }

    // The strip, the tree and the store show the same profiles.
    void checkViewsFollowTheStore()
    {
        // Groups follow store order: a top-level profile opens a group and each sub-profile joins
        // the last one, so "Work(Night);Play" gives {{Work, Night}, {Play}}; a sub-profile before
        // any top-level one is left out.
        QList<QStringList> groups;
        const QList<ProfileData *> list = store()->profiles();
        for (const ProfileData *profile : list) {
            if (profile->subIndex == 255)
                groups.append({profile->name});
            else if (!groups.isEmpty())
                groups.last().append(profile->name);
        }
        QCOMPARE(tree->groupNames(), groups);
        QCOMPARE(strip->groups(), groups);
        QCOMPARE(strip->buttons().size(), groups.size());
        QStringList profiles = storeNames();
        // storeNames starts with the global name, while the box puts it second, after the
        // automatic-switching entry.
        profiles.removeAll(globalProfileName);
        const QStringList entries = QStringList{"Auto Profile Switching", globalProfileName} + profiles;
        QStringList boxEntries;
        for (int i = 0; i < box->count(); ++i)
            boxEntries << box->itemText(i);
        QCOMPARE(boxEntries, entries);
    }

    // The working file and the mouse hold what the store holds.
    void checkSavedAndUploaded()
    {
        QCOMPARE(namesInFile(ConfigFile::workingFilePath()), storeNames());
        // Uploads are answered asynchronously, so the package is compared only once the device
        // awaits no reply.
        QTRY_VERIFY(!device()->isAwaitingReply());
        QCOMPARE(mouse()->ramPackage(), store()->package());
    }

private slots:
    void initTestCase()
    {
        qunsetenv("DISPLAY");
        ProgramFolder::setPath(R7_SHIPPED_DIR);
        QApplication::setFont(appFont());
        qApp->setStyleSheet(AppStyleSheet::joined());
        // QDesktopServices::openUrl on https now calls desktop's open slot instead of a browser;
        // helpArticlesAndInertItems reads what it received.
        QDesktopServices::setUrlHandler("https", &desktop, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("https"); }

    void init()
    {
        clean.emplace();
        // Both calls are needed: the unwritable import row leaves a directory at the working
        // file's path, and other tests leave a plain file there.
        QDir(ConfigFile::workingFilePath()).removeRecursively();
        QFile::remove(ConfigFile::workingFilePath());
        QVERIFY(ConfigFile::instance()->copyStarterFile());
        switchOn = true;
        silentAfterSave = false;
        saves = memoryBars = pageUpdates = settingsPages = 0;
        chosenFile.clear();
        fileQuestions.clear();
        desktop.opened.clear();
        fixture = std::make_unique<ConnectedMouse>(5);
    }

    void cleanup()
    {
        // The menu goes before the window whose children it points to, the fixture next, and the
        // guard last.
        menu.reset();
        window.reset();
        fixture.reset();
        clean.reset();
    }

    void import_data()
    {
        QTest::addColumn<bool>("fileGlobal"); // the file holds a global profile
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<QString>("trouble"); // "unwritable" working file, "unreadable" file
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("globalMapping");
        QTest::addColumn<QString>("boxText"); // empty: whatever the file named
        QTest::addColumn<QString>("defaultPair");
        QTest::addColumn<bool>("finished"); // ran to its save

        // Entries read "name index/sub-index". Importing "Games(Night)" behind Work(Night) and
        // Play appends Games at index 2, with its Night at 2/0.
        const QStringList merged{"Work 0/255", "Night 0/0", "Play 1/255", "Games 2/255", "Night 2/0"};
        const QStringList before{"Work 0/255", "Night 0/0", "Play 1/255"};
        // A file without a global profile brings no merge question: the ticked profiles are
        // appended, and the own global mapping stays.
        QTest::newRow("file without global") << false << true << "" << QStringList{"select:all"}
                                             << QStringList{"select"} << merged << "Own global" << "  Play"
                                             << "" << true;
        QTest::newRow("global left out") << true << true << "" << QStringList{"select:1,2"}
                                         << QStringList{"select"} << merged << "Own global" << "  Play" << ""
                                         << true;
        // Clearing leaves only the file's profiles, numbered from 0, and the file's global
        // mapping.
        QTest::newRow("global, clear current")
            << true << true << "" << QStringList{"select:all", "Clear Current, and Import"}
            << QStringList{"select", mergeQuestion} << QStringList{"Games 0/255", "Night 0/0"} << "File global"
            << "" << "" << true;
        // Behind the file's profiles the earlier ones move down by the
        // file's top-level profiles, the box by every profile read.
        QTest::newRow("global, merge")
            << true << true << "" << QStringList{"select:all", "Merge Mappings"}
            << QStringList{"select", mergeQuestion}
            << QStringList{"Games 0/255", "Night 0/0", "Work 1/255", "Night 1/0", "Play 2/255"} << "File global"
            << "  Play" << "2/255" << true;
        // Declining to overwrite the own global profile keeps it.
        QTest::newRow("global declined")
            << true << true << "" << QStringList{"select:0,1", "No"}
            << QStringList{"select", "You have chosen the Global profile, this will\noverwrite your existing Global "
                                     "Profile. Proceed?"}
            << QStringList{"Work 0/255", "Night 0/0", "Play 1/255", "Games 2/255"} << "Own global" << "  Play" << ""
            << true;
        // Cancelling the selection leaves the store as it was, and nothing is saved.
        QTest::newRow("selection cancelled") << true << true << "" << QStringList{"cancel"}
                                             << QStringList{"select"} << before << "Own global" << "  Play" << ""
                                             << false;
        // With no file chosen, no dialog opens, so the script is empty and done at once.
        QTest::newRow("no file chosen") << true << false << "" << QStringList{} << QStringList{} << before
                                        << "Own global" << "  Play" << "" << false;
        // The working file's path is a directory, the message box that results is closed, and the
        // store keeps its former profiles unsaved.
        QTest::newRow("working file unwritable")
            << true << true << "unwritable" << QStringList{"select:all", "close"}
            << QStringList{"select", "DlgMessageBox"} << before << "Own global" << "  Play" << "" << false;
        // Its names list, but the file does not read: the saved profiles
        // come back, and the user is told.
        QTest::newRow("file does not read, clear current")
            << true << true << "unreadable" << QStringList{"select:all", "Clear Current, and Import", "Ok"}
            << QStringList{"select", mergeQuestion, "The profiles could not be read from\n%1"} << before
            << "Own global" << "  Play" << "" << true;
    }

    void import()
    {
        QFETCH(bool, fileGlobal);
        QFETCH(bool, chooseFile);
        QFETCH(QString, trouble);
        QFETCH(QStringList, script);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, layout);
        QFETCH(QString, globalMapping);
        QFETCH(QString, boxText);
        QFETCH(QString, defaultPair);
        QFETCH(bool, finished);

        // The temporary folder and the file in it are removed when the test ends.
        QTemporaryDir folder;
        // A file name that looks like markup is told as it is.
        const QString path = folder.filePath("R&D <b>games.kvlf");
        // The store is first filled with the file's profiles and written out, and only then
        // replaced by makeUsualWindow; in the other order the file would hold the usual profiles.
        buildStore("Games(Night)", "File global");
        QVERIFY(ConfigFile::instance()->saveToFile(path, fileGlobal ? ConfigFile::Selection() : ConfigFile::Selection{0, 1, 1}));
        if (trouble == "unreadable") {
            // Read from the first "{" on for its names, but not as a file.
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            written.close();
            // Reopening write-only truncates, so the file becomes one zero byte followed by its
            // former bytes.
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(QByteArray(1, '\0') + bytes);
        }
        // Puts the path where the expected message holds %1.
        seen.replaceInStrings("%1", path);
        makeUsualWindow();
        // Kept for the merge row, where Play's entry must move down by the two profiles read.
        const int entryBefore = box->currentIndex();
        if (chooseFile)
            chosenFile = path;
        // A directory at the working file's path makes writing that file fail.
        if (trouble == "unwritable") {
            QFile::remove(ConfigFile::workingFilePath());
            QVERIFY(QDir().mkpath(ConfigFile::workingFilePath()));
        }
        // The log is cleared so the uploads compared at the end count from the import on.
        mouse()->clearLog();

        DialogScript dialogs(script);
        dialogs.grabWhen = mergeQuestion;
        dialogs.grabName = "merge-question";
        // The script answers each dialog from its poll while the action runs; the wait that
        // follows ends once every scripted answer has been given.
        menu->handle(ImportProfiles);
        QTRY_VERIFY(dialogs.done());

        // Exactly one file dialog, asking to open a .kvlf file from the documents folder, whether
        // or not a file was chosen.
        QCOMPARE(fileQuestions, QStringList{"Open|" + ConfigFile::documentsFolder() + "|*.kvlf"});
        QCOMPARE(dialogs.seen, seen);
        QCOMPARE(storeLayout(), layout);
        QCOMPARE(mappingNames(store()->globalProfile()), QStringList{globalMapping});
        QVERIFY(!store()->loading);
        QVERIFY(ConfigFile::instance()->emitInitialDefault);
        checkViewsFollowTheStore();
        if (!boxText.isEmpty()) {
            QCOMPARE(box->currentText(), boxText);
            // The box's text, trimmed of its indent, names the top-level profile that must be
            // active.
            QCOMPARE(store()->activeProfile(), topLevel(boxText.trimmed()));
        }
        // With "global, merge", Games and its Night are read ahead of the earlier profiles, so
        // Play's entry moves two places down.
        if (QByteArray(QTest::currentDataTag()) == "global, merge")
            QCOMPARE(box->currentIndex(), entryBefore + 2);
        if (!defaultPair.isEmpty()) {
            int index = -1;
            int subIndex = -1;
            tree->defaultProfileIndex(&index, &subIndex);
            QCOMPARE(QString("%1/%2").arg(index).arg(subIndex), defaultPair);
        }
        // A finished import saves once, and each save comes with one memory-bar update and one
        // page update; the settings page is shown exactly when the merge question was asked.
        QCOMPARE(saves, finished ? 1 : 0);
        QCOMPARE(memoryBars, saves);
        QCOMPARE(pageUpdates, saves);
        QCOMPARE(settingsPages, seen.contains(mergeQuestion) ? 1 : 0);
        if (finished) {
            checkSavedAndUploaded();
            WidgetDriver::grabToPng(window.get(), QString("after-import-%1").arg(QTest::currentDataTag()));
        } else {
            QCOMPARE(mouse()->uploads(), 0);
        }
    }

    void reset_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("outcome"); // "starter", "global only", "unchanged"
        // "Reset" confirms the warning and "Yes" loads the starter mappings; "No" keeps only the
        // global profile.
        QTest::newRow("starter profiles") << false << QStringList{"Reset", "Yes"} << "starter";
        QTest::newRow("starter profiles, full screen") << true << QStringList{"Reset", "Yes"} << "starter";
        QTest::newRow("without the starter profiles") << false << QStringList{"Reset", "No"} << "global only";
        QTest::newRow("cancelled") << true << QStringList{"Cancel"} << "unchanged";
    }

    void reset()
    {
        QFETCH(bool, fullScreen);
        QFETCH(QStringList, script);
        QFETCH(QString, outcome);
        makeUsualWindow();
        if (fullScreen) {
            // Full screen is set and awaited first, so the test can see whether the window returns
            // to it after the reset.
            window->showFullScreen();
            QTRY_VERIFY(window->isFullScreen());
        }
        mouse()->clearLog();
        const QStringList before = storeLayout();

        // Watching the window records its state as each dialog appears.
        DialogScript dialogs(script, window.get());
        menu->handle(ResetProfiles);
        QTRY_VERIFY(dialogs.done());

        QCOMPARE(dialogs.seen.first(), QString("Note this will delete all mappings, and cannot be\nundone. Ensure "
                                               "that you first save any mappings still\nrequired to file."));
        QCOMPARE(window->isFullScreen(), fullScreen);
        QVERIFY(!store()->loading);
        // A cancelled reset stops at the warning, with profiles, the mouse's configuration and
        // saves untouched.
        if (outcome == "unchanged") {
            QCOMPARE(storeLayout(), before);
            QCOMPARE(mouse()->configResets(), 0);
            QCOMPARE(saves, 0);
            return;
        }
        // Maximised, not full screen, while the reset runs.
        QCOMPARE(dialogs.seen.at(1), QString("Would you like to load the starter mappings?"));
        // At the second question the window is out of full screen, and maximised only when it had
        // been full screen.
        QCOMPARE(bool(dialogs.windowStates.at(1) & Qt::WindowFullScreen), false);
        QCOMPARE(bool(dialogs.windowStates.at(1) & Qt::WindowMaximized), fullScreen);

        QCOMPARE(mouse()->configResets(), 1);
        QCOMPARE(saves, 1);
        QCOMPARE(memoryBars, 1);
        QCOMPARE(pageUpdates, 1);
        // The starter file's names are what a reset with the starter profiles must leave; the
        // non-empty check keeps that comparison from passing on two empty lists.
        const QStringList starter = namesInFile(ConfigFile::starterCopyPath());
        QVERIFY(!starter.isEmpty());
        if (outcome == "starter")
            QCOMPARE(storeNames(), starter);
        else
            QVERIFY(store()->profiles().isEmpty());
        checkViewsFollowTheStore();
        // A restart finds the reset's profiles, and the mouse runs them.
        checkSavedAndUploaded();
        if (fullScreen)
            WidgetDriver::grabToPng(window.get(), "after-reset");
    }

    void storeInFlash_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("mouseAnswers"); // "all", "nothing", "not the flash"
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flashCommands");
        QTest::newRow("stored") << true << "all" << "Settings successfully saved to flash memory." << 1;
        // A failed upload leaves the flash alone.
        QTest::newRow("upload failed") << true << "nothing" << "The mouse did not take the profiles" << 0;
        QTest::newRow("flash unanswered") << true << "not the flash" << "The mouse did not take the profiles" << 1;
        QTest::newRow("switch off") << false << "all" << "No mouse detected" << 0;
    }

    void storeInFlash()
    {
        QFETCH(bool, on);
        QFETCH(QString, mouseAnswers);
        QFETCH(QString, message);
        QFETCH(int, flashCommands);
        makeUsualWindow();
        switchOn = on;
        // A silent mouse answers nothing, so the save's upload fails and no flash command is sent.
        mouse()->setSilent(mouseAnswers == "nothing");
        // The upload is answered, then the mouse falls silent, so the flash command is written but
        // never taken.
        silentAfterSave = mouseAnswers == "not the flash";
        // Taken as a difference from the count before the action, so packets written earlier do
        // not count.
        const int flashBefore = flashCommandsWritten(fixture->transport());

        DialogScript dialogs({"Ok"});
        menu->handle(StoreInFlash);
        QTRY_VERIFY(dialogs.done());

        QVERIFY2(dialogs.seen.first().startsWith(message), qPrintable(dialogs.seen.first()));
        QCOMPARE(saves, on ? 1 : 0);
        QCOMPARE(flashCommandsWritten(fixture->transport()) - flashBefore, flashCommands);
        // The mouse stores in flash only when the switch is on and it answers everything; its
        // flash then holds exactly the store's package.
        QCOMPARE(mouse()->flashWrites(), mouseAnswers == "all" && on ? 1 : 0);
        if (mouse()->flashWrites())
            QCOMPARE(mouse()->flashPackage(), store()->package());
    }

    void exportWritesTheChosenProfiles_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("file chosen") << true;
        QTest::newRow("file dialog cancelled") << false;
    }

    void exportWritesTheChosenProfiles()
    {
        QFETCH(bool, chooseFile);
        makeUsualWindow();
        QTemporaryDir folder;
        const QString path = folder.filePath("export.kvlf");
        if (chooseFile)
            chosenFile = path;

        // Rows 0 and 3 are, in the store's order, the global profile and Play, which the written
        // file lists back.
        DialogScript dialogs({"select:0,3"});
        menu->handle(ExportProfiles);
        QTRY_VERIFY(dialogs.done());

        // The save dialog starts on a suggested file name in the documents folder.
        QCOMPARE(fileQuestions, QStringList{"Save As|" + ConfigFile::documentsFolder()
                                            + "/Corvanelle Configuration.kvlf|*.kvlf"});
        QCOMPARE(QFileInfo::exists(path), chooseFile);
        if (chooseFile)
            QCOMPARE(namesInFile(path), (QStringList{"Global", "  Play"}));
        QCOMPARE(saves, 0);
    }

    // The help articles open through the desktop's handler; the items from
    // the firmware-check row on do nothing at all.
    void helpArticlesAndInertItems()
    {
        makeUsualWindow();
        // Waits for the connection's traffic to end before clearing the log, so the commands
        // checked at the end are the menu's alone.
        QTest::qWait(50);
        QTRY_VERIFY(!device()->isAwaitingReply());
        mouse()->clearLog();
        const QStringList before = storeLayout();
        // Each item is handled at once and must leave no modal dialog behind.
        for (int item : {int(Introduction), int(ReleaseNotes), int(FirstInert), 13, 40}) {
            menu->handle(item);
            QVERIFY(!QApplication::activeModalWidget());
        }
        // Exactly the introduction and the changelog reach the URL handler, in that order.
        QCOMPARE(desktop.opened, (QList<QUrl>{QUrl(introductionUrl), QUrl(changelogUrl)}));
        QCOMPARE(storeLayout(), before);
        QVERIFY(fileQuestions.isEmpty());
        QCOMPARE(saves + memoryBars + pageUpdates, 0);
        // A short wait, so any command the items queued would already show in the log.
        QTest::qWait(20);
        QVERIFY(mouse()->commands().isEmpty());
    }

    void quitEndsTheProgram()
    {
        makeUsualWindow();
        QVERIFY(QuitCheck::endsTheEventLoop([this] { menu->handle(Quit); }));
    }

    void entriesThatNeedAMouse_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("reset") << int(ResetProfiles);
        QTest::newRow("tilt calibration") << int(CalibrateTilt);
    }

    void entriesThatNeedAMouse()
    {
        QFETCH(int, item);
        // No fixture->connect here, so mouseConnected is false and both entries stop at the
        // no-mouse message.
        buildStore("Work(Night);Play", "Own global");
        makeWindow();
        const QStringList before = storeLayout();

        DialogScript dialogs({"Ok"});
        menu->handle(item);
        QTRY_VERIFY(dialogs.done());

        QCOMPARE(dialogs.seen, QStringList{noMouseText()});
        QCOMPARE(storeLayout(), before);
        QCOMPARE(saves, 0);
        // The tilt calibration counts as offered all the same.
        QCOMPARE(QSettings(SettingsFile::path(), QSettings::IniFormat).value("HasDoneCalibration", false).toBool(),
                 item == CalibrateTilt);
    }
};

// QTEST_MAIN makes the application object and runs the slots; the moc include that follows serves
// the two Q_OBJECT classes declared in this file.
QTEST_MAIN(TestExpertMainMenu)
#include "tst_expertmainmenu.moc"

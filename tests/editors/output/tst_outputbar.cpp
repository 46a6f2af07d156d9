// The output picker: the library popup driven by clicks and keys, what a pick
// writes into the mapping, copy-on-write of inherited mappings, shortcut
// recording through a fake desktop, the vibration panel and renaming.
#include "ActionLibrary.h"
#include "AppFont.h"
#include "AppStyleSheet.h"
#include "DialogAnswerer.h"
#include "FakeInputHookBackend.h"
#include "HintsArea.h"
#include "ModelSnapshot.h"
#include "MouseFunctions.h"
#include "OutputAction_Haptic.h"
#include "OutputBuilders.h"
#include "PageDriver.h"
#include "PickerEdits.h"
#include "PickerHost.h"
#include "Predefined.h"
#include "ProcessStateGuard.h"
#include "ProgramFolder.h"
#include "RecordClickGuard.h"
#include "RowDriver.h"
#include "SampleModel.h"
#include "SettingsFile.h"
#include "TestFiles.h"
#include "TimeBounds.h"
#include "VibrationPanel.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <utility>

#include <optional>

// Registering PickerHost::Place lets QFETCH carry it in data rows. Registering the mapping pointer
// lets QSignalSpy store the configChanged and childMappingAdded arguments, which the tests read
// back with value<InputMapActionConfig *>() and compare with the mapping they expect.
Q_DECLARE_METATYPE(PickerHost::Place)
Q_DECLARE_METATYPE(InputMapActionConfig *)

using TestFiles::writeFile;

namespace {

const QString down = QString::fromUtf8("\u2193");
const QString up = QString::fromUtf8("\u2191");

// Virtual-key codes the fake desktop reports.
constexpr long vkControlLeft = 0xA2;
constexpr long vkShiftLeft = 0xA0;
constexpr long vkA = 0x41;
constexpr long vkC = 0x43;
// unknownKeysAreLeftOut first checks that OutputAction_Keyboard::setFromKeyCode refuses this code,
// so what that test expects depends on the code staying unmapped.
constexpr long vkUnknown = 0xE8; // assigned to no key

// Each call opens the INI file at SettingsFile::path(). init and vibrationNeedsAMotor write
// LastMouseConnected through it before a host is made, so the bar they build sees the value that
// test chose.
QSettings settings()
{
    return QSettings(SettingsFile::path(), QSettings::IniFormat);
}

using WidgetDriver::clickText;

// True only when the named child exists and is visible. A child that has not been made yet, such
// as the red dot before any vibration is set, counts as not shown instead of failing the lookup.
bool shown(const QWidget *root, const char *name)
{
    const QWidget *w = WidgetDriver::child(root, name);
    return w && w->isVisible();
}

// Types the name into the rename dialog and clicks "Rename".
void renameTo(QWidget *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>();
    edit->setFocus();
    // Selecting everything first makes the typed keys replace the current name instead of adding
    // to it, so the given name becomes the whole field.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    clickText(dialog, "Rename");
}

// Reads the first QLabel under the HintsArea singleton. Tests expect hintText(10) while the popup
// is open and hintText(0) once it has closed.
QString hint()
{
    return HintsArea::instance()->findChild<QLabel *>()->text();
}

std::shared_ptr<OutputAction_Haptic> haptic(int strength)
{
    // The strength is cast to quint8, so the callers' values (30, 42, 50, 100) pass unchanged. The
    // duration of 7 is set on every record this helper makes.
    auto r = std::make_shared<OutputAction_Haptic>(OutputType::Haptic);
    r->strength = quint8(strength);
    r->duration.setValue(7);
    return r;
}

// A mapping of an input type, as the cards and layers make them.
InputMapPtr mappingOfType(int inputType)
{
    // Each range-like input type gets its own mapping class, so the bar sees the same concrete
    // type a card or layer would hand it. Button and any other type fall to the default and get
    // SampleModel::button(1).
    switch (inputType) {
    case InputType::Movement:
        return std::make_shared<InputMapAction_Movement>(inputType);
    case InputType::Scroll:
        return std::make_shared<InputMapAction_Scroll>(inputType);
    case InputType::ForceRange:
        return std::make_shared<InputMapAction_Force>(inputType);
    case InputType::AngleRange:
        return std::make_shared<InputMapAction_Angle>(inputType);
    default:
        return SampleModel::button(1);
    }
}

} // namespace

// Each test wraps one mapping in a PickerHost and drives its OutputBar. init and cleanup rebuild
// the model, the fake desktop and the process-state guard for every test function and every data
// row, so no row sees another row's edits.
class TestOutputBar : public QObject
{
    Q_OBJECT

    QTemporaryDir programFolder;
    // Kept in an optional so that init can emplace a fresh guard per test and cleanup can reset it
    // last, after the host, the mappings and the desktop are gone.
    std::optional<ProcessStateGuard> clean;
    // Valid only between init and cleanup. backend() dereferences it without a check.
    std::optional<FakeInputHookBackend::Installed> desktop;
    // cleanup resets this first, so the bar is destroyed before the mappings and the fake desktop
    // it was built on.
    std::unique_ptr<PickerHost> host;
    // The global profile's mapping, which the current profile "Work" inherits,
    // and Work's own.
    InputMapPtr inherited;
    // Owned by the current profile "Work". Most tests edit this one, which needs no copy-on-write.
    InputMapPtr own;

    PackageCreator *model() const { return PackageCreator::instance(); }
    ProfileData *work() const { return model()->currentProfile(); }
    FakeInputHookBackend *backend() const { return desktop->backend(); }

    // Replaces any previous host. The result of show() is returned so that callers can QVERIFY
    // that the bar was really put on screen.
    bool makeHost(InputMapActionConfig *mapping, PickerHost::Place place)
    {
        host = std::make_unique<PickerHost>(mapping, place);
        return host->show();
    }
    void typeKeys(const QString &text)
    {
        // Each character is sent as its Latin-1 key to the widget that holds the keyboard. The
        // tests type only plain ASCII letters, and each typed key becomes one key click.
        for (const QChar c : text)
            QTest::keyClick(host->keyTarget(), c.toLatin1());
    }
    void pressKey(Qt::Key key) { QTest::keyClick(host->keyTarget(), key); }

private slots:
    void initTestCase()
    {
        // Needed at runtime as well as the declaration above, because QSignalSpy has to copy the
        // pointer arguments into QVariants when the signal is emitted.
        qRegisterMetaType<InputMapActionConfig *>();
        QVERIFY(programFolder.isValid());
        // Points the program folder at a temporary directory and writes pickerLibraryFile() there
        // as the basic profile file. Every test therefore sees the same library groups and entries
        // that the expected row lists spell out.
        ProgramFolder::setPath(programFolder.path());
        QVERIFY(writeFile(Predefined::profilesFolder() + Predefined::basicFileName(), pickerLibraryFile()));
        // The joined style sheet is applied so that popup heights, row heights and button widths
        // match the pixel sizes the tests compare. cleanupTestCase clears it again.
        qApp->setStyleSheet(AppStyleSheet::joined());
    }
    void cleanupTestCase()
    {
        qApp->setStyleSheet(QString());
        ProgramFolder::setPath(QString());
    }

    void init()
    {
        // The guard comes first and the desktop second; cleanup undoes them in the reverse order.
        clean.emplace();
        desktop.emplace();
        // A model with a vibration motor was connected last.
        settings().setValue("LastMouseConnected", 30);
        // The global profile holds the mapping "Hold". It has two press outputs (a click and a
        // vibration at strength 30), one release output and one child "Inside". The copy-on-write
        // tests check that all of these survive untouched.
        ProfileData *global = SampleModel::emptyModel();
        inherited = SampleModel::button(0, "Hold");
        inherited->activationOutputs = {click(0, 2), haptic(30)};
        inherited->deactivationOutputs = {click(0, 0)};
        inherited->addChild(SampleModel::button(2, "Inside"));
        global->inputMaps = {inherited};
        // "Work" is added as the current profile and holds only its own mapping, so
        // work()->inputMaps.size() shows whether an edit copied the inherited mapping into it.
        ProfileData *profile = model()->addProfile(0, 255, "Work");
        own = SampleModel::button(1);
        profile->inputMaps = {own};
        // Cleared last, once the model is built. While loading is true, outputChange changes
        // nothing, as unknownEntryOrLoadingChangesNothing shows.
        model()->loading = false;
    }
    void cleanup()
    {
        // Same order as the teardown rule above: the host, then the mappings, then the desktop,
        // then the guard.
        host.reset();
        own.reset();
        inherited.reset();
        desktop.reset();
        clean.reset();
    }

    // ------------------------------------------------------------ the popup

    void searchHidesWhatLacksTheLetters_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<QString>("typed");
        // The rows differ only in case and view but expect the same results, so the search ignores
        // letter case in both views.
        QTest::newRow("simple, lower case") << PickerHost::SimpleTop << "cod";
        QTest::newRow("simple, upper case") << PickerHost::SimpleTop << "COD";
        QTest::newRow("expert, mixed case") << PickerHost::Expert << "cOd";
    }
    void searchHidesWhatLacksTheLetters()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(QString, typed);
        QVERIFY(makeHost(own.get(), place));
        QVERIFY(host->openPopup());
        // Before anything is typed, only the five top-level groups are rows.
        QCOMPARE(host->shownRows(), (QStringList{"Do Nothing", "Editing", "Media", "Clicks", "Letters"}));
        QCOMPARE(hint(), HintsArea::hintText(10));

        typeKeys(typed);
        QCOMPARE(host->combo()->lineEdit()->text(), typed);
        // "cod" matches only the entry "Code Block". Its group "Editing" and sub-group "Text" are
        // shown as the path down to it.
        QCOMPARE(host->shownRows(), (QStringList{"Editing", "Text", "Code Block"}));
        QVERIFY(!shown(host->popup(), "noItemsLabel"));

        // Backspace takes the search back letter by letter, Delete empties it.
        // Sub-groups are searched like entries; a group's own text is not.
        pressKey(Qt::Key_Backspace);
        // Backspace leaves "co". That matches "Copy" and "Code Block" under Editing, the sub-group
        // "Recording" itself and its entry "Record Screen" under Media.
        QCOMPARE(host->combo()->lineEdit()->text(), typed.left(2));
        QCOMPARE(host->shownRows(),
                 (QStringList{"Editing", "Copy", "Text", "Code Block", "Media", "Recording", "Record Screen"}));
        // Delete does not take a single letter: it empties the search, and the tree falls back to
        // the five groups.
        pressKey(Qt::Key_Delete);
        QCOMPARE(host->combo()->lineEdit()->text(), QString());
        QCOMPARE(host->shownRows(), (QStringList{"Do Nothing", "Editing", "Media", "Clicks", "Letters"}));
    }

    void searchWithoutMatchSaysSo_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::newRow("simple") << PickerHost::SimpleTop;
        QTest::newRow("expert") << PickerHost::Expert;
    }
    void searchWithoutMatchSaysSo()
    {
        QFETCH(PickerHost::Place, place);
        QVERIFY(makeHost(own.get(), place));
        QVERIFY(host->openPopup());
        // No library row contains "xq", so the tree is hidden and the label takes its place.
        typeKeys("xq");
        QVERIFY(!host->tree()->isVisible());
        QVERIFY(shown(host->popup(), "noItemsLabel"));
        QCOMPARE(WidgetDriver::child<QLabel>(host->popup(), "noItemsLabel")->text(), QString("No items found"));
        // One row high, and still open to take the keys.
        QCOMPARE(host->popup()->height(), 28 + host->combo()->rowHeight() + 2);
        QVERIFY(host->combo()->isPopupVisible());
        QVERIFY(!WidgetDriver::grabToPng(host->picture(), QString("popup-no-match-%1").arg(QTest::currentDataTag()))
                     .isEmpty());
        // In the expert view the popup is also grabbed on its own, besides the host picture.
        if (!host->simple)
            QVERIFY(!WidgetDriver::grabToPng(host->popup(), "popup-no-match-expert-popup").isEmpty());

        // Backspace leaves "x". That matches the sub-group "Text" and the entry "Letter X", so the
        // tree is shown again with their groups.
        pressKey(Qt::Key_Backspace);
        QCOMPARE(host->combo()->lineEdit()->text(), QString("x"));
        QVERIFY(host->tree()->isVisible());
        QVERIFY(!shown(host->popup(), "noItemsLabel"));
        // "Text" itself matches, none of its entries.
        QCOMPARE(host->shownRows(), (QStringList{"Editing", "Text", "Letters", "Letter X"}));
    }

    // Keys typed into the open list, into the tree or the popup while the
    // tree is hidden: what the list shows, whether it is still open, and what
    // the mapping holds then. No key is handed round between the popup and
    // its tree.
    void typedKeys_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("rows"); // "No items found" when it says so
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("picked"); // the entry the mapping took; empty: none

        // Expected row lists shared by many cases below.
        const QStringList groups{"Do Nothing", "Editing", "Media", "Clicks", "Letters"};
        const QStringList cod{"Editing", "Text", "Code Block"};
        const QStringList nothing{"No items found"};
        QStringList letters{"Letters"};
        // 'A' through 'Y' gives 25 entries. With the "Letters" group that makes 26 rows, the same
        // count rowsAreCapped sees after typing "letter".
        for (char letter = 'A'; letter <= 'Y'; ++letter)
            letters << QStringLiteral("Letter %1").arg(QChar(letter));
        struct Row
        {
            const char *name;
            QString keys;
            QStringList rows;
            bool open;
            QString picked;
        };
        // Each key is one space-separated name that WidgetDriver::pressKey turns into a key press.
        // "Space", "Del", "Esc" and combinations such as "Ctrl+Z" are names, not text.
        const QList<Row> rows{
            {"letters", "c o d", cod, true, {}},
            {"capitals and a space", "L E T T E R Space B", {"Letters", "Letter B"}, true, {}},
            {"a digit matching nothing", "9", nothing, true, {}},
            {"Backspace",
             "c o d Backspace",
             {"Editing", "Copy", "Text", "Code Block", "Media", "Recording", "Record Screen"},
             true,
             {}},
            {"Delete", "c o d Del", groups, true, {}},
            {"Escape", "c o Esc", {}, false, {}},
            {"Escape at once", "Esc", {}, false, {}},
            {"Escape after nothing found", "x q Esc", {}, false, {}},
            {"other keys after nothing found",
             "x q Down Up PgDown PgUp Home End Left Right Shift Ctrl F5 Ctrl+Z Return Enter",
             nothing,
             true,
             {}},
            {"Backspace after nothing found", "x q F5 Backspace", {"Editing", "Text", "Letters", "Letter X"}, true, {}},
            {"Tab after nothing found", "x q Tab", nothing, true, {}},
            {"Return opens a group",
             "Down Down Return",
             {"Do Nothing", "Editing", "Copy", "Paste", "Text", "Media", "Clicks", "Letters"},
             true,
             {}},
            {"Return takes an entry", "b o l d Down Down Down Return", {}, false, "Bold"},
            {"Enter takes an entry", "p a s t e Down Down Enter", {}, false, "Paste"},
            {"arrows at the end",
             "End Down Down PgDown Right Right Down Down End PgDown",
             groups.mid(0, 4) + letters,
             true,
             {}},
            {"arrows at the start", "Home Up PgUp Left Left", groups, true, {}},
            {"Page keys", "l e t t e r PgDown PgDown PgUp PgDown PgDown PgDown", letters, true, {}},
            {"Tab", "c o d Tab", cod, true, {}},
            {"a modifier alone", "c Shift o Ctrl d Alt", cod, true, {}},
            {"an F-key", "F5 c o F1 d F12", cod, true, {}},
            {"Ctrl+letters", "c Ctrl+Z o Ctrl+F d Ctrl+Shift+X", cod, true, {}},
        };
        // Every case is added twice, once for each view, with the view name as the tag prefix.
        for (const auto &[place, view] : {std::pair{PickerHost::SimpleTop, "simple"}, {PickerHost::Expert, "expert"}}) {
            for (const Row &row : rows)
                QTest::addRow("%s: %s", view, row.name) << place << row.keys << row.rows << row.open << row.picked;
        }
    }
    void typedKeys()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(QString, keys);
        QFETCH(QStringList, rows);
        QFETCH(bool, open);
        QFETCH(QString, picked);
        // The mapping is named "Mine" and has a click, so it is easy to see whether a key sequence
        // picked something or left the mapping as it was.
        own->name = "Mine";
        own->activationOutputs = {click(1, 1)};
        QVERIFY(makeHost(own.get(), place));
        // Saved so that a popup closed without a pick can be shown to leave the combo text as it
        // was before opening.
        const QString before = host->combo()->currentText();
        QVERIFY(host->openPopup());
        for (const QString &key : keys.split(' '))
            QVERIFY(WidgetDriver::pressKey(key, host->keyTarget()));
        // While the label is shown, the tree rows are not compared. The expected list then holds
        // only the label's text.
        const bool noItems = shown(host->popup(), "noItemsLabel");
        QCOMPARE(noItems ? QStringList{"No items found"} : host->shownRows(), rows);
        QCOMPARE(host->combo()->isPopupVisible(), open);
        QCOMPARE(host->popup()->isVisible(), open);
        if (picked.isEmpty()) {
            QCOMPARE(own->name, QString("Mine"));
            QCOMPARE(RowDriver::describe(own->activationOutputs), RowDriver::describe(OutputList{click(1, 1)}));
            // Only checked once the popup has closed. While it is open, the editable combo's text
            // is the search that was typed.
            if (!open)
                QCOMPARE(host->combo()->currentText(), before);
            return;
        }
        QCOMPARE(own->name, picked);
        // Only a prefix is compared, because in the expert view the combo text goes on with the
        // outputs, as in "Copy : CTRL left ↓ | C ↓".
        QVERIFY2(host->combo()->currentText().startsWith(picked), qPrintable(host->combo()->currentText()));
        // The entry is found by name in the host's library entries, and the mapping's outputs must
        // describe the same as that entry's.
        for (const LibraryEntryPtr &entry : host->entries) {
            if (entry->name == picked)
                QCOMPARE(RowDriver::describe(own->activationOutputs), RowDriver::describe(entry->activationOutputs));
        }
    }

    // The bar goes while its list is open and holds the keyboard (the cards
    // of a page shown anew are built again): the list's focus leaving as it
    // goes reaches nothing of the half-destroyed bar.
    void barGoesWhileItsListIsOpen_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<QString>("typed");
        QTest::newRow("expert, rows shown") << PickerHost::Expert << "b";
        QTest::newRow("expert, no match") << PickerHost::Expert << "xq";
    }
    void barGoesWhileItsListIsOpen()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(QString, typed);
        QVERIFY(makeHost(own.get(), place));
        QVERIFY(host->openPopup());
        typeKeys(typed);
        // The keyboard where a user's typing put it.
        QWidget *target = host->keyTarget();
        // The window is made active and given focus explicitly, because focus is only granted
        // inside an active window. QTRY_VERIFY waits until it has arrived.
        QApplication::setActiveWindow(target->window());
        target->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(target->hasFocus());
        // host->bar is cleared in the same step as the delete, so nothing in the host can reach
        // the destroyed bar afterwards.
        delete std::exchange(host->bar, nullptr);
        // The hint is back to hintText(0), so the popup's closing during the bar's destruction
        // still reset it.
        QCOMPARE(hint(), HintsArea::hintText(0));
    }

    // The popup opened again shows the whole library, whatever was searched before.
    void reopenedPopupShowsEverything()
    {
        QVERIFY(makeHost(own.get(), PickerHost::Expert));
        QVERIFY(host->openPopup());
        typeKeys("bold");
        QVERIFY(host->clickRow("Bold"));
        QVERIFY(!host->combo()->isPopupVisible());
        QCOMPARE(hint(), HintsArea::hintText(0));
        QVERIFY(host->openPopup());
        // After the pick the search field stays empty and shows the picked entry with its outputs
        // only as a placeholder, which is why the next check sees all groups.
        QCOMPARE(host->combo()->lineEdit()->placeholderText(), QString("Bold : CTRL left ↓ | B ↓"));
        QCOMPARE(host->shownRows(), (QStringList{"Do Nothing", "Editing", "Media", "Clicks", "Letters"}));
    }

    void rowsAreCapped_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("simple: 10 rows") << PickerHost::SimpleTop << 10 << 25;
        QTest::newRow("expert: 20 rows") << PickerHost::Expert << 20 << 18;
    }
    void rowsAreCapped()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(int, rows);
        QFETCH(int, rowHeight);
        QVERIFY(makeHost(own.get(), place));
        QVERIFY(host->openPopup());
        // With the row heights from the data, the five groups give 28 + 125 + 2 = 155 pixels in
        // the simple view and 28 + 90 + 2 = 120 in the expert view.
        QCOMPARE(host->popup()->height(), 28 + 5 * rowHeight + 2); // the five groups
        typeKeys("letter");
        QCOMPARE(host->shownRows().size(), 26);
        // 26 rows are shown but the height stops at the cap: 28 + 10 × 25 + 2 = 280 in the simple
        // view and 28 + 20 × 18 + 2 = 390 in the expert view. The remaining rows need scrolling.
        QCOMPARE(host->popup()->height(), 28 + rows * rowHeight + 2);
        QVERIFY(!WidgetDriver::grabToPng(host->picture(), QString("popup-%1").arg(QTest::currentDataTag())).isEmpty());
        if (!host->simple)
            QVERIFY(!WidgetDriver::grabToPng(host->popup(), "popup-expert-popup").isEmpty());
    }

    void simplePopupOpensWhereThereIsRoom_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<bool>("above");
        QTest::newRow("room below") << PickerHost::SimpleTop << false;
        // The SimpleBottom host places the bar where there is no room below it, so the popup must
        // open above the combo.
        QTest::newRow("no room below") << PickerHost::SimpleBottom << true;
        QTest::newRow("expert: always below") << PickerHost::Expert << false;
    }
    void simplePopupOpensWhereThereIsRoom()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(bool, above);
        QVERIFY(makeHost(own.get(), place));
        QVERIFY(host->openPopup());
        const QRect combo = host->comboRect();
        const QRect popup = host->popupRect();
        // The bar's layout: 5 pixels round the combo in the simple view.
        const int margin = host->simple ? 5 : 0;
        if (above)
            QCOMPARE(popup.bottom() + 1, combo.top() - margin);
        else
            QCOMPARE(popup.top(), combo.bottom() + 1 + margin);
        // The popup starts 3 pixels left of the combo and is 5 pixels wider. For example, a combo
        // at x 100 that is 200 wide gives a popup at x 97 that is 205 wide.
        QCOMPARE(popup.left(), combo.left() - 5 + 2);
        QCOMPARE(popup.width(), combo.width() + 5);
        QVERIFY(!WidgetDriver::grabToPng(host->picture(), QString("popup-%1").arg(QTest::currentDataTag())).isEmpty());
    }

    // Return opens a closed group and picks an entry; the arrows move.
    void arrowsAndReturnPick()
    {
        // With the name "Copy", the popup opens with Copy selected and its group Editing expanded.
        own->name = "Copy";
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QVERIFY(host->openPopup());
        // The entry the combo shows is selected, its group open.
        QCOMPARE(host->tree()->currentIndex().data().toString(), QString("Copy"));
        QVERIFY(host->shownRows().contains("Paste"));
        // From Copy, the first Down reaches "Paste" and the second reaches the closed sub-group
        // "Text".
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        QCOMPARE(host->tree()->currentIndex().data().toString(), QString("Text"));
        // Return on a closed group only expands it; the popup stays open and the mapping is
        // unchanged.
        pressKey(Qt::Key_Return);
        QVERIFY(host->shownRows().contains("Bold")); // opened, nothing picked
        QVERIFY(host->combo()->isPopupVisible());
        // The first row inside Text is "Bold", and Return on an entry picks it and closes the
        // popup.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        QVERIFY(!host->combo()->isPopupVisible());
        QCOMPARE(host->combo()->currentText(), QString("Bold"));
        QCOMPARE(own->name, QString("Bold"));
        QCOMPARE(RowDriver::describe(own->activationOutputs), (QStringList{"CTRL left↓", "B↓"}));
    }

    void hoverButtonElidesTheText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "Copy" << false;
        // An ampersand must be shown literally and must not become a keyboard mnemonic.
        QTest::newRow("ampersand") << "R&D" << false;
        QTest::newRow("long") << QString("Copy and paste and copy again ").repeated(4) << true;
        // Each flag is two regional-indicator code points, which is four UTF-16 units, so a cut by
        // code units could split one flag. The mixed row adds an emoji, a combining accent and a
        // flag.
        QTest::newRow("long, of flags") << QString::fromUtf8("\U0001F1EB\U0001F1F7").repeated(150) << true;
        QTest::newRow("long, mixed") << QString::fromUtf8("ab\U0001F600c\u0301\U0001F1EB\U0001F1F7").repeated(40)
                                     << true;
    }
    void hoverButtonElidesTheText()
    {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        own->name = name;
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        auto *button = WidgetDriver::child<QPushButton>(host->combo(), "renameButton");
        QVERIFY(button && !button->isVisible());
        // A synthetic enter event makes the rename button appear without moving the real pointer.
        // The leave event below hides it again.
        QEnterEvent enter(QPointF(20, 10), QPointF(20, 10), host->combo()->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(host->combo(), &enter);
        QVERIFY(button->isVisible());
        const QFontMetrics metrics(appFont());
        // The text kept before the "..." has to fit into the bar's width minus 2.5 times its
        // height.
        const int room = int(host->bar->width() - 2.5 * host->bar->height());
        // The name as typed, no shortcut made of an '&', cut between whole
        // characters only.
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        const QString shown = WidgetDriver::shownButtonText(button->text());
        QCOMPARE(shown.endsWith("..."), elided);
        const QString kept = elided ? shown.chopped(3) : shown;
        QVERIFY(name.startsWith(kept));
        // Checks that the cut falls between whole graphemes. A cut after the first half of a flag,
        // or between "c" and its combining accent, would fail here.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
        characters.setPosition(kept.size());
        QVERIFY(characters.isAtBoundary());
        QVERIFY(metrics.horizontalAdvance(kept) <= room);
        // The button is sized to the advance of its shown text plus 30 pixels.
        QCOMPARE(button->width(), metrics.horizontalAdvance(shown) + 30);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(host->combo(), &leave);
        QVERIFY(!button->isVisible());
    }

    // ------------------------------------------------------------ picks

    void pickReplacesTheOutputs_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<QString>("comboText");
        QTest::newRow("simple") << PickerHost::SimpleTop << "Copy";
        QTest::newRow("expert") << PickerHost::Expert << "Copy : CTRL left ↓ | C ↓";
    }
    void pickReplacesTheOutputs()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(QString, comboText);
        // The mapping starts with a press list and a release list of its own, so the test can
        // check that the pick replaces both rather than adding to them.
        own->activationOutputs = {click(1, 1)};
        own->deactivationOutputs = {click(2, 1)};
        QVERIFY(makeHost(own.get(), place));
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        QSignalSpy hidden(host->bar, &OutputBar::hideActionLibrary);
        QVERIFY(host->openPopup());
        // Clicking a group row picks nothing and keeps the popup open. Only its arrow expands it.
        QVERIFY(host->clickRow("Editing")); // a group is not picked
        QVERIFY(host->combo()->isPopupVisible());
        QVERIFY(host->clickArrow("Editing"));
        QVERIFY(host->clickRow("Copy"));

        QVERIFY(!host->combo()->isPopupVisible());
        QCOMPARE(host->combo()->currentText(), comboText);
        QCOMPARE(own->name, QString("Copy"));
        QCOMPARE(RowDriver::describe(own->activationOutputs), (QStringList{"CTRL left↓", "C↓"}));
        // The release list undoes the press list in reverse order: C goes up before CTRL.
        QCOMPARE(RowDriver::describe(own->deactivationOutputs), (QStringList{"C↑", "CTRL left↑"}));
        QCOMPARE(changed.count(), 1);
        // The signal carries the edited mapping itself.
        QCOMPARE(changed.first().first().value<InputMapActionConfig *>(), own.get());
        // own already belongs to Work, so picking edits it in place and adds no copy.
        QCOMPARE(work()->inputMaps.size(), 1); // nothing copied
        // The expert card hides the picker once it closed and once it picked.
        QCOMPARE(hidden.count(), host->simple ? 0 : 2);

        // The library keeps its own records.
        const LibraryEntryPtr entry = host->entries.at(1);
        QCOMPARE(entry->name, QString("Copy"));
        QVERIFY(entry->activationOutputs.first() != own->activationOutputs.first());
    }

    void pickAddsTheNestedEntries()
    {
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QSignalSpy added(host->bar, &OutputBar::childMappingAdded);
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        // Runs at each childMappingAdded and checks that configChanged has not yet been sent, so
        // both children are announced before the single change.
        connect(host->bar, &OutputBar::childMappingAdded, this,
                [&changed] { QCOMPARE(changed.count(), 0); }); // the children come first
        QVERIFY(host->openPopup());
        QVERIFY(host->clickArrow("Clicks"));
        // Nested entries are no rows of the tree.
        QCOMPARE(host->shownRows().mid(3, 2), (QStringList{"Clicks", "Left with nested"}));
        QVERIFY(host->clickRow("Left with nested"));

        QCOMPARE(own->children.size(), 2);
        QCOMPARE(added.count(), 2);
        QCOMPARE(changed.count(), 1);
        // Index 6 is "Left with nested", whose two children the mapping must receive as copies.
        const LibraryEntryPtr entry = host->entries.at(6);
        QCOMPARE(entry->name, QString("Left with nested"));
        const QStringList names{"Inner copy", "Inner paste"};
        for (int i = 0; i < 2; ++i) {
            InputMapActionConfig *child = own->children.at(i).get();
            QCOMPARE(added.at(i).first().value<InputMapActionConfig *>(), child);
            QCOMPARE(child->name, names.at(i));
            QCOMPARE(child->parent, own.get());
            // Each child is a new mapping parented to own, not the library's child object. Its
            // outputs are new records as well.
            QVERIFY(child != entry->children.at(i)->inputMapping.get());
            QVERIFY(child->activationOutputs.first() != entry->children.at(i)->inputMapping->activationOutputs.first());
        }
        QCOMPARE(RowDriver::describe(own->children.at(1)->activationOutputs), QStringList{"V"});
    }

    // Inputs without a release phase get every output in the press list, so no
    // key stays held, and carry no nested inputs.
    void inputsWithoutReleasePhaseGetEverythingOnPress_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("press");
        QTest::addColumn<QStringList>("release");
        QTest::addColumn<int>("children");
        const QStringList ctrlC{"CTRL left↓", "C↓", "C↑", "CTRL left↑"};
        // Only the button keeps a release list. Every other type gets all four Ctrl+C outputs in
        // order on press and nothing on release.
        QTest::newRow("button") << InputType::Button << "Copy" << QStringList{"CTRL left↓", "C↓"}
                                << QStringList{"C↑", "CTRL left↑"} << 0;
        QTest::newRow("movement") << InputType::Movement << "Copy" << ctrlC << QStringList() << 0;
        QTest::newRow("scroll") << InputType::Scroll << "Copy" << ctrlC << QStringList() << 0;
        QTest::newRow("force range") << InputType::ForceRange << "Copy" << ctrlC << QStringList() << 0;
        QTest::newRow("angle range") << InputType::AngleRange << "Copy" << ctrlC << QStringList() << 0;
        QTest::newRow("button, nested entries")
            << InputType::Button << "Left with nested" << QStringList{"type 12"} << QStringList{"type 12"} << 2;
        // On an angle range the nested entry's outputs all go into the press list, and no children
        // are made, so no child signal is sent.
        QTest::newRow("angle range, nested entries")
            << InputType::AngleRange << "Left with nested" << QStringList{"type 12", "type 12"} << QStringList() << 0;
    }
    void inputsWithoutReleasePhaseGetEverythingOnPress()
    {
        QFETCH(int, inputType);
        QFETCH(QString, entry);
        const InputMapPtr mapping = mappingOfType(inputType);
        work()->inputMaps = {mapping};
        QVERIFY(makeHost(mapping.get(), PickerHost::Expert));
        QSignalSpy added(host->bar, &OutputBar::childMappingAdded);
        // Calls outputChange directly with the group that holds the entry: Copy sits under
        // Editing, and the nested entry under Clicks.
        host->bar->outputChange(entry == "Copy" ? "Editing" : "Clicks", QString(), entry);
        QTEST(RowDriver::describe(mapping->activationOutputs), "press");
        QTEST(RowDriver::describe(mapping->deactivationOutputs), "release");
        QTEST(int(mapping->children.size()), "children");
        // One childMappingAdded is emitted per child made, so the count matches the children
        // column.
        QTEST(int(added.count()), "children");
    }

    void unknownEntryOrLoadingChangesNothing_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loading");
        // "Cut" is in no group, "Copy" is looked up under the wrong group, and in the third row
        // the entry exists but the model is loading.
        QTest::newRow("no such entry") << "Editing"
                                       << "Cut" << false;
        QTest::newRow("wrong group") << "Media"
                                     << "Copy" << false;
        QTest::newRow("model loading") << "Editing"
                                       << "Copy" << true;
    }
    void unknownEntryOrLoadingChangesNothing()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(bool, loading);
        // The inherited mapping is used, so any edit would also copy it into Work. The model
        // snapshot would show that difference.
        QVERIFY(makeHost(inherited.get(), PickerHost::SimpleTop));
        const ModelSnapshot before = ModelSnapshot::take();
        QSignalSpy memory(model(), &PackageCreator::updateMemoryUsed);
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        model()->loading = loading;
        host->bar->outputChange(group, QString(), name);
        model()->loading = false;
        // The model must be identical field for field, with no change signal and no memory-usage
        // signal.
        QCOMPARE(ModelSnapshot::take().differenceFrom(before), QString());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(memory.count(), 0);
    }

    // ------------------------------------------------------------ copy-on-write

    void inheritedMappingIsCopiedFirst_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("pick") << "pick";
        QTest::newRow("rename") << "rename";
        QTest::newRow("vibration") << "vibration";
    }
    void inheritedMappingIsCopiedFirst()
    {
        QFETCH(QString, edit);
        // A deep copy taken before the edit, so the inherited mapping can be compared field for
        // field afterwards.
        const InputMapPtr parentBefore = inherited->deepCopy();
        QVERIFY(makeHost(inherited.get(), PickerHost::SimpleTop));
        QSignalSpy changed(host->bar, &OutputBar::configChanged);

        if (edit == "pick") {
            QVERIFY(host->openPopup());
            typeKeys("paste");
            QVERIFY(host->clickRow("Paste"));
        } else if (edit == "rename") {
            // The answerer is installed before the click, so the rename dialog is answered as soon
            // as it opens.
            DialogAnswerer answer([](QWidget *dialog) { renameTo(dialog, "Smash"); });
            QEnterEvent enter(QPointF(20, 10), QPointF(20, 10), host->combo()->mapToGlobal(QPoint(20, 10)));
            QApplication::sendEvent(host->combo(), &enter);
            QVERIFY(WidgetDriver::click(host->combo(), "renameButton"));
            QVERIFY(answer.answered());
        } else {
            QVERIFY(WidgetDriver::click(host->bar, "vibrationButton"));
            // 60 % is stored as strength 50 in the copy (60 / 1.2), while the inherited record
            // stays at 30.
            QVERIFY(WidgetDriver::typeInto(host->bar, "vibrationSpin", "60"));
        }

        // The parent profile's mapping is as it was, field for field.
        QCOMPARE(model()->globalProfile()->inputMaps.size(), 1);
        QCOMPARE(model()->globalProfile()->inputMaps.first(), inherited);
        QCOMPARE(ModelSnapshot::mappingDifference(*parentBefore, *inherited), QString());
        // The copy in the current profile took the edit.
        QCOMPARE(work()->inputMaps.size(), 2);
        InputMapActionConfig *copy = work()->inputMaps.last().get();
        // The copy took the inherited child "Inside" with it.
        QCOMPARE(copy->children.size(), 1);
        // The bar now edits the copy, not the inherited mapping.
        QCOMPARE(host->bar->config(), copy);
        // At least one signal: typing "60" changes the value once per digit. Only the first
        // signal's argument is checked.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.first().first().value<InputMapActionConfig *>(), copy);
        if (edit == "pick") {
            QCOMPARE(copy->name, QString("Paste"));
            QCOMPARE(RowDriver::describe(copy->activationOutputs), (QStringList{"CTRL left↓", "V↓"}));
        } else if (edit == "rename") {
            QCOMPARE(copy->name, QString("Smash"));
            QCOMPARE(host->combo()->currentText(), QString("Smash"));
            QCOMPARE(RowDriver::describe(copy->activationOutputs), RowDriver::describe(inherited->activationOutputs));
        } else {
            QCOMPARE(PickerEdits::firstHaptic(copy->activationOutputs)->strength, quint8(50));
            QCOMPARE(PickerEdits::firstHaptic(inherited->activationOutputs)->strength, quint8(30));
        }
        // Further edits stay in the copy.
        host->bar->outputChange("Editing", QString(), "Copy");
        QCOMPARE(work()->inputMaps.size(), 2);
        QCOMPARE(copy->name, QString("Copy"));
        QCOMPARE(ModelSnapshot::mappingDifference(*parentBefore, *inherited), QString());
    }

    // ------------------------------------------------------------ recording

    void recordingCtrlCFillsBothLists_data()
    {
        QTest::addColumn<PickerHost::Place>("place");
        QTest::addColumn<QString>("comboText");
        QTest::addColumn<int>("changes");
        // The simple view shows the shortcut form and emits no configChanged. The expert view
        // shows the arrow form and emits one.
        QTest::newRow("simple") << PickerHost::SimpleTop << "CTRL left  + C " << 0;
        QTest::newRow("expert") << PickerHost::Expert << "CTRL left ↓ | C ↓" << 1;
    }
    void recordingCtrlCFillsBothLists()
    {
        QFETCH(PickerHost::Place, place);
        QFETCH(QString, comboText);
        QVERIFY(makeHost(own.get(), place));
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        // The bar logs this when recording starts (false). The matching "true" message is expected
        // just before the last key goes up.
        QTest::ignoreMessage(QtDebugMsg, "ActionLayer::startStopRecording() false");
        host->bar->startStopRecording();
        QVERIFY(host->bar->isRecording());
        QVERIFY(backend()->isWatching());
        QVERIFY(!host->combo()->isVisible());
        QVERIFY(shown(host->bar, "typingLabel"));
        QCOMPARE(PageDriver::shownText(host->bar, "recordingLabel"), QString("Press key or shortcut"));
        // In the simple view the record button is hidden while recording.
        if (host->simple)
            QVERIFY(!shown(host->bar, "recordButton"));

        backend()->press(vkControlLeft);
        QCOMPARE(PageDriver::shownText(host->bar, "recordingLabel"), QString("Release key(s) to finish"));
        // The repeat of a held key adds nothing: CTRL appears once in each list below.
        backend()->press(vkControlLeft); // the held key repeats
        backend()->press(vkC);
        QVERIFY(
            !WidgetDriver::grabToPng(host->picture(), QString("recording-%1").arg(QTest::currentDataTag())).isEmpty());
        backend()->release(vkC);
        // Releasing C alone does not end the recording while CTRL is still down.
        QVERIFY(host->bar->isRecording());
        QTest::ignoreMessage(QtDebugMsg, "ActionLayer::startStopRecording() true");
        backend()->release(vkControlLeft);

        // It ends by itself once every key is up.
        QVERIFY(!host->bar->isRecording());
        QVERIFY(!backend()->isWatching());
        QVERIFY(host->combo()->isVisible());
        QVERIFY(!shown(host->bar, "recordingLabel"));
        QVERIFY(!shown(host->bar, "typingLabel"));
        QCOMPARE(RowDriver::describe(own->activationOutputs), (QStringList{"CTRL left↓", "C↓"}));
        QCOMPARE(RowDriver::describe(own->deactivationOutputs), (QStringList{"C↑", "CTRL left↑"}));
        QCOMPARE(host->combo()->currentText(), comboText);
        // The simple view names the mapping after the combo text. The expert view leaves the name
        // empty.
        QCOMPARE(own->name, host->simple ? comboText : QString());
        QTEST(int(changed.count()), "changes");
    }

    void recordingOnInputWithoutReleasePhase()
    {
        // A scroll input has no release phase, so the recorded releases go into the press list in
        // the order they happened.
        const InputMapPtr scroll = mappingOfType(InputType::Scroll);
        work()->inputMaps = {scroll};
        QVERIFY(makeHost(scroll.get(), PickerHost::Expert));
        host->bar->startStopRecording();
        backend()->press(vkShiftLeft);
        backend()->press(vkA);
        backend()->release(vkShiftLeft);
        backend()->release(vkA);
        QCOMPARE(RowDriver::describe(scroll->activationOutputs),
                 (QStringList{"SHIFT left↓", "A↓", "SHIFT left↑", "A↑"}));
        QVERIFY(scroll->deactivationOutputs.isEmpty());
    }

    void recordingAnInheritedMappingCopiesIt()
    {
        const InputMapPtr parentBefore = inherited->deepCopy();
        QVERIFY(makeHost(inherited.get(), PickerHost::SimpleTop));
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        host->bar->startStopRecording();
        // A single tap is enough: the inherited mapping is copied into Work first, and only the
        // copy gets "A↓".
        backend()->tap(vkA);
        QCOMPARE(work()->inputMaps.size(), 2);
        InputMapActionConfig *copy = work()->inputMaps.last().get();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<InputMapActionConfig *>(), copy);
        QCOMPARE(RowDriver::describe(copy->activationOutputs), QStringList{"A↓"});
        QCOMPARE(ModelSnapshot::mappingDifference(*parentBefore, *inherited), QString());
    }

    // A key the tables do not know presses nothing: it is left out, and a
    // shortcut of such keys alone changes nothing.
    void unknownKeysAreLeftOut_data()
    {
        QTest::addColumn<QList<qlonglong>>("keys"); // positive: press, negative: release
        QTest::addColumn<QStringList>("press");
        QTest::addColumn<QStringList>("release");
        QTest::newRow("with a known key")
            << QList<qlonglong>{vkUnknown, vkA, -vkA, -vkUnknown} << QStringList{"A↓"} << QStringList{"A↑"};
        QTest::newRow("alone") << QList<qlonglong>{vkUnknown, -vkUnknown} << QStringList{"type 12"}
                               << QStringList{"type 12"};
    }
    void unknownKeysAreLeftOut()
    {
        QFETCH(QList<qlonglong>, keys);
        // The keyboard output refuses this code, which is why the recording drops it.
        QVERIFY(!std::make_shared<OutputAction_Keyboard>(OutputType::Key)->setFromKeyCode(int(vkUnknown), 1));
        // These outputs stay in place when nothing known is recorded, which is what the "alone"
        // row expects.
        own->activationOutputs = {click(0, 1)};
        own->deactivationOutputs = {click(1, 1)};
        QVERIFY(makeHost(own.get(), PickerHost::Expert));
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        host->bar->startStopRecording();
        for (qlonglong key : keys) {
            if (key > 0)
                backend()->press(long(key));
            else
                backend()->release(long(-key));
        }
        QVERIFY(!host->bar->isRecording());
        QTEST(RowDriver::describe(own->activationOutputs), "press");
        QTEST(RowDriver::describe(own->deactivationOutputs), "release");
        // More than two events means a known key was present, which leads to exactly one change.
        // Unknown keys alone lead to none.
        QCOMPARE(changed.count(), keys.size() > 2 ? 1 : 0);
    }

    // A key still down when a click ended the last recording is a new press in
    // the next one.
    void keyHeldAcrossAStopCountsAgain()
    {
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        host->bar->startStopRecording();
        backend()->press(vkShiftLeft);
        // A click heard by the hook stops the recording with Shift still down. Only its press is
        // recorded.
        backend()->leftClick();
        QVERIFY(!host->bar->isRecording());
        QCOMPARE(RowDriver::describe(own->activationOutputs), QStringList{"SHIFT left↓"});

        host->bar->startStopRecording();
        // The fake desktop never saw Shift released, yet its press in the new recording is
        // recorded again as the first output.
        backend()->press(vkShiftLeft);
        backend()->press(vkA);
        backend()->release(vkA);
        backend()->release(vkShiftLeft);
        QVERIFY(!host->bar->isRecording());
        QCOMPARE(RowDriver::describe(own->activationOutputs), (QStringList{"SHIFT left↓", "A↓"}));
        QCOMPARE(RowDriver::describe(own->deactivationOutputs), (QStringList{"A↑", "SHIFT left↑"}));
    }

    // A click on a record button while recording reaches the hook too, which
    // stops; that click must not start a new recording, whichever of the hook
    // and the button learns of it first. The bar's own button is hidden while
    // recording and comes back under the pointer when the hook stopped; a
    // card's Record button stays and goes through the same slots.
    void clickOnRecordButtonWhileRecordingOnlyStops_data()
    {
        QTest::addColumn<bool>("ownButton");
        QTest::addColumn<bool>("hookFirst");
        QTest::newRow("the bar's button") << true << true;
        QTest::newRow("a card's button, the hook hears it first") << false << true;
        QTest::newRow("a card's button, pressed first") << false << false;
    }
    void clickOnRecordButtonWhileRecordingOnlyStops()
    {
        QFETCH(bool, ownButton);
        QFETCH(bool, hookFirst);
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QPushButton *button = WidgetDriver::child<QPushButton>(host->bar, "recordButton");
        // A separate Record button wired to the bar's recordPressed and recordClicked slots in the
        // same way a card's button is.
        QPushButton cardButton("Record");
        if (!ownButton) {
            connect(&cardButton, &QPushButton::pressed, host->bar, &OutputBar::recordPressed);
            connect(&cardButton, &QPushButton::clicked, host->bar, &OutputBar::recordClicked);
            cardButton.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cardButton));
            button = &cardButton;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(host->bar->isRecording());
        QVERIFY(backend()->isWatching());

        // With hookFirst the hook hears the click and stops before the button's press. Otherwise
        // the press comes first and the hook hears the click between the press and the release.
        if (hookFirst)
            backend()->leftClick();
        QVERIFY(button->isVisible());
        QTest::mousePress(button, Qt::LeftButton);
        if (!hookFirst)
            backend()->leftClick();
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(!host->bar->isRecording());
        QVERIFY(!backend()->isWatching());

        // A later click records again.
        TimeBounds::waitPast(RecordClickGuard::sameClickMs + 100);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(host->bar->isRecording());
        // Ends the recording started by that click.
        host->bar->startStopRecording();
    }

    // ------------------------------------------------------------ vibration

    void vibrationStrength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("strength"); // -1: no vibration record
        // The spin box shows strength × 1.2. Typing 120 gives strength 100 and the slider at its
        // end of 100, 60 gives 50, 1 gives 0.83 truncated to 0, and 0 removes the record.
        QTest::newRow("120 %: the slider at its end") << "120" << 100 << 100;
        QTest::newRow("60 %") << "60" << 60 << 50;
        QTest::newRow("1 %: truncated to 0") << "1" << 1 << 0;
        QTest::newRow("0 %: removed") << "0" << 0 << -1;
    }
    void vibrationStrength()
    {
        QFETCH(QString, typed);
        QFETCH(int, strength);
        own->activationOutputs = {click(0, 1), haptic(42)};
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QVERIFY(shown(host->bar, "vibrationFrame"));
        QVERIFY(shown(host->bar, "redDot"));
        QVERIFY(WidgetDriver::click(host->bar, "vibrationButton"));
        QVERIFY(shown(host->bar, "vibrationPanel"));
        QVERIFY(shown(host->bar, "vibrationAcceptButton"));
        QVERIFY(!shown(host->bar, "vibrationButton"));
        QVERIFY(!host->combo()->isVisible());
        auto *spin = WidgetDriver::child<QSpinBox>(host->bar, "vibrationSpin");
        auto *slider = WidgetDriver::child<QSlider>(host->bar, "vibrationSlider");
        QCOMPARE(spin->value(), 50); // 42 times 1.2, truncated
        QCOMPARE(slider->value(), 50);
        QVERIFY(slider->isVisible());
        QVERIFY(!WidgetDriver::grabToPng(host->picture(), "vibration-panel").isEmpty());

        QSignalSpy memory(model(), &PackageCreator::updateMemoryUsed);
        // Typing the value emits at least one memory-usage update from the model.
        QVERIFY(WidgetDriver::typeInto(host->bar, "vibrationSpin", typed));
        QVERIFY(memory.count() >= 1);
        QCOMPARE(spin->value(), typed.toInt());
        QTEST(slider->value(), "slider");
        const auto record = PickerEdits::firstHaptic(own->activationOutputs);
        if (strength < 0) {
            QVERIFY(!record);
        } else {
            QVERIFY(record);
            QCOMPARE(int(record->strength), strength);
        }
        // With the record removed, only the click remains in the press list.
        QCOMPARE(own->activationOutputs.size(), strength < 0 ? 1 : 2);

        QVERIFY(WidgetDriver::click(host->bar, "vibrationAcceptButton"));
        QVERIFY(!shown(host->bar, "vibrationPanel"));
        QVERIFY(shown(host->bar, "vibrationButton"));
        QVERIFY(host->combo()->isVisible());
        // The dot shows only for a strength above 0. After "1" the record exists with strength 0,
        // yet the dot is hidden.
        QCOMPARE(shown(host->bar, "redDot"), strength > 0);
    }

    void vibrationIsAddedToAMappingWithoutOne()
    {
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QVERIFY(!WidgetDriver::child(host->bar, "redDot")); // made when first needed
        QVERIFY(WidgetDriver::click(host->bar, "vibrationButton"));
        auto *slider = WidgetDriver::child<QSlider>(host->bar, "vibrationSlider");
        // End moves the slider to 100, and the spin box follows it.
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(WidgetDriver::child<QSpinBox>(host->bar, "vibrationSpin")->value(), 100);
        const auto record = PickerEdits::firstHaptic(own->activationOutputs);
        QVERIFY(record);
        // 100 / 1.2 = 83.33, truncated to 83. A new record also gets a duration of 7 and
        // hapticOption 0.
        QCOMPARE(int(record->strength), 83);
        QCOMPARE(int(record->duration.value()), 7);
        QCOMPARE(record->hapticOption, 0);
        QVERIFY(WidgetDriver::click(host->bar, "vibrationAcceptButton"));
        QVERIFY(shown(host->bar, "redDot"));
        auto *dot = WidgetDriver::child(host->bar, "redDot");
        QCOMPARE(dot->pos(), QPoint(25 / 2 + 2, 0));
    }

    void vibrationNeedsAMotor_data()
    {
        QTest::addColumn<int>("lastMouse");
        QTest::addColumn<bool>("offered");
        // Only model 10 offers the vibration frame. Model 20 and having no model recorded yet do
        // not.
        QTest::newRow("model 10") << 10 << true;
        QTest::newRow("model 20") << 20 << false;
        QTest::newRow("none yet") << 0 << false;
    }
    void vibrationNeedsAMotor()
    {
        QFETCH(int, lastMouse);
        // The MouseFunctions instance is destroyed before this row's LastMouseConnected is
        // written, so the bar made next sees the value this row sets.
        MouseFunctions::destroyInstance();
        settings().setValue("LastMouseConnected", lastMouse);
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QTEST(shown(host->bar, "vibrationFrame"), "offered");
        // The record button is offered whichever model was connected last.
        QVERIFY(shown(host->bar, "recordButton"));
    }

    // A recording closes the panel; the vibration button is back after it.
    void recordingClosesTheVibrationPanel()
    {
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QVERIFY(WidgetDriver::click(host->bar, "vibrationButton"));
        // Starting a recording closes the open panel and hides the vibration frame until the
        // recording ends.
        host->bar->startStopRecording();
        QVERIFY(!shown(host->bar, "vibrationPanel"));
        QVERIFY(!shown(host->bar, "vibrationFrame"));
        backend()->tap(vkA);
        QVERIFY(!host->bar->isRecording());
        QVERIFY(shown(host->bar, "vibrationFrame"));
        QVERIFY(shown(host->bar, "vibrationButton"));
        QVERIFY(!shown(host->bar, "vibrationPanel"));
        QVERIFY(host->combo()->isVisible());
    }

    void panelFollowsTheBarsMapping()
    {
        own->activationOutputs = {haptic(50)};
        const InputMapPtr other = SampleModel::button(3);
        other->activationOutputs = {haptic(100)};
        work()->inputMaps << other;
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QVERIFY(WidgetDriver::click(host->bar, "vibrationButton"));
        auto *spin = WidgetDriver::child<QSpinBox>(host->bar, "vibrationSpin");
        // Strength 50 is shown as 60 (50 × 1.2), and the other mapping's strength 100 as 120.
        QCOMPARE(spin->value(), 60);
        // Switching the bar to another mapping refreshes the open panel from that mapping's
        // record.
        host->bar->setConfig(other.get());
        QCOMPARE(spin->value(), 120);
        // 12 % becomes strength 10 in the newly set mapping. The first mapping keeps its 50.
        QVERIFY(WidgetDriver::typeInto(host->bar, "vibrationSpin", "12"));
        QCOMPARE(int(PickerEdits::firstHaptic(other->activationOutputs)->strength), 10);
        QCOMPARE(int(PickerEdits::firstHaptic(own->activationOutputs)->strength), 50);
    }

    // ------------------------------------------------------------ rename

    void renameDialogNamesTheAction()
    {
        own->name = "Old";
        own->activationOutputs = {keyInGroup(3, 224, 2), keyInGroup(1, 6, 2)};
        own->deactivationOutputs = {keyInGroup(1, 6, 0), keyInGroup(3, 224, 0)};
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        QSignalSpy changed(host->bar, &OutputBar::configChanged);
        QStringList labels;
        QString picture;
        // Runs when the dialog opens. It gathers the label texts, checks the prefilled name and
        // its 50-character limit, and saves a picture before renaming.
        DialogAnswerer answer([&labels, &picture](QWidget *dialog) {
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            const auto *edit = dialog->findChild<QLineEdit *>();
            QCOMPARE(edit->text(), QString("Old"));
            QCOMPARE(edit->maxLength(), 50);
            picture = WidgetDriver::grabToPng(dialog, "rename-dialog");
            // The name is given with spaces around it. The mapping stores it trimmed to "Copy it".
            renameTo(dialog, "  Copy it  ");
        });
        host->bar->renameClicked();
        QVERIFY(answer.answered());
        QVERIFY(!picture.isEmpty());
        QCOMPARE(labels, (QStringList{"Action Name:", "Output Action:", "CTRL left  + C "}));
        QCOMPARE(own->name, QString("Copy it"));
        QCOMPARE(host->combo()->currentText(), QString("Copy it"));
        // Renaming the bar's own mapping emits no configChanged.
        QCOMPARE(changed.count(), 0);
    }

    void renameCancelledChangesNothing()
    {
        own->name = "Old";
        QVERIFY(makeHost(own.get(), PickerHost::SimpleTop));
        // Cancel must leave the name as it was and must not copy anything into Work.
        DialogAnswerer answer([](QWidget *dialog) { clickText(dialog, "Cancel"); });
        host->bar->renameClicked();
        QVERIFY(answer.answered());
        QCOMPARE(own->name, QString("Old"));
        QCOMPARE(work()->inputMaps.size(), 1);
    }
};

// Creates the QApplication that the widget tests need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(TestOutputBar)
#include "tst_outputbar.moc"

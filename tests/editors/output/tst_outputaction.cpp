// The output row: its categories for the connected model, the page a choice
// or a loaded record shows, its buttons, heights and the release question.
#include "ComboBox.h"
#include "ConnectedMouse.h"
#include "OutputAction.h"
#include "OutputBuilders.h"
#include "PackageCreator.h"
#include "PageDriver.h"
#include "PageSteps.h"
#include "ProcessStateGuard.h"
#include "RecordBytes.h"
#include "RowDriver.h"
#include "SampleModel.h"
#include "WidgetDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// A window that holds one row, as a sequence would.
struct RowHost
{
    // The window owns the row through its layout, so destroying the host deletes the row.
    QWidget window;
    OutputAction *row;

    explicit RowHost(int inputKind = OutputAction::DigitalInput, int number = 1, int axis = 0)
        : row(new OutputAction(number, inputKind, axis))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(row);
        layout->addStretch();
        window.resize(960, 300);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        // This waits for activation, not just exposure, because the key and focus tests need the
        // active window.
        return QTest::qWaitForWindowActive(&window);
    }
    // The category combo's pop-up row, then (when given) a sub-type row.
    bool choose(int categoryRow, int subTypeRow = -1)
    {
        if (!PageDriver::pickPopupRow(row, "categoryCombo", categoryRow))
            return false;
        // A negative subTypeRow skips the second pick and leaves the category's first sub-type in
        // place.
        return subTypeRow < 0 || PageDriver::pickPopupRow(row, "subTypeCombo", subTypeRow);
    }
};

// Only mouse and joystick records get the state; any other record is returned unchanged. The same
// pointer is returned, not a copy.
OutputPtr withState(OutputPtr record, int state)
{
    if (auto *mouse = dynamic_cast<OutputAction_Mouse *>(record.get()))
        mouse->buttonState = state;
    if (auto *joystick = dynamic_cast<OutputAction_Joystick *>(record.get()))
        joystick->buttonState = state;
    return record;
}

// The sample's joystick button 8, in that state.
OutputPtr joystickButton8(int state)
{
    // The sample record is cloned first, so setting its state leaves the shared sample untouched.
    return withState(SampleModel::everyOutput().at(8)->clone(), state);
}

} // namespace

class TestOutputAction : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;
    std::unique_ptr<ConnectedMouse> mouse;

    static PackageCreator *store() { return PackageCreator::instance(); }
    // Model 0 leaves no mouse connected. Any other model stays connected until cleanup resets it.
    void plugIn(int model)
    {
        if (model == 0)
            return;
        mouse = std::make_unique<ConnectedMouse>(model);
        mouse->connect();
    }

private slots:
    void init()
    {
        clean.emplace();
        // Each test starts with one current profile and loading cleared, so rows emit updated
        // unless a test sets loading itself.
        store()->setCurrentProfile(store()->addProfile(1, 255, "Work"));
        store()->loading = false;
    }
    void cleanup()
    {
        mouse.reset();
        clean.reset();
    }

    void categoriesFollowTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("inputKind");
        QTest::addColumn<QStringList>("popup");
        const QStringList tail{"Repeat / Wait / Stop / Alternate", "Joystick Buttons", "DPI & Tracking",
                               "Set Profile / Reset Angles"};
        // With no mouse, the pop-up lists the two base categories plus the shared four-entry tail.
        // Model 10 adds Vibration, 20 adds Logo Backlight, and 30 adds both entries.
        QTest::newRow("no mouse") << 0 << int(OutputAction::DigitalInput)
                                  << QStringList{"Mouse", "Keyboard & Media"} + tail;
        QTest::newRow("model 10: haptics")
            << 10 << int(OutputAction::DigitalInput) << QStringList{"Mouse", "Keyboard & Media", "Vibration"} + tail;
        QTest::newRow("model 20: logo") << 20 << int(OutputAction::SettingsList)
                                        << QStringList{"Mouse", "Keyboard & Media", "Logo Backlight"} + tail;
        QTest::newRow("model 30: everything")
            << 30 << int(OutputAction::DigitalInput)
            << QStringList{"Mouse", "Keyboard & Media", "Vibration", "OLED Screen & Logo Backlight"} + tail;
        // The analog input kinds offer only their single category, with no tail.
        QTest::newRow("analog tilt") << 30 << int(OutputAction::AnalogTilt) << QStringList{"Joystick Axis"};
        QTest::newRow("analog force") << 30 << int(OutputAction::AnalogForce) << QStringList{"Joystick Slider"};
    }
    void categoriesFollowTheModel()
    {
        QFETCH(int, model);
        QFETCH(int, inputKind);
        QFETCH(QStringList, popup);
        plugIn(model);
        RowHost host(inputKind);
        QVERIFY(host.show());
        auto *combo = WidgetDriver::child<ComboBox>(host.row, "categoryCombo");
        QCOMPARE(combo->currentText(), QString("Select Output Type"));
        int checked = 0;
        QCOMPARE(PageDriver::popupTexts(combo, &checked), popup);
        // A checked index of -1 means no pop-up row is marked while nothing is chosen.
        QCOMPARE(checked, -1);
        QVERIFY(!host.row->hasType());
        QVERIFY(!host.row->config());
    }

    // The first page of each category, as the user picks it.
    void choosingACategoryShowsItsFirstPage_data()
    {
        QTest::addColumn<int>("inputKind");
        QTest::addColumn<int>("popupRow");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("height");
        const int digital = OutputAction::DigitalInput;
        // Height 60 is a one-line page and 92 is a two-line page; the check below uses height > 60
        // to expect the second line.
        QTest::newRow("mouse") << digital << 0 << "Mouse Click"
                               << "MouseClick" << 12 << 60;
        QTest::newRow("keyboard") << digital << 1 << "Text String"
                                  << "KeyText" << 32 << 60;
        QTest::newRow("vibration") << digital << 2 << ""
                                   << "Vibration" << 80 << 92;
        QTest::newRow("lighting") << digital << 3 << "Logo Backlight"
                                  << "LightingLogo" << 95 << 60;
        QTest::newRow("steps: Wait first") << digital << 4 << "Wait"
                                           << "ActWait" << 113 << 60;
        QTest::newRow("joystick buttons") << digital << 5 << ""
                                          << "JoystickButtons" << 51 << 60;
        QTest::newRow("tracking") << digital << 6 << "DPI"
                                  << "TrackingDpi" << 92 << 60;
        QTest::newRow("profile") << digital << 7 << "Profile Change"
                                 << "ProfileChange" << 91 << 60;
        QTest::newRow("joystick slider") << int(OutputAction::AnalogForce) << 0 << ""
                                         << "AnalogController" << 52 << 92;
        QTest::newRow("joystick axis") << int(OutputAction::AnalogTilt) << 0 << ""
                                       << "AnalogController" << 50 << 92;
    }
    void choosingACategoryShowsItsFirstPage()
    {
        QFETCH(int, inputKind);
        QFETCH(int, popupRow);
        QFETCH(QString, subType);
        QFETCH(QString, page);
        QFETCH(int, typeCode);
        QFETCH(int, height);
        plugIn(30);
        // Only the AnalogTilt row is given axis 1; all other kinds use axis 0.
        RowHost host(inputKind, 1, inputKind == OutputAction::AnalogTilt ? 1 : 0);
        QVERIFY(host.show());
        QSignalSpy typeSelected(host.row, &OutputAction::typeSelected);
        QSignalSpy updated(host.row, &OutputAction::updated);
        QVERIFY(host.choose(popupRow));

        QVERIFY(host.row->hasType());
        // Once a category is picked, its combo is hidden and the row shows its sub-type or page
        // instead.
        QVERIFY(WidgetDriver::child(host.row, "categoryCombo")->isHidden());
        QCOMPARE(RowDriver::subType(host.row), subType);
        QCOMPARE(RowDriver::pageClass(host.row), page);
        QVERIFY(host.row->config());
        QCOMPARE(host.row->config()->typeCode, typeCode);
        QCOMPARE(typeSelected.count(), 1);
        // Only a lower bound is checked, because building the page may emit updated more than
        // once.
        QVERIFY(updated.count() >= 1);
        QCOMPARE(host.row->minimumHeight(), height);
        QCOMPARE(WidgetDriver::child(host.row, "widget_2row")->isVisible(), height > 60);
    }

    // A closed combo of the row moved by keys chooses what it then shows:
    // the category builds its row, the sub-type its page, the Repeat From
    // placeholder its target, as a pick in their lists does.
    void keysOnTheClosedCombosChoose_data()
    {
        QTest::addColumn<int>("category"); // -1: none chosen
        QTest::addColumn<int>("subType");  // -1: the category's first
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("showing"); // a combo of the row and its text
        QTest::addColumn<QString>("shows");
        QTest::newRow("category: Down") << -1 << -1 << "categoryCombo"
                                        << "Down"
                                        << "MouseClick"
                                        << "subTypeCombo"
                                        << "Mouse Click";
        QTest::newRow("category: End") << -1 << -1 << "categoryCombo"
                                       << "End"
                                       << "ProfileChange"
                                       << "subTypeCombo"
                                       << "Profile Change";
        QTest::newRow("category: a letter") << -1 << -1 << "categoryCombo"
                                            << "k"
                                            << "KeyText"
                                            << "subTypeCombo"
                                            << "Text String";
        QTest::newRow("sub-type: Down") << 0 << -1 << "subTypeCombo"
                                        << "Down"
                                        << "MouseScroll"
                                        << "subTypeCombo"
                                        << "Scroll";
        // Row 3's placeholder combo holds an empty entry and then rows 1 and 2, so Down from the
        // empty entry picks target 1.
        QTest::newRow("Repeat From's placeholder: Down") << 4 << 1 << "placeholderCombo"
                                                         << "Down"
                                                         << "ActRepeat"
                                                         << "targetCombo"
                                                         << "1";
    }
    void keysOnTheClosedCombosChoose()
    {
        QFETCH(int, category);
        QFETCH(int, subType);
        QFETCH(QString, combo);
        QFETCH(QString, key);
        QFETCH(QString, page);
        QFETCH(QString, showing);
        QFETCH(QString, shows);
        plugIn(30);
        RowHost host(OutputAction::DigitalInput, 3);
        QVERIFY(host.show());
        // Without a category, the key goes to the untouched category combo.
        if (category >= 0) {
            QVERIFY(host.choose(category, subType));
            // In front again, as a window manager puts it after the pick.
            host.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&host.window));
        }
        QWidget *focused = nullptr;
        // Several combos can share a name across pages, so the last visible one with that name
        // takes the focus.
        for (QWidget *named : host.row->findChildren<ComboBox *>(combo)) {
            if (named->isVisible())
                focused = named;
        }
        QVERIFY(focused);
        focused->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(focused->hasFocus());
        QVERIFY(WidgetDriver::pressKey(key, focused));

        QVERIFY(host.row->hasType());
        QCOMPARE(RowDriver::pageClass(host.row), page);
        QVERIFY(!WidgetDriver::child(host.row, "categoryCombo")->isVisible());
        // If no visible combo carries the name, this marker makes the comparison fail with a
        // readable value.
        QString shown = QStringLiteral("<none shown>");
        for (const QComboBox *named : host.row->findChildren<QComboBox *>(showing)) {
            if (named->isVisible())
                shown = named->currentText();
        }
        QCOMPARE(shown, shows);
    }

    // Every kind a record can be, and the key groups the file leaves out.
    void loadShowsTheRecordsKind_data()
    {
        QTest::addColumn<int>("inputKind");
        QTest::addColumn<OutputPtr>("record");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("page");
        const int digital = OutputAction::DigitalInput;
        // Entries match SampleModel::everyOutput() by index. An empty string marks pages that show
        // no sub-type combo.
        const QStringList subTypes{"Movement",
                                   "Mouse Click",
                                   "Scroll",
                                   "Scroll",
                                   "Modifiers & Actions",
                                   "Media",
                                   "Text String",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "Profile Change",
                                   "Profile Change",
                                   "DPI",
                                   "Lift Off Height",
                                   "Logo Backlight",
                                   "OLED",
                                   "OLED",
                                   "OLED",
                                   "Repeat From",
                                   "Alternate",
                                   "Stop Looping",
                                   "Wait",
                                   "Reset / Calibrate Tilt Angles"};
        const QStringList pages{
            "MousePointer",  "MouseClick",       "MouseScroll",     "MouseScroll",      "KeyModifier",  "KeyMedia",
            "KeyText",       "AnalogController", "JoystickButtons", "AnalogController", "Vibration",    "ProfileChange",
            "ProfileChange", "TrackingDpi",      "TrackingLift",    "LightingLogo",     "LightingOled", "LightingOled",
            "LightingOled",  "ActRepeat",        "ActAlternate",    "ActStop",          "ActWait",      "TiltAngles"};
        const OutputList every = SampleModel::everyOutput();
        // This guards the index pairing, because a sample list of another length would misalign
        // every row.
        QCOMPARE(every.size(), pages.size());
        for (int i = 0; i < every.size(); ++i) {
            QTest::addRow("%d: type %d", i, every.at(i)->typeCode)
                << digital << every.at(i) << subTypes.at(i) << pages.at(i);
        }
        // The keyInGroup rows pick the keyboard page from the group and key code. A code that no
        // picker lists still lands on the letters page.
        QTest::newRow("key of group 4") << digital << keyInGroup(4, 62) << "Functions"
                                        << "KeyFunction";
        QTest::newRow("group 0, a letter") << digital << keyInGroup(0, 4) << "Letters & Numbers"
                                           << "KeyLetter";
        QTest::newRow("group 0, keypad 7") << digital << keyInGroup(0, 95) << "Keypad"
                                           << "KeyPad";
        QTest::newRow("group 7, F13") << digital << keyInGroup(7, 104) << "Functions"
                                      << "KeyFunction";
        QTest::newRow("group 0, no picker's key") << digital << keyInGroup(0, 100) << "Letters & Numbers"
                                                  << "KeyLetter";
        QTest::newRow("slider in a force list") << int(OutputAction::AnalogForce) << every.at(9) << ""
                                                << "AnalogController";
    }
    void loadShowsTheRecordsKind()
    {
        QFETCH(int, inputKind);
        QFETCH(OutputPtr, record);
        QFETCH(QString, subType);
        QFETCH(QString, page);
        plugIn(30);
        RowHost host(inputKind, 20);
        QVERIFY(host.show());
        // The bytes are taken before loading, so the check below can prove that loading and
        // showing leave the record's fields unchanged.
        const QByteArray before = pageFieldBytes(record);
        QSignalSpy typeSelected(host.row, &OutputAction::typeSelected);
        // Loading is done as the model does it, with the store's loading flag raised, and the view
        // is refreshed only afterwards.
        store()->loading = true;
        host.row->load(record);
        store()->loading = false;
        host.row->updateView(); // as the sequence does when it is shown
        QCOMPARE(RowDriver::subType(host.row), subType);
        QCOMPARE(RowDriver::pageClass(host.row), page);
        // The row keeps the loaded record object itself, so config() compares equal to the same
        // pointer.
        QCOMPARE(host.row->config(), record);
        QCOMPARE(pageFieldBytes(record), before);
        // Loading a record announces its type exactly once, just as a pick does.
        QCOMPARE(typeSelected.count(), 1);
    }

    void aKeyNoPickerListsSelectsNoKeyAndIsKept()
    {
        RowHost host;
        QVERIFY(host.show());
        const OutputPtr record = keyInGroup(0, 100, OutputActionConfig::ButtonPress);
        host.row->load(record);
        // The key combo shows no text for the unlisted key, yet the key is not dropped.
        QCOMPARE(PageDriver::shownText(host.row, "keyCombo"), QString());
        QVERIFY(PageDriver::pickItem(host.row, "modeCombo", "Release"));
        QCOMPARE(host.row->config(), record);
        // After the mode change, the page fields are compared as raw bytes to show the record
        // still holds the unlisted key.
        QCOMPARE(pageFieldBytes(record), QByteArray::fromHex("006400"));
        QVERIFY(!host.row->isInvalid());
    }

    void aRecordNoPageShowsBuildsNothing_data()
    {
        QTest::addColumn<OutputPtr>("record");
        // Each record's type code is unknown or belongs to another record class, so no page can
        // show it.
        QTest::newRow("unknown type") << OutputPtr(recordWithCode<OutputAction_Act>(120));
        QTest::newRow("a key record with the mouse button's code")
            << OutputPtr(recordWithCode<OutputAction_Keyboard>(OutputType::MouseButton));
        QTest::newRow("a mouse record with the wait's code")
            << OutputPtr(recordWithCode<OutputAction_Mouse>(OutputType::Wait));
    }
    void aRecordNoPageShowsBuildsNothing()
    {
        QFETCH(OutputPtr, record);
        RowHost host;
        // QTest fails the test if this warning is not emitted, so the load must report the
        // mismatch.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^OutputAction: no page shows"));
        host.row->load(record);
        QVERIFY(!host.row->hasType());
        QVERIFY(!host.row->config());
        // The row stays untyped, with the category combo still offered for a fresh choice.
        QVERIFY(!WidgetDriver::child(host.row, "categoryCombo")->isHidden());
    }

    void noUpdatedWhileTheModelLoads()
    {
        RowHost host;
        QVERIFY(host.show());
        QSignalSpy updated(host.row, &OutputAction::updated);
        store()->loading = true;
        // While loading is set, neither picks on a shown row nor a load that saves from its page
        // may emit updated.
        QVERIFY(host.choose(1, 3)); // keyboard, modifiers
        QVERIFY(PageDriver::pickItem(host.row, "modeCombo", "Press"));
        RowHost loaded;
        QSignalSpy loadedUpdates(loaded.row, &OutputAction::updated);
        loaded.row->load(SampleModel::everyOutput().at(19)); // Repeat From, whose page saves on load
        QCOMPARE(updated.count(), 0);
        QCOMPARE(loadedUpdates.count(), 0);
        store()->loading = false;
        // With loading cleared, one pick emits updated exactly once.
        QVERIFY(PageDriver::pickItem(host.row, "modeCombo", "Tap"));
        QCOMPARE(updated.count(), 1);
    }

    void helpAndDuplicateFollowThePage_data()
    {
        QTest::addColumn<int>("categoryRow");
        QTest::addColumn<int>("subTypeRow");
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("mouse click") << 0 << -1 << "" << true;
        QTest::newRow("modifiers") << 1 << 3
                                   << "Please note that Caps Lock needs to be held down\nfor at least 80ms to take "
                                      "effect"
                                   << true;
        QTest::newRow("vibration") << 2 << -1
                                   << "Vibration strength over 100% is 'overdrive\nmode', which can cause "
                                      "'rattling' for longer\nvibration duration"
                                   << true;
        QTest::newRow("OLED") << 3 << 1
                              << "Use the 'Show Previous' Output Action\nto close the current OLED display\nand show "
                                 "the previous OLED display"
                              << true;
        QTest::newRow("logo") << 3 << 0 << "" << true;
        // The step pages Alternate, Repeat From and Stop Looping, and Profile Change, hide the
        // duplicate button; Wait keeps it.
        QTest::newRow("alternate") << 4 << 0 << "" << false;
        QTest::newRow("repeat from") << 4 << 1 << "" << false;
        QTest::newRow("stop looping") << 4 << 2 << "" << false;
        QTest::newRow("wait") << 4 << 3 << "" << true;
        QTest::newRow("profile change") << 7 << 0 << "Output actions following a profile change don't activate"
                                        << false;
        QTest::newRow("tilt reset") << 7 << 1
                                    << "Sets the current mouse orientation (angle)\nas the neutral (zero degrees) "
                                       "position"
                                    << true;
    }
    void helpAndDuplicateFollowThePage()
    {
        QFETCH(int, categoryRow);
        QFETCH(int, subTypeRow);
        QFETCH(QString, help);
        QFETCH(bool, duplicate);
        plugIn(30);
        RowHost host(OutputAction::DigitalInput, 2);
        QVERIFY(host.show());
        QVERIFY(host.choose(categoryRow, subTypeRow));
        auto *helpButton = WidgetDriver::child<QPushButton>(host.row, "pushButton_help");
        // The help button appears only when its tool tip text is non-empty.
        QCOMPARE(helpButton->isVisible(), !help.isEmpty());
        QCOMPARE(helpButton->toolTip(), help);
        QCOMPARE(WidgetDriver::child(host.row, "pushButton_duplicate")->isVisible(), duplicate);
        QCOMPARE(WidgetDriver::child(host.row, "pushButton_delete")->toolTip(), QString("Delete output"));
        QCOMPARE(WidgetDriver::child(host.row, "pushButton_drag")->toolTip(),
                 QString("Click and drag to re-order outputs"));
    }

    void buttonsAskTheSequence()
    {
        RowHost host;
        QVERIFY(host.show());
        QVERIFY(host.choose(0));
        QSignalSpy deleteMe(host.row, &OutputAction::deleteMe);
        QSignalSpy duplicateMe(host.row, &OutputAction::duplicateMe);
        // The delete and duplicate buttons only emit requests, leaving the sequence to act on
        // them.
        QVERIFY(WidgetDriver::click(host.row, "pushButton_delete"));
        QVERIFY(WidgetDriver::click(host.row, "pushButton_duplicate"));
        QCOMPARE(deleteMe.count(), 1);
        QCOMPARE(duplicateMe.count(), 1);
        const QWidget *drag = WidgetDriver::child(host.row, "pushButton_drag");
        // The drag hot spot is the centre of the drag button, in row coordinates.
        QCOMPARE(host.row->dragHotSpot(), drag->mapTo(host.row, drag->rect().center()));
    }

    // The joystick page's advanced ranges need the tallest row, and its
    // second line starts at the left edge.
    void theJoysticksAdvancedRangesMakeTheRowTallest()
    {
        // AnalogTilt with axis 1 gives the joystick axis page as the category's first page.
        RowHost host(OutputAction::AnalogTilt, 1, 1);
        QVERIFY(host.show());
        QVERIFY(host.choose(0));
        QCOMPARE(host.row->minimumHeight(), OutputAction::twoLineHeight);
        QVERIFY(WidgetDriver::click(host.row, "advancedCheck"));
        // Ticking advanced grows the row from twoLineHeight to advancedHeight; unticking it
        // restores twoLineHeight.
        QCOMPARE(host.row->minimumHeight(), OutputAction::advancedHeight);
        const QWidget *second = WidgetDriver::child(host.row, "widget_2row");
        // The advanced ranges widget starts 15 pixels into the second line.
        QCOMPARE(RowDriver::currentPage(host.row)->extraRowWidget()->mapTo(second, QPoint()).x(), 15);
        QVERIFY(WidgetDriver::click(host.row, "advancedCheck"));
        QCOMPARE(host.row->minimumHeight(), OutputAction::twoLineHeight);
    }

    void switchingToAOneLinePageHidesTheSecondLine()
    {
        plugIn(30);
        RowHost host;
        QVERIFY(host.show());
        QVERIFY(host.choose(3, 1)); // OLED
        QCOMPARE(host.row->minimumHeight(), OutputAction::twoLineHeight);
        QVERIFY(PageDriver::pickPopupRow(host.row, "subTypeCombo", 0)); // logo
        // Moving from the two-line OLED page to the one-line logo page shrinks the row, hides the
        // second line and changes the record's type to Led.
        QCOMPARE(host.row->minimumHeight(), OutputAction::oneLineHeight);
        QVERIFY(!WidgetDriver::child(host.row, "widget_2row")->isVisible());
        QCOMPARE(host.row->config()->typeCode, int(OutputType::Led));
    }

    void theRowNumberAndItsRepeatTargets()
    {
        plugIn(30);
        RowHost host(OutputAction::DigitalInput, 3);
        QVERIFY(host.show());
        QCOMPARE(PageDriver::shownText(host.row, "label_num"), QString("#3"));
        QVERIFY(host.choose(4, 1));
        // For row 3 the placeholder lists an empty entry and rows 1 and 2.
        QCOMPARE(WidgetDriver::child<ComboBox>(host.row, "placeholderCombo")->count(), 3); // empty, 1, 2
        host.row->setNumber(5);
        QCOMPARE(PageDriver::shownText(host.row, "label_num"), QString("#5"));
        // After renumbering to 5, the target combo holds four entries, so the targets follow the
        // row number.
        QCOMPARE(WidgetDriver::child<ComboBox>(host.row, "targetCombo")->count(), 4);
    }

    void aSettingsListsRepeatFromCountsPastTheSettings()
    {
        plugIn(30);
        RowHost host(OutputAction::SettingsList, 3);
        QVERIFY(host.show());
        QVERIFY(host.choose(4, 1));
        QVERIFY(PageDriver::pickPopupRow(host.row, "placeholderCombo", 1));
        // In a settings list, picking the first placeholder target stores these exact page bytes.
        QCOMPARE(pageFieldBytes(host.row->config()), QByteArray::fromHex("090000"));
    }

    void isReleaseOf_data()
    {
        QTest::addColumn<OutputPtr>("press");
        QTest::addColumn<OutputPtr>("candidate");
        QTest::addColumn<bool>("releases");
        const int press = OutputActionConfig::ButtonPress;
        const int release = OutputActionConfig::ButtonRelease;
        // A candidate releases the press only when it is the same kind, the same button, key,
        // media code or joystick button, and in Release state.
        QTest::newRow("button 2 released") << click(1, press) << click(1, release) << true;
        QTest::newRow("another button") << click(1, press) << click(2, release) << false;
        QTest::newRow("button tapped") << click(1, press) << click(1, OutputActionConfig::ButtonTap) << false;
        QTest::newRow("key A released") << keyInGroup(1, 4, press) << keyInGroup(1, 4, release) << true;
        QTest::newRow("key B") << keyInGroup(1, 4, press) << keyInGroup(1, 5, release) << false;
        QTest::newRow("media") << media(0xCD, press) << media(0xCD, release) << true;
        QTest::newRow("joystick 8 released") << joystickButton8(press) << joystickButton8(release) << true;
        // A second Press of the same joystick button is not a release.
        QTest::newRow("joystick in Press") << joystickButton8(press) << joystickButton8(press) << false;
        // withState leaves a key record as it is, so this row pairs a mouse press with a keyboard
        // release of another type.
        QTest::newRow("other types") << click(1, press) << withState(key(4, release), release) << false;
        QTest::newRow("no type") << click(1, press) << OutputPtr() << false;
    }
    void isReleaseOf()
    {
        QFETCH(OutputPtr, press);
        QFETCH(OutputPtr, candidate);
        QFETCH(bool, releases);
        RowHost first;
        RowHost second(OutputAction::DigitalInput, 2);
        first.row->load(press);
        // A null candidate leaves the second row untyped, and an untyped row is never a release.
        if (candidate)
            second.row->load(candidate);
        QCOMPARE(second.row->isReleaseOf(first.row), releases);
        // The reverse direction may hold only when the forward one does, so a false case must be
        // false both ways.
        QVERIFY(!first.row->isReleaseOf(second.row) || releases);
    }

    void releaseOfAStepIsNoQuestion()
    {
        RowHost first;
        RowHost second(OutputAction::DigitalInput, 2);
        const OutputList every = SampleModel::everyOutput();
        // Index 22 is the Wait step, which warns instead of answering the release question.
        first.row->load(every.at(22)->clone());
        second.row->load(every.at(22)->clone());
        QTest::ignoreMessage(QtWarningMsg, "OutputAction: Invalid output type being checked for release");
        QVERIFY(!second.row->isReleaseOf(first.row));
    }

    void thePlaceholderOnlyPrompts()
    {
        RowHost host;
        host.row->makePlaceholder();
        QVERIFY(host.show());
        QCOMPARE(PageDriver::shownText(host.row, "placeholderLabel"),
                 QString("Press Keyboard Keys to Create Output Actions"));
        // A placeholder row shows only its prompt; the category combo and all three buttons stay
        // hidden.
        for (const char *name : {"categoryCombo", "pushButton_delete", "pushButton_drag", "pushButton_duplicate"})
            QVERIFY2(!WidgetDriver::child(host.row, name)->isVisible(), name);
    }

    void invalidRowsAreFramedRed()
    {
        RowHost host;
        QVERIFY(host.show());
        QVERIFY(host.choose(1)); // an empty text
        // A Text String page with empty text makes the row invalid.
        QVERIFY(host.row->isInvalid());
        host.row->setInvalid(true);
        // setInvalid switches the top frame between a red style and the normal translucent dark
        // style.
        QVERIFY(WidgetDriver::child(host.row, "frame_top")->styleSheet().contains("rgb(255, 89, 89)"));
        host.row->setInvalid(false);
        QVERIFY(WidgetDriver::child(host.row, "frame_top")->styleSheet().contains("rgba(0, 0, 0, 69)"));
    }

    // Rows of several kinds, one of them red, to look at.
    void grabRows()
    {
        plugIn(30);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        window.resize(960, 500);
        QList<OutputAction *> rows;
        const auto add = [&](int inputKind) {
            // rows.size() is read before the append, so the rows are numbered 1 through 7 in
            // order.
            rows << new OutputAction(rows.size() + 1, inputKind, 1);
            layout->addWidget(rows.last());
            return rows.last();
        };
        add(OutputAction::DigitalInput);
        add(OutputAction::DigitalInput)->load(click(1, OutputActionConfig::ButtonPress));
        add(OutputAction::DigitalInput)->load(keyInGroup(3, 225, OutputActionConfig::ButtonTap));
        add(OutputAction::DigitalInput)->load(SampleModel::everyOutput().at(10));
        add(OutputAction::DigitalInput)->load(SampleModel::everyOutput().at(16));
        OutputAction *text = add(OutputAction::DigitalInput);
        text->load(std::make_shared<OutputAction_Keyboard>(OutputType::KeyString));
        text->setInvalid(true);
        add(OutputAction::DigitalInput)->load(SampleModel::everyOutput().at(22));
        layout->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Views are refreshed after exposure, as the sequence does when it is shown.
        for (OutputAction *row : qAsConst(rows))
            row->updateView();
        QVERIFY(!WidgetDriver::grabToPng(&window, "rows").isEmpty());

        // The advanced joystick row is grabbed separately because it needs the tallest height and
        // its own window.
        RowHost joystick(OutputAction::AnalogTilt, 1, 1);
        QVERIFY(joystick.show());
        QVERIFY(joystick.choose(0));
        QVERIFY(WidgetDriver::click(joystick.row, "advancedCheck"));
        QVERIFY(!WidgetDriver::grabToPng(&joystick.window, "row-joystick-advanced").isEmpty());
    }
};

// QTEST_MAIN creates the application and runs each private slot, calling init before and cleanup
// after each test function.
QTEST_MAIN(TestOutputAction)
#include "tst_outputaction.moc"

// The input choice dialog on the simulated mouse: the kinds it offers per
// model and parent button, the page each mapping opens, and the card Ok
// hands over.
#include "AppFont.h"
#include "AppStyleSheet.h"
#include "ComboBox.h"
#include "GeneralInput.h"
#include "InputMapAction_Angle.h"
#include "InputMapAction_Button.h"
#include "InputMapAction_Force.h"
#include "InputMapAction_Movement.h"
#include "InputMapAction_Scroll.h"
#include "InputPageHost.h"
#include "PageDriver.h"
#include "ProcessStateGuard.h"
#include "StyleProperties.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <optional>
#include <vector>

using PageDriver::shownText;

// Registered so InputMapPtr can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(InputMapPtr)

namespace {

// The three kinds every tested model and button offers, in this order; each expected list
// elsewhere extends it.
const QStringList simpleRows{"Mouse Buttons", "Mouse Movement", "Scroll Wheel"};

QList<int> bounds(const InputMapAction_Angle &angle)
{
    // The four region bounds in one list, so a copy and its original compare in a single QCOMPARE.
    return {angle.entryStart, angle.entryEnd, angle.exitStart, angle.exitEnd};
}

template<class Record>
std::shared_ptr<Record> makeRecord()
{
    // A default-built record; the helpers below set only the fields a test reads.
    return std::make_shared<Record>();
}

std::shared_ptr<InputMapAction_Button> buttonMapping(int button)
{
    auto mapping = makeRecord<InputMapAction_Button>();
    mapping->buttonId = button;
    return mapping;
}

std::shared_ptr<InputMapAction_Force> forceRegion(int button, int entryStart)
{
    auto force = makeRecord<InputMapAction_Force>();
    // The exit bound sits 100 below the entry bound: forceRegion(7, 300) gives entry 300 and exit
    // 200, which the modify rows expect to show as "30 %".
    force->inputType = 50;
    force->buttonId = button;
    force->entryStart = quint16(entryStart);
    force->exitStart = quint16(entryStart - 100);
    return force;
}

// values must hold at least four entries, read as entry start, entry end, exit start and exit end;
// mode is compared only for inputType 62 mappings.
std::shared_ptr<InputMapAction_Angle> angleMapping(int type, int axis, QList<int> values, int mode = 0)
{
    auto angle = makeRecord<InputMapAction_Angle>();
    angle->inputType = type;
    angle->axis = axis;
    angle->entryStart = quint16(values[0]);
    angle->entryEnd = quint16(values[1]);
    angle->exitStart = quint16(values[2]);
    angle->exitEnd = quint16(values[3]);
    angle->rangeMode = mode;
    return angle;
}

// How many pixels of the text a closed combo shows stand out from the
// field's own colour (the one most of the field has): none for a text in
// the field's colour.
int textPixels(QComboBox *combo)
{
    const QImage shown = combo->grab().toImage();
    constexpr int dropDown = 22;
    // The field leaves a 3-pixel border and the 22-pixel drop-down at the right: a 120 x 24 combo
    // yields x 3..94 and y 3..20.
    const QRect field = QRect(QPoint(0, 0), combo->size()).adjusted(3, 3, -dropDown - 3, -3);
    QHash<QRgb, int> counts;
    for (int y = field.top(); y <= field.bottom(); ++y) {
        for (int x = field.left(); x <= field.right(); ++x)
            ++counts[shown.pixel(x, y)];
    }
    QRgb background = 0;
    // The most frequent colour counts as the field's background; on a tie the colour the hash
    // visits first stays.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    int standing = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // A pixel counts as text only when its grey level differs from the background's by 100 or
        // more: grey 60 on white 255 counts, grey 200 on white does not, so faint edge shading
        // drops out.
        if (std::abs(qGray(it.key()) - qGray(background)) >= 100)
            standing += it.value();
    }
    return standing;
}

} // namespace

// Each test opens a GeneralInput for one plugged-in mouse model, collects the cards it hands over
// by signal, and checks the rows, the page shown and what Ok builds.
class TestGeneralInput : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;
    std::unique_ptr<ConnectedMouse> mouse;
    // The expert view the dialog opens over, for its style sheet's rules.
    std::unique_ptr<QWidget> expertView;
    std::unique_ptr<GeneralInput> dialog;
    // The cards from add and modify; the unique_ptrs take ownership of every card a signal hands
    // over.
    std::vector<std::unique_ptr<MapWidget>> added;
    std::vector<std::unique_ptr<MapWidget>> modified;
    // Counts remove signals; the signal carries no card.
    int removed = 0;

    void open(int model, QWidget *over = nullptr)
    {
        // Replacing mouse and dialog destroys those of any earlier open in the same test.
        mouse = plugInMouse(model);
        dialog = std::make_unique<GeneralInput>(over);
        // The lambdas use the test as context object, so each connection ends when the test or the
        // dialog goes.
        connect(dialog.get(), &GeneralInput::add, this, [this](MapWidget *card) { added.emplace_back(card); });
        connect(dialog.get(), &GeneralInput::modify, this, [this](MapWidget *card) { modified.emplace_back(card); });
        connect(dialog.get(), &GeneralInput::remove, this, [this] { ++removed; });
    }
    // Waits for the window system to expose the dialog, so picks and clicks reach a painted
    // window; false if it never appears.
    bool shown() { return dialog->isVisible() && QTest::qWaitForWindowExposed(dialog.get()); }

    // The dialog opened to add, over a stand-in for the expert view in the
    // program's style sheet.
    bool addOverTheExpertView()
    {
        expertView = std::make_unique<QWidget>();
        expertView->setObjectName(QStringLiteral("expertHost"));
        qApp->setStyleSheet(AppStyleSheet::joined().replace(QLatin1String("ExpertView"), QLatin1String("#expertHost")));
        open(30, expertView.get());
        expertView->show();
        // Opened to add under button 0, the Left Button in the data rows.
        dialog->showAdd(0);
        return shown();
    }
    ComboBox *typeCombo() const { return WidgetDriver::child<ComboBox>(dialog.get(), "comboBox_type"); }
    QStringList typeRows() const { return PageDriver::popupTexts(typeCombo()); }
    QString okText() const { return WidgetDriver::child<QPushButton>(dialog.get(), "pushButton_ok")->text(); }
    QWidget *page(const char *name) const { return WidgetDriver::child(dialog.get(), name); }
    // The one visible page.
    QString visiblePage() const
    {
        QStringList names;
        // Every visible page name is joined by spaces, so comparing with one name also fails when
        // two pages or none ("") are shown.
        for (const char *name : {"MouseButtons", "MouseMovement", "ScrollWheel", "ForcePress", "Tilt"}) {
            if (page(name)->isVisible())
                names << name;
        }
        return names.join(' ');
    }
    // The mapping of the card Ok handed over as a changed input.
    template<class Record>
    std::shared_ptr<Record> modifiedRecord()
    {
        // Null unless exactly one card was modified and its record is of the asked kind.
        if (modified.size() != 1)
            return nullptr;
        return std::dynamic_pointer_cast<Record>(modified.back()->configPtr());
    }

private slots:
    // The program's font, as the pictures show it.
    void initTestCase() { QApplication::setFont(appFont()); }
    void init() { clean.emplace(); }
    // The cards go first, the dialog before the expert view it may have been opened over, then the
    // app-wide style sheet, the mouse and finally the guard.
    void cleanup()
    {
        added.clear();
        modified.clear();
        removed = 0;
        dialog.reset();
        expertView.reset();
        qApp->setStyleSheet(QString());
        mouse.reset();
        clean.reset();
    }

    // Each row gives the model, the parent button, the expected type rows and the row selected on
    // opening; in this data only models 30 and 5 add Tilt and Pivot and offer Force Press under
    // buttons 2 and 8, and button 13 never gets Force Press.
    void addOffersKindsForModelAndButton_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("selected");
        const QStringList force = simpleRows + QStringList{"Force Press"};
        const QStringList tilt{"Tilt", "Pivot"};
        QTest::newRow("other model, no button") << 20 << 13 << simpleRows << "Mouse Buttons";
        QTest::newRow("other model, left") << 10 << 0 << force << "Force Press";
        QTest::newRow("other model, left fingertip") << 20 << 7 << force << "Force Press";
        QTest::newRow("other model, right") << 20 << 1 << simpleRows << "Mouse Buttons";
        QTest::newRow("other model, middle") << 10 << 2 << simpleRows << "Mouse Buttons";
        QTest::newRow("other model, right fingertip") << 20 << 8 << simpleRows << "Mouse Buttons";
        QTest::newRow("no mouse, left fingertip") << 0 << 7 << force << "Force Press";
        // Force Press comes before Tilt and Pivot in the expected order.
        QTest::newRow("V2, right fingertip") << 30 << 8 << force + tilt << "Force Press";
        QTest::newRow("V, middle") << 5 << 2 << force + tilt << "Force Press";
        QTest::newRow("V, no button") << 5 << 13 << simpleRows + tilt << "Mouse Buttons";
    }
    void addOffersKindsForModelAndButton()
    {
        QFETCH(int, model);
        QFETCH(int, button);
        QFETCH(QStringList, rows);
        QFETCH(QString, selected);
        open(model);
        dialog->showAdd(button);
        QVERIFY(shown());
        QCOMPARE(typeRows(), rows);
        QCOMPARE(typeCombo()->currentText(), selected);
        QCOMPARE(okText(), QString("Add"));
        QVERIFY(!page("pushButton_delete")->isVisible());
        // When Force Press is preselected, Ok adds a default force at "50 %", which the checks
        // below expect as entry 500 and exit 400.
        if (selected == "Force Press") {
            QCOMPARE(visiblePage(), QString("ForcePress"));
            QCOMPARE(shownText(page("ForcePress"), "spinBox_force"), QString("50 %"));
            // The list is indexed by button id, with empty slots for ids 3 to 6; startsWith allows
            // longer shown texts such as "Left Fingertip Button Force".
            QVERIFY(shownText(page("ForcePress"), "comboBox_force_button")
                        .startsWith(QStringList{"Left Button", "Right Button", "Middle Button", "", "", "", "",
                                                "Left Fingertip", "Right Fingertip"}[button]));
            QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_ok"));
            QCOMPARE(added.size(), size_t(1));
            auto force = std::dynamic_pointer_cast<InputMapAction_Force>(added[0]->configPtr());
            QVERIFY(force);
            QCOMPARE(force->inputType, 50);
            QCOMPARE(force->buttonId, button);
            QCOMPARE(int(force->entryStart), 500);
            QCOMPARE(int(force->exitStart), 400);
        } else {
            QCOMPARE(visiblePage(), QString("MouseButtons"));
        }
        // Holds for every row: rows other than Force Press never press Ok, so their dialog may
        // stay open.
        QVERIFY(!dialog->isVisible() || selected != "Force Press");
    }

    // Under button 13 on model 30, Pivot opens the Tilt page with only three pivot types;
    // switching to Tilt lists six types and starts at "Left" even after "Pivot Right" was picked
    // there.
    void pivotRowShowsTiltPageInPivotGroup()
    {
        open(30);
        dialog->showAdd(13);
        QVERIFY(shown());
        // Index 4 because button 13 offers no Force Press: three simple rows, then Tilt at 3 and
        // Pivot at 4.
        QCOMPARE(typeCombo()->itemText(4), QString("Pivot"));
        QVERIFY(PageDriver::pickItem(dialog.get(), "comboBox_type", "Pivot"));
        QCOMPARE(visiblePage(), QString("Tilt"));
        auto *tiltType = WidgetDriver::child<ComboBox>(page("Tilt"), "comboBox_tilt_type");
        QCOMPARE(PageDriver::popupTexts(tiltType),
                 (QStringList{"Pivot Left", "Pivot Right", "Analog Pivot Left / Right"}));
        WidgetDriver::grabToPng(dialog.get(), "dialog-pivot");
        QVERIFY(PageDriver::pickItem(page("Tilt"), "comboBox_tilt_type", "Pivot Right"));
        QVERIFY(PageDriver::pickItem(dialog.get(), "comboBox_type", "Tilt"));
        QCOMPARE(PageDriver::popupTexts(tiltType).size(), 6);
        QCOMPARE(tiltType->currentText(), QString("Left"));
        // Return works as Ok: the added tilt is expected on axis 0 with inputType 60.
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QCOMPARE(added.size(), size_t(1));
        auto tilt = std::dynamic_pointer_cast<InputMapAction_Angle>(added[0]->configPtr());
        QVERIFY(tilt);
        QCOMPARE(tilt->axis, 0);
        QCOMPARE(tilt->inputType, 60);
        QVERIFY(!dialog->isVisible());
    }

    // Each row gives a mapping to modify, whether it sits nested under a parent, the type row and
    // page expected, and pairs of object name and shown text on that page.
    void modifyLoadsThePageOfTheMapping_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<InputMapPtr>("mapping");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<QString>("typeRow");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QStringList>("shown"); // object name, text, ...

        auto movement = makeRecord<InputMapAction_Movement>();
        movement->direction = 2;
        movement->countDivisor.setValue(300);
        movement->repeat = 1;
        auto scroll = makeRecord<InputMapAction_Scroll>();
        scroll->wheelDirection = 1;
        // A force on button 2 with entry 200 and exit 100, retyped to 52 and given entryEnd 900,
        // is expected to show as "Analog Range" from "20 %" to "90 %".
        auto range = forceRegion(2, 200);
        range->inputType = 52;
        range->entryEnd = 900;

        QTest::newRow("button, top level") << 30 << InputMapPtr(buttonMapping(4)) << false << "Mouse Buttons"
                                           << "MouseButtons" << QStringList{"comboBox_button", "Top Thumb"};
        QTest::newRow("movement") << 10 << InputMapPtr(movement) << true << "Mouse Movement"
                                  << "MouseMovement"
                                  << QStringList{"comboBox_direction", "Up", "spinBox_units", "300", "comboBox_repeat",
                                                 "Repeat - every time"};
        QTest::newRow("scroll, top level") << 10 << InputMapPtr(scroll) << false << "Scroll Wheel"
                                           << "ScrollWheel" << QStringList{"comboBox_scroll", "Pull Back"};
        QTest::newRow("force region") << 10 << InputMapPtr(forceRegion(7, 300)) << true << "Force Press"
                                      << "ForcePress"
                                      << QStringList{"comboBox_force_button", "Left Fingertip Button Force",
                                                     "comboBox_range",        "Toggle Region",
                                                     "spinBox_force",         "30 %"};
        QTest::newRow("force range") << 5 << InputMapPtr(range) << true << "Force Press"
                                     << "ForcePress" << QStringList{"comboBox_force_button", "Middle Button Force",
                                                                    "comboBox_range",        "Analog Range",
                                                                    "spinBox_force_min",     "20 %",
                                                                    "spinBox_force_max",     "90 %"};
        QTest::newRow("tilt on axis 1") << 30 << InputMapPtr(angleMapping(60, 1, {2100, 3600, 2070, 3600})) << true
                                        << "Tilt"
                                        << "Tilt" << QStringList{"comboBox_tilt_type",  "Backward",
                                                                 "doubleSpinBox_angle", "30.0ᵒ",
                                                                 "doubleSpinBox_noise", "3.0ᵒ"};
        // An axis 2 mapping is expected under the Pivot row, yet on the Tilt page.
        QTest::newRow("tilt on axis 2, top level")
            << 30 << InputMapPtr(angleMapping(60, 2, {0, 1500, 0, 1530})) << false << "Pivot"
            << "Tilt" << QStringList{"comboBox_tilt_type", "Pivot Left", "doubleSpinBox_angle", "30.0ᵒ"};
        // The rows expect rangeMode 3 to show the mirror box checked and rangeMode 4 unchecked.
        QTest::newRow("analog tilt on axis 0")
            << 5 << InputMapPtr(angleMapping(62, 0, {1600, 1750, 1850, 2000}, 3)) << true << "Tilt"
            << "Tilt" << QStringList{"comboBox_tilt_type",     "Analog Tilt Left / Right",
                                     "doubleSpinBox_left_min", "5.0ᵒ",
                                     "doubleSpinBox_left_max", "20.0ᵒ",
                                     "checkBox_mirror",        "checked"};
        QTest::newRow("analog pivot") << 30 << InputMapPtr(angleMapping(62, 2, {1700, 1790, 1820, 1900}, 4)) << true
                                      << "Pivot"
                                      << "Tilt" << QStringList{"comboBox_tilt_type",      "Analog Pivot Left / Right",
                                                               "doubleSpinBox_right_min", "2.0ᵒ",
                                                               "checkBox_mirror",         "unchecked"};
    }
    void modifyLoadsThePageOfTheMapping()
    {
        QFETCH(int, model);
        QFETCH(InputMapPtr, mapping);
        QFETCH(bool, nested);
        QFETCH(QString, typeRow);
        QFETCH(QString, pageName);
        QFETCH(QStringList, shown);
        open(model);
        // A nested input lies under a Left Button mapping.
        auto parent = buttonMapping(0);
        // Only nested mappings get a parent; the local parent lives until the test function
        // returns.
        if (nested)
            parent->addChild(mapping);
        // Both flags receive the nested value, and the checks below expect the type combo and
        // Delete to show only then.
        dialog->showModify(mapping.get(), nested, nested);
        QVERIFY(this->shown());
        QCOMPARE(typeCombo()->currentText(), typeRow);
        QCOMPARE(page("widget_type")->isVisible(), nested);
        QCOMPARE(page("pushButton_delete")->isVisible(), nested);
        QCOMPARE(okText(), QString("Ok"));
        QCOMPARE(visiblePage(), pageName);
        QWidget *shownPage = page(qPrintable(pageName));
        if (pageName == "Tilt")
            QCOMPARE(WidgetDriver::child(shownPage, "widget_input")->isVisible(), nested);
        // Steps through name and text pairs; an odd trailing entry is skipped.
        for (int i = 0; i + 1 < shown.size(); i += 2)
            QCOMPARE(shownText(shownPage, shown[i]), shown[i + 1]);
        // The data tag goes into the file name, so each row keeps its own picture.
        WidgetDriver::grabToPng(dialog.get(), QStringLiteral("modify-%1").arg(QTest::currentDataTag()));

        // Ok builds a new input of the same kind with the same values.
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_ok"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(added.empty());
        QCOMPARE(modified.size(), size_t(1));
        const InputMapActionConfig *built = modified[0]->config();
        QCOMPARE(built->inputType, mapping->inputType);
        // The branch is chosen by the mapping's record type; rangeMode is compared only for
        // inputType 62, and the last branch takes any other mapping as a button mapping.
        if (auto angle = std::dynamic_pointer_cast<InputMapAction_Angle>(mapping)) {
            auto copy = modifiedRecord<InputMapAction_Angle>();
            QCOMPARE(copy->axis, angle->axis);
            QCOMPARE(bounds(*copy), bounds(*angle));
            if (angle->inputType == 62)
                QCOMPARE(copy->rangeMode, angle->rangeMode);
        } else if (auto force = std::dynamic_pointer_cast<InputMapAction_Force>(mapping)) {
            auto copy = modifiedRecord<InputMapAction_Force>();
            QCOMPARE(copy->buttonId, force->buttonId);
            QCOMPARE(copy->entryStart, force->entryStart);
            QCOMPARE(copy->entryEnd, force->entryEnd);
        } else if (auto movement = std::dynamic_pointer_cast<InputMapAction_Movement>(mapping)) {
            auto copy = modifiedRecord<InputMapAction_Movement>();
            QCOMPARE(copy->direction, movement->direction);
            QCOMPARE(copy->countDivisor.value(), movement->countDivisor.value());
            QCOMPARE(copy->repeat, movement->repeat);
        } else if (auto scroll = std::dynamic_pointer_cast<InputMapAction_Scroll>(mapping)) {
            QCOMPARE(modifiedRecord<InputMapAction_Scroll>()->wheelDirection, scroll->wheelDirection);
        } else {
            QCOMPARE(modifiedRecord<InputMapAction_Button>()->buttonId,
                     std::static_pointer_cast<InputMapAction_Button>(mapping)->buttonId);
        }
    }

    // The parent decides whether Force Press is offered: children of buttons 0 and 7 and of a
    // force on 7 get it, children of button 4 and of a tilt do not.
    void typeListFollowsTheParentOfTheMapping_data()
    {
        QTest::addColumn<InputMapPtr>("parent");
        QTest::addColumn<bool>("forceRow");
        QTest::newRow("left button") << InputMapPtr(buttonMapping(0)) << true;
        QTest::newRow("left fingertip") << InputMapPtr(buttonMapping(7)) << true;
        QTest::newRow("top thumb") << InputMapPtr(buttonMapping(4)) << false;
        QTest::newRow("toggle force") << InputMapPtr(forceRegion(7, 500)) << true;
        QTest::newRow("tilt") << InputMapPtr(angleMapping(60, 0, {0, 1500, 0, 1530})) << false;
    }
    void typeListFollowsTheParentOfTheMapping()
    {
        QFETCH(InputMapPtr, parent);
        QFETCH(bool, forceRow);
        open(20);
        // The child is a button 3 mapping, expected to show as "Bottom Thumb".
        auto child = parent->addChild(buttonMapping(3));
        dialog->showModify(child.get(), true, true);
        QVERIFY(shown());
        QCOMPARE(typeRows(), forceRow ? simpleRows + QStringList{"Force Press"} : simpleRows);
        QCOMPARE(shownText(page("MouseButtons"), "comboBox_button"), QString("Bottom Thumb"));
    }

    // One dialog is reused throughout: Enter adds, Escape and Cancel close without any signal,
    // Delete emits remove and closes, and Return after modify emits modify for the same button.
    void okAddsOrModifiesDeleteRemovesEscapeCancels()
    {
        open(10);
        dialog->showAdd(13);
        QVERIFY(shown());
        QVERIFY(PageDriver::pickItem(dialog.get(), "comboBox_type", "Scroll Wheel"));
        QVERIFY(PageDriver::pickItem(page("ScrollWheel"), "comboBox_scroll", "Both"));
        WidgetDriver::grabToPng(dialog.get(), "dialog-scroll");
        QTest::keyClick(dialog.get(), Qt::Key_Enter);
        QCOMPARE(added.size(), size_t(1));
        // The scroll card added through Enter is expected with inputType 30.
        QCOMPARE(added[0]->config()->inputType, 30);
        QVERIFY(!dialog->isVisible());

        auto parent = buttonMapping(0);
        auto mapping = parent->addChild(buttonMapping(5));
        dialog->showModify(mapping.get(), true, true);
        QVERIFY(shown());
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        dialog->showModify(mapping.get(), true, true);
        QVERIFY(shown());
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_cancel"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(added.size(), size_t(1));
        // Neither Escape nor Cancel emitted anything: one add, no modify.
        QVERIFY(modified.empty());

        dialog->showModify(mapping.get(), true, true);
        QVERIFY(shown());
        QTest::keyClick(dialog.get(), Qt::Key_A); // consumed, does nothing
        QVERIFY(dialog->isVisible());
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_delete"));
        QCOMPARE(removed, 1);
        QVERIFY(!dialog->isVisible());

        dialog->showModify(mapping.get(), true, true);
        QVERIFY(shown());
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QCOMPARE(modified.size(), size_t(1));
        QCOMPARE(modifiedRecord<InputMapAction_Button>()->buttonId, 5);
        // Modify leaves the earlier add alone, so there is still exactly one.
        QCOMPARE(added.size(), size_t(1));
    }

    // A force mapping on a button the connected model's list lacks keeps
    // its button through Ok.
    void forceOnUnlistedButtonKeepsItsButton_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("button");
        QTest::newRow("no mouse, right fingertip") << 0 << 8;
        QTest::newRow("other model, middle") << 20 << 2;
        QTest::newRow("other model, right") << 10 << 1;
    }
    void forceOnUnlistedButtonKeepsItsButton()
    {
        QFETCH(int, model);
        QFETCH(int, button);
        open(model);
        auto parent = buttonMapping(0);
        auto force = parent->addChild(forceRegion(button, 650));
        dialog->showModify(force.get(), true, true);
        QVERIFY(shown());
        QCOMPARE(typeCombo()->currentText(), QString("Force Press"));
        // The button combo shows empty text, yet the record's button is kept.
        QCOMPARE(shownText(page("ForcePress"), "comboBox_force_button"), QString());
        WidgetDriver::grabToPng(dialog.get(), QStringLiteral("force-unlisted-%1").arg(button));
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_ok"));
        auto copy = modifiedRecord<InputMapAction_Force>();
        QVERIFY(copy);
        QCOMPARE(copy->buttonId, button);
        // The entry bound of 650 survives Ok unchanged.
        QCOMPARE(int(copy->entryStart), 650);
    }

    // Kinds the list has no row for still open on their own page, and Ok
    // builds that kind again.
    void unlistedKindOpensOnItsOwnPage_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<InputMapPtr>("mapping");
        QTest::newRow("tilt, no mouse") << 0 << InputMapPtr(angleMapping(60, 1, {0, 1500, 0, 1530}));
        QTest::newRow("pivot range, other model")
            << 20 << InputMapPtr(angleMapping(62, 2, {1700, 1790, 1820, 1900}, 4));
        QTest::newRow("top-level force, V2") << 30 << InputMapPtr(forceRegion(8, 400));
    }
    void unlistedKindOpensOnItsOwnPage()
    {
        QFETCH(int, model);
        QFETCH(InputMapPtr, mapping);
        open(model);
        // Both flags false, as for a top-level mapping.
        dialog->showModify(mapping.get(), false, false);
        QVERIFY(shown());
        // In this data, inputType 60 and 62 rows are angle mappings and the 50 row is a force.
        const bool angle = mapping->inputType >= 60;
        QCOMPARE(visiblePage(), QString(angle ? "Tilt" : "ForcePress"));
        // No row is selected, index -1, yet the mapping's own page shows.
        QCOMPARE(typeCombo()->currentIndex(), -1);
        WidgetDriver::grabToPng(dialog.get(), QStringLiteral("unlisted-%1").arg(mapping->inputType));
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_ok"));
        QCOMPARE(modified.size(), size_t(1));
        QCOMPARE(modified[0]->config()->inputType, mapping->inputType);
        if (angle) {
            auto copy = modifiedRecord<InputMapAction_Angle>();
            QCOMPARE(copy->axis, std::static_pointer_cast<InputMapAction_Angle>(mapping)->axis);
            QCOMPARE(bounds(*copy), bounds(*std::static_pointer_cast<InputMapAction_Angle>(mapping)));
        } else {
            // The force row was built on button 8, and Ok keeps it.
            QCOMPARE(modifiedRecord<InputMapAction_Force>()->buttonId, 8);
        }
    }

    // Opened over the expert view in the program's style sheet, the combos
    // of every kind's page read: their text stands out from their white
    // field in every model's look.
    void combosReadInEveryLook_data()
    {
        QTest::addColumn<QString>("look");
        // The empty look leaves the model property unset; it cannot serve as a row name, so that
        // row is tagged "no model yet".
        for (const char *look : {"", "pelkin", "v", "tamsel"})
            QTest::newRow(*look ? look : "no model yet") << QString(look);
    }
    void combosReadInEveryLook()
    {
        QFETCH(QString, look);
        QVERIFY(addOverTheExpertView());
        // As the program does at a connection: every widget takes the look.
        if (!look.isEmpty()) {
            // The expert view and every widget under it get the look and are restyled, so the new
            // property takes effect.
            QWidgetList widgets = expertView->findChildren<QWidget *>();
            widgets << expertView.get();
            for (QWidget *widget : qAsConst(widgets)) {
                widget->setProperty(StyleProperties::modelKey, look);
                StyleProperties::restyle(widget);
            }
        }
        // Each kind's page, with its combos.
        for (int row = 0; row < typeRows().size(); ++row) {
            QVERIFY(PageDriver::pickPopupRow(dialog.get(), "comboBox_type", row));
            int combos = 0;
            // Combos on hidden pages are skipped.
            for (ComboBox *combo : dialog->findChildren<ComboBox *>()) {
                if (!combo->isVisible())
                    continue;
                ++combos;
                // At least 20 pixels must stand out from the field; the message repeats the count
                // for the failing combo.
                QVERIFY2(textPixels(combo) >= 20, qPrintable(QStringLiteral("%1 showing \"%2\": %3 pixels of text")
                                                                 .arg(combo->objectName(), combo->currentText())
                                                                 .arg(textPixels(combo))));
            }
            // Every page must show at least two combos: the type combo and at least one of its
            // own.
            QVERIFY(combos >= 2);
        }
        // For the no-model row the file name ends in an empty look.
        QVERIFY(!WidgetDriver::grabToPng(dialog.get(), "dialog-over-expert-view-" + look).isEmpty());
    }

    // Over the expert view in the program's style sheet, each combo of every
    // kind's page marks the keyboard's focus when Tab brings it there.
    void combosMarkTheFocus()
    {
        QVERIFY(addOverTheExpertView());
        // Key clicks go to the focus widget, so the dialog must be the active window first.
        TRY_VERIFY(dialog->isActiveWindow());
        // The middle of the field's top edge.
        const auto edge = [](QComboBox *combo) { return combo->grab().toImage().pixel(combo->width() / 2, 0); };
        auto *ok = WidgetDriver::child<QPushButton>(dialog.get(), "pushButton_ok");
        for (int row = 0; row < typeRows().size(); ++row) {
            QVERIFY(PageDriver::pickPopupRow(dialog.get(), "comboBox_type", row));
            for (ComboBox *combo : dialog->findChildren<ComboBox *>()) {
                if (!combo->isVisible())
                    continue;
                // Focus moves to Ok first so the unmarked edge is sampled while the combo lacks
                // focus.
                ok->setFocus(Qt::TabFocusReason);
                const QRgb unmarked = edge(combo);
                // Tab until the combo holds focus, capped at 20 presses so a combo the chain never
                // reaches fails the next check instead of looping.
                for (int presses = 0; presses < 20 && QApplication::focusWidget() != combo; ++presses)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), combo);
                QVERIFY2(edge(combo) != unmarked,
                         qPrintable(QStringLiteral("%1 on row %2 looks the same with the focus")
                                        .arg(combo->objectName())
                                        .arg(row)));
            }
        }
    }

    // Pictures of every type row's page on model 30 under button 0, plus the force Analog Range
    // and analog tilt variants, which picking a row alone does not show.
    void screenshotsOfEveryPage()
    {
        open(30);
        dialog->showAdd(0);
        QVERIFY(shown());
        const QStringList rows = typeRows();
        for (int row = 0; row < rows.size(); ++row) {
            QVERIFY(PageDriver::pickPopupRow(dialog.get(), "comboBox_type", row));
            QVERIFY(!WidgetDriver::grabToPng(dialog.get(), QStringLiteral("page-%1").arg(row)).isEmpty());
        }
        QVERIFY(PageDriver::pickItem(dialog.get(), "comboBox_type", "Force Press"));
        QVERIFY(PageDriver::pickItem(page("ForcePress"), "comboBox_range", "Analog Range"));
        QVERIFY(!WidgetDriver::grabToPng(dialog.get(), "page-force-range").isEmpty());
        QVERIFY(PageDriver::pickItem(dialog.get(), "comboBox_type", "Tilt"));
        QVERIFY(PageDriver::pickItem(page("Tilt"), "comboBox_tilt_type", "Analog Tilt Forward / Back"));
        QVERIFY(!WidgetDriver::grabToPng(dialog.get(), "page-tilt-analog").isEmpty());
    }
};

// Builds main with a QApplication that runs each private slot; the moc include is needed because
// the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestGeneralInput)
#include "tst_generalinput.moc"

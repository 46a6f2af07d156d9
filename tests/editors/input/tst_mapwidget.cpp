/*
 * Drives the mapping cards (MapWidget with its button, force, tilt and movement kinds) through Qt
 * Test. Most tests build mappings in the Work profile, wrap them in cards held by a CardHost, and
 * check the cards' signals, nested child cards, output lists, menu actions and drawing. init
 * creates the model, an empty global profile, the Work profile and the host before each test.
 * cleanup deletes the host, empties the clipboard and resets the model after each test, so no test
 * sees another's mappings or copied mapping. Menu actions go through choose, and paste questions
 * are answered ahead of time by answerPaste or a DialogAnswerer.
 */
#include "ButtonWidget.h"
#include "CardDriver.h"
#include "ConfigFile.h"
#include "DialogAnswerer.h"
#include "ForcePressWidget.h"
#include "MappingClipboard.h"
#include "MenuList.h"
#include "ModelSnapshot.h"
#include "MovementWidget.h"
#include "OutputActions.h"
#include "OutputBar.h"
#include "OutputBuilders.h"
#include "AppStyleSheet.h"
#include "SampleModel.h"
#include "TiltWidget.h"
#include "WidgetDriver.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace CardDriver;

namespace {

// Takes a button mapping from SampleModel for the given id, sets its press and release output
// lists, and appends it to the profile's inputMaps so that cards and the clipboard find it in that
// profile. It returns the same shared pointer, so a test can still edit the mapping after its card
// is built.
std::shared_ptr<InputMapAction_Button> buttonIn(ProfileData *profile, int id, const OutputList &press = {},
                                                const OutputList &release = {})
{
    auto mapping = std::static_pointer_cast<InputMapAction_Button>(SampleModel::button(id));
    mapping->activationOutputs = press;
    mapping->deactivationOutputs = release;
    profile->inputMaps.append(mapping);
    return mapping;
}

// Passing -1 as the third argument gives the kind the tests treat as digital;
// analogAndDigitalCopyNothing builds its analog card with a real bound (90) instead.
std::shared_ptr<InputMapAction_Force> forceRegion(int buttonId, int percent)
{
    return ForcePressWidget::newMapping(buttonId, percent, -1);
}

// "Paste" from the card's menu, with an answerer standing by: true when no
// question came.
bool pasteAsksNothing(MapWidget *card)
{
    // The answerer warns when its wait ends with no dialog; declaring that warning expected keeps
    // it from failing the test, and the 200 ms wait keeps the no-question case short.
    QTest::ignoreMessage(QtWarningMsg, "DialogAnswerer: no dialog opened");
    auto answer = answerPaste("Merge", 200);
    // choose returns false when the menu has no Paste entry, so the helper fails both when the
    // entry is missing and when a question opens.
    return choose(card, "Paste") && !answer->wait();
}

// Records the card's signals in the order they come.
struct SignalLog
{
    // Names are appended as each connected slot fires, so tests compare the whole list to check
    // both content and order.
    QStringList names;
    explicit SignalLog(MapWidget *card)
    {
        // note turns a name into a slot that appends it; the connections have no context object,
        // so they stay until the card is destroyed.
        const auto note = [this](const char *name) { return [this, name] { names << QLatin1String(name); }; };
        QObject::connect(card, &MapWidget::clicked, note("clicked"));
        QObject::connect(card, &MapWidget::inputPress, note("inputPress"));
        QObject::connect(card, &MapWidget::inputRelease, note("inputRelease"));
        QObject::connect(card, &MapWidget::outputPress, note("outputPress"));
        QObject::connect(card, &MapWidget::outputRelease, note("outputRelease"));
        QObject::connect(card, &MapWidget::menuDelete, note("menuDelete"));
    }
};

// Named as the expert window is, so that its style rules select it.
class ExpertView : public QWidget
{
    Q_OBJECT
};

} // namespace

class TestMapWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clicksEmitClickedFirst_data();
    void clicksEmitClickedFirst();
    void pencilsShowWhileTheirRowIsHovered();
    void nestedCardsGetLighter();
    void syncReachesEveryCardBelow();
    void childrenAreAttachedOnce();
    void insertReplacesNestedInput();
    void unknownNestedInputsGetNoCard();

    void loadOutputsRestoresLoadingFlag_data();
    void loadOutputsRestoresLoadingFlag();
    void replacedOutputListsAreDeleted();

    void addOffersForcePressOnForceButtons_data();
    void addOffersForcePressOnForceButtons();
    void saveAddsToMappingsLibrary();
    void clearOutputsEmptiesListsAndName_data();
    void clearOutputsEmptiesListsAndName();
    void pasteWithEmptyClipboardAsksNothing();
    void overwriteOntoItselfChangesNothing();
    void overwriteReplacesOutputsAndNestedInputs();
    void mergeAppendsOutputsAndNestedInputs();
    void pasteQuestionClosedPastesNothing();
    void analogAndDigitalCopyNothing_data();
    void analogAndDigitalCopyNothing();
    void deleteInputEmptiesClipboard();
    void staleClipboardIsNotPasted_data();
    void staleClipboardIsNotPasted();
    void unlinkedChildIsNotPasted();

    void pickerTakesThePressSummarysPlace();
    void cardFollowsThePickersCopy();

    void captionsShowTheirWholeText();
    void pictures();

private:
    // All four are set in init and cleared in cleanup; model is the PackageCreator singleton, so
    // tests share it and depend on reset in cleanup.
    PackageCreator *model = nullptr;
    ProfileData *global = nullptr;
    ProfileData *work = nullptr;
    // Holds the top-level cards of a test; created in init and deleted in cleanup.
    CardHost *host = nullptr;
};

void TestMapWidget::init()
{
    model = PackageCreator::instance();
    // global starts empty; the overwrite and picker tests put mappings there to have a profile
    // other than Work.
    global = SampleModel::emptyModel();
    work = model->addProfile(0, 255, QStringLiteral("Work"));
    // Cleared so card edits behave as outside loading; loadOutputsRestoresLoadingFlag sets both
    // values itself.
    model->loading = false;
    host = new CardHost;
}

void TestMapWidget::cleanup()
{
    // Cards are deleted before the model is reset, so none is alive while its profile's mappings
    // are cleared.
    delete host;
    host = nullptr;
    // The clipboard is static state; without clearing it, a copy from one test could be pasted in
    // the next.
    MappingClipboard::clear();
    model->reset();
}

// Each row names a button of the card, whether its row must be hovered first (pencils show only
// while hovered), and the signal expected right after clicked.
void TestMapWidget::clicksEmitClickedFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("hoverTop");
    QTest::addColumn<QString>("second");
    QTest::newRow("press caption") << "pushButton_topLeft" << false << "inputPress";
    QTest::newRow("release caption") << "pushButton_botLeft" << false << "inputRelease";
    QTest::newRow("press summary") << "pushButton_topRight" << false << "outputPress";
    QTest::newRow("release summary") << "pushButton_botRight" << false << "outputRelease";
    QTest::newRow("top pencil") << "pushButton_edit_top" << true << "outputPress";
    QTest::newRow("bottom pencil") << "pushButton_edit_bot" << true << "outputRelease";
}

void TestMapWidget::clicksEmitClickedFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, hoverTop);
    QFETCH(QString, second);
    // A nested button card: its captions can be clicked.
    auto *parent = host->add(new ButtonWidget(buttonIn(work, 3), false, nullptr, nullptr));
    auto *card = new ButtonWidget(ButtonIds::LeftTriggerPush, false, false, nullptr);
    parent->addChildWidget(card);
    // The top row is hovered for pushButton_edit_top, which ends with "top"; the bottom row for
    // pushButton_edit_bot.
    if (hoverTop)
        hover(card, button.endsWith("top"), true);
    SignalLog log(card);
    settle();
    QVERIFY(WidgetDriver::click(card, button));
    // Exactly these two names in this order: for "top pencil", clicked then outputPress.
    QCOMPARE(log.names, QStringList({"clicked", second}));
}

void TestMapWidget::pencilsShowWhileTheirRowIsHovered()
{
    auto *card = host->add(new ButtonWidget(buttonIn(work, 3), false, nullptr, nullptr));
    // Neither pencil shows while no row is hovered.
    QVERIFY(!isShown(card, "pushButton_edit_top"));
    QVERIFY(!isShown(card, "pushButton_edit_bot"));
    hover(card, true, true);
    QVERIFY(isShown(card, "pushButton_edit_top"));
    QVERIFY(!isShown(card, "pushButton_edit_bot"));
    // The top row is left before the bottom one is entered; afterwards only the bottom pencil
    // shows.
    hover(card, true, false);
    hover(card, false, true);
    QVERIFY(!isShown(card, "pushButton_edit_top"));
    QVERIFY(isShown(card, "pushButton_edit_bot"));
}

void TestMapWidget::nestedCardsGetLighter()
{
    auto *top = host->add(new ButtonWidget(buttonIn(work, 3), false, nullptr, nullptr));
    // A top-level card starts at 72,72,74, which its style sheet writes as #48484a.
    QCOMPARE(top->backgroundColor(), QColor(72, 72, 74));
    QVERIFY(top->styleSheet().contains("#48484a"));
    MapWidget *card = top;
    QList<QColor> seen;
    // Thirteen levels, enough to pass the point where the shade stops growing.
    for (int level = 1; level <= 13; ++level) {
        auto *child = new ButtonWidget(ButtonIds::FrontEdge, false, false, nullptr);
        card->addChildWidget(child);
        // Each child links to the card above it both as a widget and in the model through
        // config()->parent.
        QCOMPARE(child->parentCard(), card);
        QCOMPARE(child->config()->parent, card->config());
        seen << child->backgroundColor();
        card = child;
    }
    // Each level adds 8 to every channel: level 1 is 72+8=80, level 2 is 88, level 10 (index 9) is
    // 72+80=152.
    QCOMPARE(seen.first(), QColor(80, 80, 82));
    QCOMPARE(seen.at(1), QColor(88, 88, 90));
    QCOMPARE(seen.at(9), QColor(152, 152, 154));
    // From level 11 on the shade stays at 160,160,162 instead of growing to 168 and beyond.
    for (int i = 10; i < seen.size(); ++i)
        QCOMPARE(seen.at(i), QColor(160, 160, 162));
    // The deepest card's style sheet holds only its background, #a0a0a2 being 160,160,162.
    QCOMPARE(card->styleSheet(), QString("QWidget {background-color: #a0a0a2;}"));
    // A card made for an existing nested mapping starts in its level's shade.
    auto *made = MapWidget::createChildWidget(SampleModel::button(5), top);
    QCOMPARE(made->backgroundColor(), QColor(80, 80, 82));
    delete made;
}

void TestMapWidget::syncReachesEveryCardBelow()
{
    auto *top = host->add(new ButtonWidget(buttonIn(work, 0), false, nullptr, nullptr));
    // A three-level chain of button, force card and tilt card; top->syncMapping must redraw the
    // tilt card two levels down.
    auto *force = new ForcePressWidget(ButtonIds::LeftButton, 50, -1, false, nullptr);
    top->addChildWidget(force);
    auto *tilt = new TiltWidget(0, -12, -1, false, false, nullptr);
    force->addChildWidget(tilt);
    QCOMPARE(text(tilt, "pushButton_topRight"), QString("Do Nothing"));
    // These edits touch only the model, so the tilt card's captions stay stale until syncMapping.
    tilt->config()->activationOutputs = {click(1, 1)};
    tilt->config()->deactivationOutputs = {click(1, 1)};
    tilt->config()->blockOnDeactivation = 1;
    // The ampersand checks that the name reaches the caption as written.
    tilt->config()->name = "R&D";
    top->syncMapping();
    // With a name set, the press summary reads "name : outputs".
    QCOMPARE(text(tilt, "pushButton_topRight"), QString("R&D : ") + click(1, 1)->descriptionText());
    // blockOnDeactivation adds " | Stop Further Outputs" to the release summary.
    QCOMPARE(text(tilt, "pushButton_botRight"), click(1, 1)->descriptionText() + " | Stop Further Outputs");
}

void TestMapWidget::childrenAreAttachedOnce()
{
    auto mapping = buttonIn(work, 3);
    // addChild links nested into mapping's children and returns it; the card is then made for a
    // record that is already linked.
    InputMapPtr nested = mapping->addChild(forceRegion(3, 40));
    auto *top = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    MapWidget *child = MapWidget::createChildWidget(nested, top);
    // Attaching a card whose record is already linked must not append the record again, so
    // children stays at one.
    top->addChildWidget(child);
    QCOMPARE(mapping->children.size(), 1);
    QCOMPARE(top->childCards(), QList<MapWidget *>{child});
    // Removal unlinks both ways: the record leaves the children list and loses its parent, and the
    // card leaves childCards.
    top->removeChildWidget(child);
    QVERIFY(mapping->children.isEmpty());
    QVERIFY(top->childCards().isEmpty());
    QVERIFY(!nested->parent);
    // removeChildWidget leaves the card alive, so the test deletes it.
    delete child;
}

void TestMapWidget::insertReplacesNestedInput()
{
    auto mapping = buttonIn(work, 3);
    auto *top = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    auto *first = new ButtonWidget(ButtonIds::FrontEdge, false, false, nullptr);
    auto *replaced = new ButtonWidget(ButtonIds::RearEdge, false, false, nullptr);
    top->addChildWidget(first);
    top->addChildWidget(replaced);
    // The card to be replaced gets outputs, a name and a grandchild, all of which the new card
    // should take over.
    replaced->config()->activationOutputs = {key(4)};
    replaced->config()->name = "Old";
    auto *grandchild = new MovementWidget(6, 10, 1, false, nullptr);
    replaced->addChildWidget(grandchild);

    auto *child = new ForcePressWidget(ButtonIds::RightButton, 30, -1, false, nullptr);
    // Attached before the insert, so the inputAdded sent by the insertion itself is counted.
    QSignalSpy added(child, &MapWidget::inputAdded);
    // child takes index 1 in the model's children, the place replaced had, and sits just before
    // replaced among the cards until replaced is removed below.
    top->insertChildWidget(replaced, child);
    QCOMPARE(top->childCards(), QList<MapWidget *>({first, child, replaced}));
    QCOMPARE(mapping->children.at(1), child->configPtr());
    QCOMPARE(child->config()->name, QString("Old"));
    QCOMPARE(child->config()->activationOutputs.size(), 1);
    // Outputs are copied: the count matches but the objects differ.
    QVERIFY(child->config()->activationOutputs.first() != replaced->config()->activationOutputs.first());
    QCOMPARE(child->childCards().size(), 1);
    // Nested inputs move over as the same records, and one card is made for the grandchild.
    QCOMPARE(child->config()->children, replaced->config()->children);
    QCOMPARE(added.count(), 1);
    QCOMPARE(text(child, "pushButton_topRight"), QString("Old : ") + key(4)->descriptionText());
    top->removeChildWidget(replaced);
    delete replaced;
    // After replaced's card is removed and deleted, the parent still has two nested inputs.
    QCOMPARE(mapping->children.size(), 2);
}

void TestMapWidget::unknownNestedInputsGetNoCard()
{
    auto mapping = buttonIn(work, 3);
    auto *top = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    // A SystemEvent record has no card kind, so createChildWidget returns null.
    auto odd = std::make_shared<InputMapActionConfig>(InputType::SystemEvent);
    QVERIFY(!MapWidget::createChildWidget(odd, top));
    // A type code on a record of another class gets no card either.
    auto misfit = std::make_shared<InputMapAction_Button>(InputType::Button);
    misfit->inputType = InputType::AngleRegion;
    QVERIFY(!MapWidget::createChildWidget(misfit, top));

    // Linked in the model first, so addChildMapWidget meets it as a real nested input; it logs a
    // warning naming the type number and adds no card.
    mapping->addChild(odd);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MapWidget: no card for a nested input of type 80"));
    top->addChildMapWidget(odd.get());
    QVERIFY(top->childCards().isEmpty());
}

void TestMapWidget::loadOutputsRestoresLoadingFlag_data()
{
    QTest::addColumn<bool>("loading");
    QTest::newRow("not loading") << false;
    QTest::newRow("loading") << true;
}

void TestMapWidget::loadOutputsRestoresLoadingFlag()
{
    QFETCH(bool, loading);
    auto mapping = buttonIn(work, 3, {click(0, 2), key(5)}, {click(0, 0)});
    auto *card = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    // Output lists are made lazily: none exists before loadOutputs.
    QVERIFY(!card->pressOutputs());
    model->loading = loading;
    // Filling the editors does not count as a change: no updateMemoryUsed, and the loading flag is
    // back to its earlier value whichever it was.
    QSignalSpy changes(model, &PackageCreator::updateMemoryUsed);
    card->loadOutputs();
    QCOMPARE(model->loading, loading);
    QCOMPARE(changes.count(), 0);
    QVERIFY(card->pressOutputs() && card->releaseOutputs());
    // The lists are created hidden.
    QVERIFY(card->pressOutputs()->isHidden() && card->releaseOutputs()->isHidden());
    // One row per output: two press outputs, one release output.
    QCOMPARE(card->pressOutputs()->rowCount(), 2);
    QCOMPARE(card->releaseOutputs()->rowCount(), 1);
    // Loading leaves the mapping's own list at its two entries.
    QCOMPARE(mapping->activationOutputs.size(), 2);

    // Movement has no release phase: no release list.
    auto movement = MovementWidget::newMapping(6, 1, 1);
    work->inputMaps << movement;
    auto *moves = host->add(new MovementWidget(movement, false, nullptr, nullptr));
    moves->loadOutputs();
    QVERIFY(moves->pressOutputs());
    QVERIFY(!moves->releaseOutputs());
}

void TestMapWidget::replacedOutputListsAreDeleted()
{
    auto *card = host->add(new ButtonWidget(buttonIn(work, 3, {click(0, 2)}), false, nullptr, nullptr));
    card->loadOutputs();
    QPointer<OutputActions> firstPress = card->pressOutputs();
    QPointer<OutputActions> firstRelease = card->releaseOutputs();
    // Loading again makes new lists and discards the old ones.
    card->loadOutputs();
    QVERIFY(card->pressOutputs() != firstPress);
    // QTRY_VERIFY keeps checking for a while, so a deferred delete of the old lists also passes.
    QTRY_VERIFY(!firstPress && !firstRelease);
    QPointer<OutputActions> press = card->pressOutputs();
    QWidget pane;
    press->setParent(&pane); // shown elsewhere, still the card's to delete
    delete card;
    // Re-parenting did not take the list from the card: deleting the card still deleted it, so the
    // QPointer is null.
    QVERIFY(!press);
}

void TestMapWidget::addOffersForcePressOnForceButtons_data()
{
    QTest::addColumn<int>("kind"); // 0 button, 1 force region, 2 force range
    QTest::addColumn<int>("buttonId");
    // offered is the button id that menuAdd must carry after "Add"; where it differs from
    // buttonId, the card offers another button than its own.
    QTest::addColumn<int>("offered");
    QTest::newRow("left button") << 0 << 0 << 0;
    QTest::newRow("right fingertip") << 0 << 8 << 8;
    QTest::newRow("bottom thumb") << 0 << 3 << 13;
    QTest::newRow("region on middle") << 1 << 2 << 2;
    QTest::newRow("region on thumb") << 1 << 4 << 13;
}

void TestMapWidget::addOffersForcePressOnForceButtons()
{
    QFETCH(int, kind);
    QFETCH(int, buttonId);
    QFETCH(int, offered);
    // Registering the enum lets QSignalSpy store the ButtonIds::Id argument in a QVariant.
    qRegisterMetaType<ButtonIds::Id>();
    auto *top = host->add(new ButtonWidget(buttonIn(work, 3), false, nullptr, nullptr));
    MapWidget *card = top;
    // kind 0 makes a nested button card; any other kind makes a force card with 50 and -1, so the
    // force rows differ only in button id.
    if (kind == 0) {
        card = new ButtonWidget(buttonId, false, false, nullptr);
        top->addChildWidget(card);
    } else {
        card = new ForcePressWidget(buttonId, 50, -1, false, nullptr);
        top->addChildWidget(card);
    }
    QSignalSpy add(card, &MapWidget::menuAdd);
    QVERIFY(choose(card, "Add"));
    QCOMPARE(add.count(), 1);
    // The first argument of the single emission, read back as ButtonIds::Id.
    QCOMPARE(add.first().first().value<ButtonIds::Id>(), ButtonIds::Id(offered));
}

void TestMapWidget::saveAddsToMappingsLibrary()
{
    auto mapping = buttonIn(work, 3, {key(4)});
    mapping->name = "Fire";
    auto *card = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    QSignalSpy updated(card, &MapWidget::customActionUpdated);
    QVERIFY(choose(card, "Save"));
    QCOMPARE(updated.count(), 1);
    // The library file is read back from disk and must contain the quoted strings "Custom" and the
    // mapping's name.
    QFile library(ConfigFile::mappingsLibraryPath());
    QVERIFY(library.open(QIODevice::ReadOnly));
    const QByteArray bytes = library.readAll();
    QVERIFY(bytes.contains("\"Custom\""));
    QVERIFY(bytes.contains("\"Fire\""));
}

void TestMapWidget::clearOutputsEmptiesListsAndName_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::newRow("never loaded") << false;
    QTest::newRow("loaded") << true;
}

void TestMapWidget::clearOutputsEmptiesListsAndName()
{
    // Runs with and without loaded editors, so clearing must work whether or not the list widgets
    // exist.
    QFETCH(bool, loaded);
    auto mapping = buttonIn(work, 3, {click(3, 2)}, {click(3, 0)});
    mapping->name = "Thumb";
    mapping->blockOnDeactivation = 1;
    mapping->addChild(forceRegion(3, 50));
    auto *card = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    if (loaded)
        card->loadOutputs();
    QVERIFY(text(card, "pushButton_topRight").startsWith("Thumb : "));
    // Clear Outputs empties both lists and the name but keeps blockOnDeactivation and the nested
    // inputs.
    QVERIFY(choose(card, "Clear Outputs"));
    QVERIFY(mapping->activationOutputs.isEmpty());
    QVERIFY(mapping->deactivationOutputs.isEmpty());
    QVERIFY(mapping->name.isEmpty());
    QCOMPARE(mapping->blockOnDeactivation, quint8(1));
    QCOMPARE(mapping->children.size(), 1);
    QCOMPARE(text(card, "pushButton_topRight"), QString("Do Nothing"));
    // With the block flag still set, the release summary keeps its suffix after Do Nothing.
    QCOMPARE(text(card, "pushButton_botRight"), QString("Do Nothing | Stop Further Outputs"));
    if (loaded)
        QCOMPARE(card->pressOutputs()->rowCount(), 0);
}

void TestMapWidget::pasteWithEmptyClipboardAsksNothing()
{
    auto mapping = buttonIn(work, 3, {click(3, 2)});
    auto *card = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    // cleanup cleared the clipboard and nothing was copied, so Paste must neither ask nor change
    // the one output.
    QVERIFY(pasteAsksNothing(card));
    QCOMPARE(mapping->activationOutputs.size(), 1);
}

void TestMapWidget::overwriteOntoItselfChangesNothing()
{
    auto mapping = buttonIn(work, 3, {click(3, 2)}, {click(3, 0)});
    mapping->addChild(forceRegion(3, 50));
    auto *card = host->add(new ButtonWidget(mapping, false, nullptr, nullptr));
    // Cards for the nested inputs are made from the mapping, so the paste has a child card to
    // replace.
    card->addChildrenFrom(mapping, card);
    // A deep copy taken before the paste is the reference; mappingDifference returns an empty
    // string when the two match.
    const InputMapPtr before = mapping->deepCopy();
    QVERIFY(choose(card, "Copy"));
    // The answer is arranged before the menu action opens the question.
    auto answer = answerPaste("Overwrite");
    QVERIFY(choose(card, "Paste"));
    QVERIFY(answer->answered());
    QCOMPARE(ModelSnapshot::mappingDifference(*mapping, *before), QString());
    // Still one child card: pasting a mapping onto itself does not double its nested input.
    QCOMPARE(card->childCards().size(), 1);
}

void TestMapWidget::overwriteReplacesOutputsAndNestedInputs()
{
    auto source = buttonIn(work, 4, {key(4), key(5)}, {key(6)});
    source->name = "Keys";
    source->blockOnDeactivation = 1;
    source->addChild(forceRegion(4, 30))->activationOutputs = {key(7)};
    // The target lives in the global profile and its card is built with true as the second
    // argument, so the paste goes from Work to global.
    auto target = buttonIn(global, 3, {click(3, 2)}, {click(3, 0)});
    target->addChild(forceRegion(3, 60));
    auto *from = host->add(new ButtonWidget(source, false, nullptr, nullptr));
    auto *to = host->add(new ButtonWidget(target, true, nullptr, nullptr));
    to->addChildrenFrom(target, to);
    // QPointer to the old child card, to show that Overwrite deletes it.
    QPointer<MapWidget> oldChild = to->childCards().first();
    // Editors are loaded before the paste, so the test can check they were bound to the new lists
    // afterwards.
    to->loadOutputs();

    QVERIFY(choose(from, "Copy"));
    QSignalSpy added(to, &MapWidget::inputAdded);
    QSignalSpy memory(model, &PackageCreator::updateMemoryUsed);
    auto answer = answerPaste("Overwrite");
    QVERIFY(choose(to, "Paste"));
    QVERIFY(answer->answered());
    // Overwrite takes the source's name, block flag, outputs and nested inputs as copies: equal
    // values, distinct objects, and children re-parented to target.
    QVERIFY(!oldChild);
    QCOMPARE(target->name, QString("Keys"));
    QCOMPARE(target->blockOnDeactivation, quint8(1));
    QCOMPARE(target->activationOutputs.size(), 2);
    QVERIFY(target->activationOutputs.first()->equals(*key(4)));
    QVERIFY(target->activationOutputs.first() != source->activationOutputs.first());
    QCOMPARE(target->deactivationOutputs.size(), 1);
    QCOMPARE(target->children.size(), 1);
    QVERIFY(target->children.first() != source->children.first());
    QCOMPARE(target->children.first()->parent, target.get());
    QCOMPARE(to->childCards().size(), 1);
    QCOMPARE(to->childCards().first()->config(), target->children.first().get());
    QCOMPARE(added.count(), 1);
    // At least one memory update; the exact count is not fixed.
    QVERIFY(memory.count() >= 1);
    // The editors were bound again to the new lists.
    QCOMPARE(to->pressOutputs()->rowCount(), 2);
    QCOMPARE(to->releaseOutputs()->rowCount(), 1);
    QCOMPARE(text(to, "pushButton_topRight"),
             QString("Keys : ") + key(4)->descriptionText() + " | " + key(5)->descriptionText());
    // The source is untouched.
    QCOMPARE(source->children.size(), 1);
    // The source's child keeps its own parent, so copying did not move it.
    QCOMPARE(source->children.first()->parent, source.get());
}

void TestMapWidget::mergeAppendsOutputsAndNestedInputs()
{
    auto source = buttonIn(work, 4, {key(4)}, {key(6)});
    source->name = "Keys";
    source->addChild(forceRegion(4, 30));
    auto target = buttonIn(work, 3, {click(3, 2)}, {click(3, 0)});
    target->addChild(forceRegion(3, 60));
    auto *from = host->add(new ButtonWidget(source, false, nullptr, nullptr));
    auto *to = host->add(new ButtonWidget(target, false, nullptr, nullptr));
    to->addChildrenFrom(target, to);
    // Merge keeps existing child cards, so the first card must be the same pointer after the
    // paste.
    MapWidget *ownChild = to->childCards().first();

    QVERIFY(choose(from, "Copy"));
    auto answer = answerPaste("Merge");
    QVERIFY(choose(to, "Paste"));
    QVERIFY(answer->answered());
    // Merge appends: the target's own output stays first, then the source's.
    QCOMPARE(target->activationOutputs.size(), 2);
    QVERIFY(target->activationOutputs.at(0)->equals(*click(3, 2)));
    QVERIFY(target->activationOutputs.at(1)->equals(*key(4)));
    QCOMPARE(target->deactivationOutputs.size(), 2);
    // The source's name is taken even on merge.
    QCOMPARE(target->name, QString("Keys"));
    QCOMPARE(target->children.size(), 2);
    QCOMPARE(to->childCards().size(), 2);
    QCOMPARE(to->childCards().first(), ownChild);
    // The appended child is the source's region, made with 30 while the target's own was made with
    // 60, so its entryStart reads 300.
    QCOMPARE(static_cast<InputMapAction_Force *>(target->children.at(1).get())->entryStart, quint16(300));
}

// Escape closes the merge-or-overwrite question without an answer: the card
// keeps what it had.
void TestMapWidget::pasteQuestionClosedPastesNothing()
{
    auto source = buttonIn(work, 4, {key(4)}, {key(6)});
    source->name = "Keys";
    auto target = buttonIn(work, 3, {click(3, 2)}, {click(3, 0)});
    target->addChild(forceRegion(3, 60));
    auto *from = host->add(new ButtonWidget(source, false, nullptr, nullptr));
    auto *to = host->add(new ButtonWidget(target, false, nullptr, nullptr));
    to->addChildrenFrom(target, to);

    QVERIFY(choose(from, "Copy"));
    // Escape closes the box, so answered() is true even though no button was chosen.
    DialogAnswerer answer([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QVERIFY(choose(to, "Paste"));
    QVERIFY(answer.answered());
    QCOMPARE(target->activationOutputs.size(), 1);
    QVERIFY(target->activationOutputs.first()->equals(*click(3, 2)));
    QCOMPARE(target->deactivationOutputs.size(), 1);
    QCOMPARE(target->children.size(), 1);
    QCOMPARE(to->childCards().size(), 1);
    // The name stays as well.
    QVERIFY(target->name != source->name);
}

void TestMapWidget::analogAndDigitalCopyNothing_data()
{
    QTest::addColumn<bool>("analogFirst");
    QTest::newRow("analog onto digital") << true;
    QTest::newRow("digital onto analog") << false;
}

// Analog cards have no "Copy" and "Paste"; replacing a nested input by one of
// the other family takes over nothing.
void TestMapWidget::analogAndDigitalCopyNothing()
{
    QFETCH(bool, analogFirst);
    auto parent = buttonIn(work, 0);
    auto *top = host->add(new ButtonWidget(parent, false, nullptr, nullptr));
    // Made with 20 and 90 this force card is the analog kind; with 50 and -1 it is the digital
    // kind.
    MapWidget *analog = new ForcePressWidget(ButtonIds::LeftButton, 20, 90, false, nullptr);
    MapWidget *digital = new ForcePressWidget(ButtonIds::LeftButton, 50, -1, false, nullptr);
    MapWidget *replaced = analogFirst ? analog : digital;
    MapWidget *replacement = analogFirst ? digital : analog;
    top->addChildWidget(replaced);
    replaced->config()->activationOutputs = {key(9)};
    replaced->config()->name = "Old";
    replaced->config()->blockOnDeactivation = 1;
    // Only a replaced digital card gets a nested input, to show that nested inputs do not cross to
    // an analog replacement either.
    if (!analogFirst)
        replaced->addChildWidget(new MovementWidget(6, 5, 1, false, nullptr));
    // Snapshot of the replacement before insertion; an empty difference afterwards shows nothing
    // was taken over.
    const InputMapPtr before = replacement->config()->deepCopy();
    top->insertChildWidget(replaced, replacement);
    QCOMPARE(ModelSnapshot::mappingDifference(*replacement->config(), *before), QString());
    QVERIFY(replacement->childCards().isEmpty());
    QCOMPARE(text(replacement, "pushButton_topRight"), QString("Do Nothing"));
    top->removeChildWidget(replaced);
    delete replaced;
}

void TestMapWidget::deleteInputEmptiesClipboard()
{
    auto copied = buttonIn(work, 3, {click(3, 2)});
    auto other = buttonIn(work, 4);
    auto *copiedCard = host->add(new ButtonWidget(copied, false, nullptr, nullptr));
    auto *otherCard = host->add(new ButtonWidget(other, false, nullptr, nullptr));
    auto *nested = new ForcePressWidget(ButtonIds::LeftButton, 50, -1, false, nullptr);
    otherCard->addChildWidget(nested);
    QVERIFY(choose(copiedCard, "Copy"));
    // After Copy the clipboard holds a mapping.
    QVERIFY(MappingClipboard::mapping());
    SignalLog log(nested);
    // Deleting an input that was not the copied one still empties the clipboard.
    QVERIFY(choose(nested, "Delete Input"));
    // menuDelete is the last signal the card sends for this action.
    QCOMPARE(log.names.last(), QString("menuDelete"));
    QVERIFY(!MappingClipboard::mapping());
    QVERIFY(pasteAsksNothing(otherCard));
    QVERIFY(other->activationOutputs.isEmpty());
}

void TestMapWidget::staleClipboardIsNotPasted_data()
{
    QTest::addColumn<bool>("keepCard");
    QTest::newRow("card deleted with its profile") << false;
    QTest::newRow("card still shown") << true;
}

// A copied mapping whose profile is gone is not pasted: the card of another
// profile asks nothing and keeps what it has.
void TestMapWidget::staleClipboardIsNotPasted()
{
    QFETCH(bool, keepCard);
    // A second profile, to be removed after its mapping is copied.
    ProfileData *doomed = model->addProfile(1, 255, QStringLiteral("Play"));
    auto copied = buttonIn(doomed, 3, {click(3, 2), key(4)});
    copied->addChild(forceRegion(3, 50));
    QPointer<MapWidget> copiedCard = host->add(new ButtonWidget(copied, false, nullptr, nullptr));
    auto target = buttonIn(work, 4, {key(5)});
    auto *targetCard = host->add(new ButtonWidget(target, false, nullptr, nullptr));
    QVERIFY(choose(copiedCard, "Copy"));
    // The test drops its own reference to the copied mapping before the profile goes.
    copied.reset();
    model->removeProfile(doomed);
    // Both rows run: the copied card deleted, or left shown after its profile is gone.
    if (!keepCard)
        delete copiedCard;

    const InputMapPtr before = target->deepCopy();
    QVERIFY(pasteAsksNothing(targetCard));
    QCOMPARE(ModelSnapshot::mappingDifference(*target, *before), QString());
    // The clipboard ends up empty in both rows.
    QVERIFY(!MappingClipboard::mapping());
}

// The copied child pasted over its own parent with "Overwrite": the parent's
// nested inputs are unlinked, the copied one among them.
void TestMapWidget::unlinkedChildIsNotPasted()
{
    auto parent = buttonIn(work, 3);
    parent->addChild(forceRegion(3, 50))->activationOutputs = {key(6)};
    auto target = buttonIn(work, 0, {key(7)});
    auto *parentCard = host->add(new ButtonWidget(parent, false, nullptr, nullptr));
    parentCard->addChildrenFrom(parent, parentCard);
    auto *targetCard = host->add(new ButtonWidget(target, false, nullptr, nullptr));
    // QPointer, since the overwrite is expected to delete this card.
    QPointer<MapWidget> childCard = parentCard->childCards().first();
    // The child is copied, then pasted over its own parent.
    QVERIFY(choose(childCard, "Copy"));
    auto overwrite = answerPaste("Overwrite");
    QVERIFY(choose(parentCard, "Paste"));
    QVERIFY(overwrite->answered());
    QVERIFY(!childCard);
    // Overwrite gave the parent the copy's nested inputs (none), unlinking the copied child, and
    // the child's one output became the parent's only output.
    QVERIFY(parent->children.isEmpty());
    QCOMPARE(parent->activationOutputs.size(), 1);

    // The copied record is in no mapping tree now, so pasting it elsewhere asks nothing and
    // changes nothing.
    const InputMapPtr before = target->deepCopy();
    QVERIFY(pasteAsksNothing(targetCard));
    QCOMPARE(ModelSnapshot::mappingDifference(*target, *before), QString());
}

void TestMapWidget::pickerTakesThePressSummarysPlace()
{
    auto *card = host->add(new ButtonWidget(buttonIn(work, 3, {click(3, 2)}), false, nullptr, nullptr));
    settle();
    QVERIFY(card->outputBar());
    // The output bar exists from the start but is hidden.
    QVERIFY(!card->outputBar()->isVisible());
    // The library button opens the picker in the press summary's place: the summary and the button
    // itself hide.
    QVERIFY(WidgetDriver::click(card, "pushButton_actionLibrary"));
    QVERIFY(card->outputBar()->isVisible());
    QVERIFY(!isShown(card, "pushButton_topRight"));
    QVERIFY(!isShown(card, "pushButton_actionLibrary"));
    // Emitting the bar's hideActionLibrary directly brings the summary and the button back.
    emit card->outputBar()->hideActionLibrary();
    QVERIFY(!card->outputBar()->isVisible());
    QVERIFY(isShown(card, "pushButton_topRight"));
    QVERIFY(isShown(card, "pushButton_actionLibrary"));

    SignalLog log(card);
    // viewOutputs from the bar acts like a click on the press summary: clicked, then outputPress.
    emit card->outputBar()->viewOutputs();
    QCOMPARE(log.names, QStringList({"clicked", "outputPress"}));
}

// An inherited mapping that the picker copied into the current profile: the
// card shows and edits the copy and hands it on.
void TestMapWidget::cardFollowsThePickersCopy()
{
    // The mapping sits in global while Work is current, so it is inherited in Work.
    auto inherited = buttonIn(global, 3, {click(3, 2)});
    model->setCurrentProfile(work);
    auto *card = host->add(new ButtonWidget(inherited, false, nullptr, nullptr));
    // copyIntoCurrentProfile makes the Work copy a picker hands over; the copy then gets a
    // different output to tell it apart.
    const InputMapPtr copy = model->copyIntoCurrentProfile(inherited.get());
    copy->activationOutputs = {keyInGroup(1, 4)};
    QList<InputMapActionConfig *> handed;
    connect(card, &MapWidget::syncOutputs, this, [&handed](InputMapActionConfig *mapping) { handed << mapping; });
    // configChanged makes the card switch to the copy, redraw from it, and pass it on once through
    // syncOutputs.
    emit card->outputBar()->configChanged(copy.get());
    QCOMPARE(card->config(), copy.get());
    QCOMPARE(handed, QList<InputMapActionConfig *>{copy.get()});
    QCOMPARE(text(card, "pushButton_topRight"), keyInGroup(1, 4)->descriptionText());
    card->loadOutputs();
    QCOMPARE(card->pressOutputs()->rowCount(), 1);
    // The inherited original keeps its single click output, so editing the copy left it alone.
    QCOMPARE(inherited->activationOutputs.size(), 1);
    QVERIFY(inherited->activationOutputs.first()->equals(*click(3, 2)));
}

void TestMapWidget::captionsShowTheirWholeText()
{
    // Cards sit in the expert window, whose style gives its buttons padding;
    // the captions are as wide as their text and must show all of it.
    qApp->setStyleSheet(AppStyleSheet::joined());
    ExpertView window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new ButtonWidget(buttonIn(work, 0, {click(0, 2)}, {click(0, 0)}), false, nullptr, nullptr);
    layout->addWidget(card);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both captions and both summaries are checked.
    for (const char *name : {"pushButton_topLeft", "pushButton_botLeft", "pushButton_topRight", "pushButton_botRight"}) {
        auto *button = card->findChild<QPushButton *>(name);
        QVERIFY(button && !button->text().isEmpty());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The contents rectangle is the button's area minus the style's frame and padding.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // horizontalAdvance is the text's width in pixels in the button's font.
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        // On failure the message names the text, the pixels it needs and the pixels it has.
        QVERIFY2(needed <= room.width(),
                 qPrintable(QStringLiteral("%1: %2 px of text in %3 px").arg(button->text()).arg(needed).arg(room.width())));
    }
    qApp->setStyleSheet(QString());
}

void TestMapWidget::pictures()
{
    // Builds a small tree of three levels and a sibling, saves pictures of it and of the open
    // menu, and checks only that each picture was written.
    auto top = buttonIn(work, 0, {click(0, 2)}, {click(0, 0)});
    InputMapPtr force = top->addChild(forceRegion(0, 50));
    force->activationOutputs = {keyInGroup(1, 4), keyInGroup(1, 5, 2)};
    force->name = "Hard";
    InputMapPtr tilt = force->addChild(TiltWidget::newMapping(1, 150, -1));
    tilt->deactivationOutputs = {keyInGroup(1, 6, 0)};
    tilt->blockOnDeactivation = 1;
    top->addChild(MovementWidget::newMapping(2, 10, 1));
    auto *card = host->add(new ButtonWidget(top, false, nullptr, nullptr));
    card->addChildrenFrom(top, card);
    QVERIFY(QTest::qWaitForWindowExposed(host));
    // grabToPng must return a non-empty string, which qInfo prints.
    const QString tree = WidgetDriver::grabToPng(host, "card-tree");
    QVERIFY(!tree.isEmpty());
    qInfo() << "picture:" << tree;

    // openMenu shows the card's menu; while it is shown the menu button stays checked, and hiding
    // the menu unchecks it.
    MenuList *menu = openMenu(card);
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QString menuPicture = WidgetDriver::grabToPng(menu, "card-menu");
    QVERIFY(!menuPicture.isEmpty());
    qInfo() << "picture:" << menuPicture;
    QVERIFY(card->findChild<QPushButton *>("pushButton_menu")->isChecked());
    menu->hide();
    QVERIFY(!card->findChild<QPushButton *>("pushButton_menu")->isChecked());
}

// QTEST_MAIN supplies main and runs the slots; the moc include is needed because ExpertView and
// TestMapWidget declare Q_OBJECT inside this .cpp.
QTEST_MAIN(TestMapWidget)
#include "tst_mapwidget.moc"

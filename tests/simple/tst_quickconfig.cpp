// The quick editor: Save against the memory use, Save with and without the
// simulated mouse and when the mouse fails mid-upload, the application's way
// back, the anchors, loading pages one after another, and a pick whose
// reload builds the page anew while its row is still at work.
#include "ActionLayer.h"
#include "ActionLayers.h"
#include "AppFont.h"
#include "AppStyleSheet.h"
#include "BacklightView.h"
#include "ConfigFile.h"
#include "ConnectedMouse.h"
#include "DPILevelsSimple.h"
#include "DialogAnswerer.h"
#include "DialogFixture.h"
#include "InputBar.h"
#include "LayerFixture.h"
#include "MouseFunctions.h"
#include "OutputBar.h"
#include "Predefined.h"
#include "ProcessStateGuard.h"
#include "ProgramFolder.h"
#include "QuickConfig.h"
#include "QuickFixture.h"
#include "SimulatedMouse.h"
#include "StyleProperties.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The application object announces the way back, as the program's does.
class BackApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

signals:
    // Only emitted by hand in backOnlyWhileShown; main builds the application object from this
    // class, so the cast of qApp to it there holds.
    void navigateBack();
};

using namespace QuickFixture;

// init and cleanup bracket every test: a fresh guard and fresh profiles come first, then the
// editor, the view, deferred deletes, the mouse and last the guard are torn down in that order.
class tst_QuickConfig : public QObject
{
    Q_OBJECT

    std::optional<ProcessStateGuard> clean;
    // Set only by tests that need a connected simulated mouse; it stays null otherwise, which is
    // how a Save runs with no device.
    std::unique_ptr<ConnectedMouse> mouse;
    // Set only when makeEditor is asked for a scene; the view owns its scene through the parent
    // given below.
    std::unique_ptr<QGraphicsView> view;
    // Built without a parent, so this pointer alone decides when it goes; cleanup resets it before
    // the view.
    std::unique_ptr<QuickConfig> editor;
    // Replaced in each init, so one test's edits never reach the next; its work records feed
    // load().
    Profiles made;
    // The program folder for the whole run: the basic library file is written under it in
    // initTestCase.
    QTemporaryDir programFolder;

    // Looked up by object name on each call, so it always reads the editor that makeEditor built
    // last.
    QPushButton *saveButton() const { return WidgetDriver::child<QPushButton>(editor.get(), "pushButton_save"); }
    // inScene: in a graphics scene's view, as the simple view shows it.
    void makeEditor(const QString &key = QStringLiteral("pelkin"), bool inScene = false)
    {
        // No parent; the key is set both through setModelKey and as the style property, so
        // key-based style rules match the editor.
        editor = std::make_unique<QuickConfig>(nullptr);
        editor->setModelKey(key);
        editor->setProperty(StyleProperties::modelKey, key);
        if (inScene) {
            // The scene is handed to the view unparented and parented to the view on the next
            // line, so resetting the view deletes the scene with it.
            view = std::make_unique<QGraphicsView>(new QGraphicsScene);
            view->scene()->setParent(view.get());
            view->scene()->addWidget(editor.get());
            view->resize(1000, 800);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            // Returns so the editor, already embedded in the scene, is not shown again as a window
            // of its own.
            return;
        }
        // Outside a scene the editor is its own top-level window.
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }
    // An edit, through the DPI page, that enables Save.
    void edit()
    {
        // Loading the DPI record makes the DPI page current; adding a level then changes the
        // profiles, which is what turns Save on.
        editor->load(made.work->dpiRecord);
        auto *page = qobject_cast<DPILevelsSimple *>(editor->currentPage());
        QVERIFY(page);
        QVERIFY(WidgetDriver::click(page, "pushButton_add_dpi_level"));
        QVERIFY(saveButton()->isEnabled());
    }

private slots:
    // Runs once before every test; all file paths used later resolve under the temporary folder
    // set here.
    void initTestCase()
    {
        // Font and style sheet as the program applies them, so the grabbed pictures carry its
        // look.
        QApplication::setFont(appFont());
        qApp->setStyleSheet(AppStyleSheet::joined());
        // A library of one entry for the pickers.
        QVERIFY(programFolder.isValid());
        // From here Predefined::profilesFolder() points inside the temporary folder.
        ProgramFolder::setPath(programFolder.path());
        QDir().mkpath(Predefined::profilesFolder());
        QFile file(Predefined::profilesFolder() + Predefined::basicFileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A header row and one entry at depth 0 with path Editing and name Nothing Much;
        // pickWhoseReloadReopensTheEditor picks exactly this entry.
        file.write("Depth,Path,Name,Input,Press,Release,Note\n0,Editing,Nothing Much,None,None,None,\n");
    }
    // Leaves no program folder set once the run ends.
    void cleanupTestCase() { ProgramFolder::setPath(QString()); }
    void init()
    {
        // A new guard each test; it is reset last in cleanup.
        clean.emplace();
        made = profiles();
        // Removes any working file an earlier test saved, so the exists checks pass only when this
        // test's Save wrote it.
        QFile::remove(ConfigFile::workingFilePath());
    }
    void cleanup()
    {
        // Editor and view go first; running deferred deletes next makes pages released with
        // deleteLater go before the mouse and the guard are reset.
        editor.reset();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mouse.reset();
        clean.reset();
    }

    void saveFollowsTheMemoryUse_data()
    {
        // Example: a package of 400 bytes with spare -1 gives a memory of 399, about 100.25 %
        // used; spare 0 gives exactly 100 %.
        QTest::addColumn<int>("spare"); // memory size minus package size
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exactly 100 %") << 0 << true;
        QTest::newRow("just above 100 %") << -1 << false;
        QTest::newRow("below") << 100 << true;
    }
    void saveFollowsTheMemoryUse()
    {
        QFETCH(int, spare);
        QFETCH(bool, enabled);
        // Product id 20, the model whose key is pelkin, the key makeEditor uses by default.
        mouse = std::make_unique<ConnectedMouse>(20);
        mouse->connect();
        const int size = model()->package().size();
        mouse->mouse()->setMemorySize(size + spare);
        // The mouse names its memory size at an upload.
        mouse->device()->sendProfilesToMouse();
        QCOMPARE(mouse->device()->deviceMemory(), size + spare);
        makeEditor();
        // Before the memory-use signal Save is off whatever the memory holds; only
        // updateMemoryUsed makes it follow the use.
        QVERIFY(!saveButton()->isEnabled());
        emit model()->updateMemoryUsed();
        // Exactly 100.0 % still counts as fitting; a single byte short of the package turns Save
        // off.
        QCOMPARE(mouse->device()->memoryUsedPercent() <= 100.0, enabled);
        QCOMPARE(saveButton()->isEnabled(), enabled);
    }

    // No mouse is connected: Save only writes the working file, then turns itself off.
    void saveWithoutAMouseWritesTheFile()
    {
        makeEditor();
        edit();
        QVERIFY(WidgetDriver::click(editor.get(), "pushButton_save"));
        QVERIFY(QFile::exists(ConfigFile::workingFilePath()));
        QVERIFY(!saveButton()->isEnabled());
    }

    void saveUploadsThenWrites()
    {
        mouse = std::make_unique<ConnectedMouse>(30);
        mouse->connect();
        makeEditor();
        edit();
        QVERIFY(WidgetDriver::click(editor.get(), "pushButton_save"));
        // The simulated mouse's RAM holds exactly the package the model builds, so the upload came
        // before the file was written.
        QCOMPARE(mouse->mouse()->ramPackage(), model()->package());
        QVERIFY(QFile::exists(ConfigFile::workingFilePath()));
        QVERIFY(!saveButton()->isEnabled());
    }

    // The file is written, the user learns why the mouse did not take the
    // profiles, and Save stays available. In the picture's scene the message
    // is a window of its own that holds the input until it is answered.
    void uploadFailsMidway_data()
    {
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("inScene");
        QTest::newRow("silent") << false << "The mouse did not answer." << false;
        QTest::newRow("unplugged") << true << "The mouse was disconnected." << false;
        QTest::newRow("silent, in a scene") << false << "The mouse did not answer." << true;
    }
    // Each row starts an upload that breaks part way, either by silence or by unplugging, and then
    // checks the message and what is left behind.
    void uploadFailsMidway()
    {
        QFETCH(bool, unplug);
        QFETCH(QString, reason);
        QFETCH(bool, inScene);
        mouse = std::make_unique<ConnectedMouse>(30);
        mouse->connect();
        SimulatedMouse *simulated = mouse->mouse();
        // The lambda captures by reference; the connection lives on the simulated mouse, which is
        // destroyed in cleanup after this function returns.
        connect(simulated, &SimulatedMouse::inputReport, simulated, [&](QVector<uint8_t> report) {
            // Acts only on a report whose third and fourth bytes hold the values shown; every
            // other report passes, so the upload begins before it breaks.
            if (report[2] != ((1 << 6) | 10) || report[3] != 1)
                return;
            // Silent rows stop the mouse answering; unplugged rows unplug it once, and the check
            // skips a second unplug on later matching reports.
            if (!unplug)
                simulated->setSilent(true);
            else if (simulated->isPluggedIn())
                simulated->unplug();
        });
        makeEditor(QStringLiteral("pelkin"), inScene);
        edit();
        QString shown;
        // Records the message's label texts, checks it is a top-level modal window and not a
        // widget inside the scene's proxy, then presses OK under either spelling.
        DialogAnswerer answer([&](QWidget *dialog) {
            shown = DialogFixture::labelTexts(dialog);
            QCOMPARE(dialog->graphicsProxyWidget(), nullptr);
            QVERIFY(dialog->windowHandle());
            QCOMPARE(QGuiApplication::modalWindow(), dialog->windowHandle());
            QVERIFY(DialogFixture::clickText(dialog, "OK") || DialogFixture::clickText(dialog, "Ok"));
        });
        QVERIFY(WidgetDriver::click(editor.get(), "pushButton_save"));
        // The dialog must have come up during the click.
        QVERIFY(answer.answered());
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY(QFile::exists(ConfigFile::workingFilePath()));
        // Save stays enabled because the profiles never reached the mouse.
        QVERIFY(saveButton()->isEnabled());
        // The mouse's RAM differs from the package: the upload did not complete.
        QVERIFY(mouse->mouse()->ramPackage() != model()->package());
    }

    void backOnlyWhileShown()
    {
        makeEditor();
        QSignalSpy back(editor.get(), &QuickConfig::back);
        // The static_cast holds because main builds a BackApplication.
        emit static_cast<BackApplication *>(qApp)->navigateBack();
        QCOMPARE(back.count(), 1);
        QVERIFY(WidgetDriver::click(editor.get(), "pushButton_backToAllView"));
        QCOMPARE(back.count(), 2);
        // Once hidden, the application's navigateBack no longer reaches back, so the count stays
        // at 2.
        editor->hide();
        emit static_cast<BackApplication *>(qApp)->navigateBack();
        QCOMPARE(back.count(), 2);
    }

    // An editor deleted while a DPI edit holds a value not yet confirmed:
    // the edit loses the focus as the children go and stores the value,
    // which the half-deleted editor must not answer.
    void deletedWhileADpiEditHoldsAValue()
    {
        // Passes when nothing crashes or asserts while the editor is torn down with a typed digit
        // still unconfirmed.
        makeEditor();
        // The window must be active, or setFocus below would leave hasFocus false.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        editor->load(made.work->dpiRecord);
        auto *edit = WidgetDriver::child<QLineEdit>(editor->currentPage(), "lineEdit_dpi");
        QVERIFY(edit);
        edit->setFocus();
        // One digit without Enter, so the value is typed but not confirmed.
        QTest::keyClick(edit, Qt::Key_5);
        QVERIFY(edit->hasFocus());
        editor.reset();
        // Runs deferred deletes so any page released during the teardown is destroyed inside this
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void anchors()
    {
        makeEditor();
        editor->load(made.work->ledRecord);
        auto *logo = qobject_cast<BacklightView *>(editor->currentPage());
        QVERIFY(logo);
        // Layer 1 has no anchor on the LED page: the list is empty.
        QCOMPARE(editor->layerAnchors(1), QList<QPoint>());
        const QList<QPoint> anchors = editor->layerAnchors(0);
        QCOMPARE(anchors.size(), 1);
        // The anchor is in editor coordinates: the page's first anchor point moved by the page
        // position, e.g. a page at (10,20) with point (5,5) gives (15,25).
        QCOMPARE(anchors.first(), logo->pos() + logo->anchorPoints().first());
        editor->load(made.work->dpiRecord);
        // Once the DPI page replaces the LED page, layer 0 has no anchors left.
        QCOMPARE(editor->layerAnchors(0), QList<QPoint>());
    }

    // Each load replaces the page; an unsupported record leaves none.
    void loadsReplaceThePage()
    {
        makeEditor();
        editor->load(made.work->dpiRecord);
        // A QPointer, so the old page's deletion shows as null below.
        QPointer<QWidget> first = editor->currentPage();
        editor->load(made.work->dpiRecord);
        // Loading the same record again still builds a new page.
        QVERIFY(editor->currentPage() != first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The old page is deleted only once deferred deletes run, so it is checked after them.
        QVERIFY(!first);
        // Exactly one DPI page remains among the editor's children.
        QCOMPARE(editor->findChildren<DPILevelsSimple *>().size(), 1);
        editor->load(made.work->oledRecord);
        QCOMPARE(editor->currentPage()->objectName(), QString("OledView"));
        // The warning must appear with exactly this text, or the test fails.
        QTest::ignoreMessage(QtWarningMsg, "QuickConfig::load unsupported type 104");
        editor->load(made.work->reportIntervalRecord);
        // A record of an unsupported type leaves no current page.
        QVERIFY(!editor->currentPage());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The OLED page from before is deleted, not kept hidden.
        QCOMPARE(editor->findChildren<QWidget *>("OledView").size(), 0);
    }

    // The scene answers a row's reload by loading the input again: the page
    // whose row made the pick is replaced while that row is still at work.
    void pickWhoseReloadReopensTheEditor()
    {
        const LayerFixture::Model m = LayerFixture::build();
        makeEditor();
        int reloads = 0;
        // Acts as the scene does: each reload request loads the input again, using workA's first
        // input map when one exists and m.left otherwise.
        connect(editor.get(), &QuickConfig::layerNeedReload, this, [&] {
            ++reloads;
            InputMapActionConfig *left = m.workA->inputMaps.isEmpty() ? m.left : m.workA->inputMaps.first().get();
            editor->loadInput({left}, m.workA);
        });
        editor->loadInput({m.left}, m.workA);
        auto *page = qobject_cast<ActionLayers *>(editor->currentPage());
        QVERIFY(page);
        ActionLayer *row = nullptr;
        // Finds the row whose mapping is leftForce.
        for (ActionLayer *layer : page->layers()) {
            if (layer->mapping() == m.leftForce)
                row = layer;
        }
        QVERIFY(row);
        // Picks the library entry written in initTestCase; the pick makes the row ask for a reload
        // while it is still handling the pick.
        row->outputBar()->outputChange("Editing", QString(), "Nothing Much");
        // Only now do the replaced page and its rows go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // At least one reload; the exact count is not fixed.
        QVERIFY(reloads >= 1);
        // The pick leaves exactly one input map on workA.
        QCOMPARE(m.workA->inputMaps.size(), 1);
        auto *now = qobject_cast<ActionLayers *>(editor->currentPage());
        QVERIFY(now);
        // Exactly one ActionLayers page survives among the children.
        QCOMPARE(editor->findChildren<ActionLayers *>().size(), 1);
        QCOMPARE(now->layers().first()->mapping(), m.workA->inputMaps.first().get());
        QVERIFY(!editor->layerAnchors(0).isEmpty());
    }

    // Rows come from DialogFixture; each carries the key column read below.
    void pictures_data() { DialogFixture::addLookRows(); }
    void pictures()
    {
        QFETCH(QString, key);
        makeEditor(key);
        editor->resize(760, 420);
        edit();
        // Lets pending layout and painting happen before the grab.
        QCoreApplication::processEvents();
        // Only a non-empty result is checked; the picture is for looking at.
        QVERIFY(!WidgetDriver::grabToPng(editor.get(), "quick-editor-" + key).isEmpty());
    }
};

// A hand-written main in place of QTEST_MAIN, so the application object is a BackApplication as
// backOnlyWhileShown needs.
int main(int argc, char **argv)
{
    BackApplication application(argc, argv);
    tst_QuickConfig test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quickconfig.moc"

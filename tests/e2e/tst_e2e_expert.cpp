// The expert view end to end: the whole program over the simulated mouse
// (model 5) on an X server of the test's own, driven by clicks and keys from
// an empty home on, with a picture of the screen after each step. The steps
// follow each other over the same home, one test function each.
//
// The second start of the program is a child process over the same home
// (this executable, running only childRun), which reports what it showed and
// what it uploaded first.
#include "AddProfile.h"
#include "App.h"
#include "AppHarness.h"
#include "ButtonGraphicsItem.h"
#include "ComboBox.h"
#include "ComboItemView.h"
#include "ComboTree.h"
#include "ComboTreeView.h"
#include "ConfigFile.h"
#include "DesktopWindows.h"
#include "DialogAnswerer.h"
#include "EmptyPage.h"
#include "ExpertMenu.h"
#include "ExpertView.h"
#include "InputMapAction_Button.h"
#include "LinkedApps.h"
#include "MainMenu.h"
#include "MapWidget.h"
#include "Mappings.h"
#include "MenuItemView.h"
#include "MenuKeys.h"
#include "MenuListDriver.h"
#include "MouseImage.h"
#include "OutputBar.h"
#include "OutputFooter.h"
#include "PackageCreator.h"
#include "PickerList.h"
#include "Profile.h"
#include "ProfileData.h"
#include "ProfileScroller.h"
#include "ProfilesView.h"
#include "QuitCheck.h"
#include "SampleModel.h"
#include "Settings.h"
#include "SimpleView.h"
#include "SimulatedMouse.h"
#include "TimeBounds.h"
#include "TummyButton.h"
#include "UpToDateServer.h"
#include "UrlRecorder.h"
#include "WidgetDriver.h"
#include "WorkingFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const char childReportVariable[] = "R7_E2E_CHILD_REPORT";

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The tab strip as the user reads it: "Global Defaults", then each top-level
// profile's tab, the active one marked with "*".
QStringList shownTabs(ProfileScroller *strip)
{
    QStringList tabs;
    const auto name = [](const TummyButton *tab) {
        return (tab->isAsteriskHidden() ? QString() : QStringLiteral("*")) + tab->labelText();
    };
    tabs << name(strip->globalButton());
    for (const TummyButton *tab : strip->buttons())
        tabs << name(tab);
    return tabs;
}

TummyButton *tabNamed(ProfileScroller *strip, const QString &name)
{
    for (TummyButton *tab : strip->buttons()) {
        if (tab->objectName() == name)
            return tab;
    }
    return nullptr;
}

QStringList profileNames()
{
    QStringList names;
    for (const ProfileData *profile : PackageCreator::instance()->profiles())
        names << profile->name;
    return names;
}

// The payload of the last profile switch the mouse was sent; empty when none.
QVector<uint8_t> lastSwitch(const SimulatedMouse *mouse)
{
    const QVector<SimulatedMouse::Command> commands = mouse->commands();
    for (auto it = commands.crbegin(); it != commands.crend(); ++it) {
        if (it->is(1, 10, 30))
            return it->payload;
    }
    return {};
}

// The card of a mouse button's own mapping on a mapping page.
MapWidget *buttonCard(Mappings *page, int buttonId)
{
    for (MapWidget *card : page->topLevelCards()) {
        const auto *button = dynamic_cast<const InputMapAction_Button *>(card->config());
        if (button && button->buttonId == buttonId)
            return card;
    }
    return nullptr;
}

// The texts of a card's captions and summaries that its buttons cut off,
// each with the room it has; empty when every one shows whole.
QStringList clippedTexts(const MapWidget *card)
{
    QStringList clipped;
    for (const char *name : {"pushButton_topLeft", "pushButton_topRight", "pushButton_botLeft", "pushButton_botRight"}) {
        const auto *button = card->findChild<QPushButton *>(name);
        if (!button || !button->isVisible())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        if (room < needed)
            clipped << QStringLiteral("%1 (%2 of %3 px)").arg(button->text()).arg(room).arg(needed);
    }
    return clipped;
}

// The name of the global profile's own mapping of a mouse button.
QString globalButtonMappingName(int buttonId)
{
    for (const InputMapPtr &mapping : PackageCreator::instance()->globalProfile()->inputMaps) {
        const auto *button = dynamic_cast<const InputMapAction_Button *>(mapping.get());
        if (button && button->buttonId == buttonId)
            return mapping->name;
    }
    return QString();
}

// The row of that text in the picker's tree, below parent.
QModelIndex pickerRow(const ComboTreeView *tree, const QString &text, const QModelIndex &parent = QModelIndex())
{
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
    }
    return QModelIndex();
}

// The toolkit's file dialog: the path put into its name field, then Enter.
DialogAnswerer::Answer chooseFile(const QString &path)
{
    return [path](QWidget *dialog) {
        auto *name = WidgetDriver::child<QLineEdit>(dialog, "fileNameEdit");
        QVERIFY2(name, "no file dialog");
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

// Ticks the profile selection's boxes of these names only, then Ok.
DialogAnswerer::Answer tickProfiles(const QStringList &names, const std::function<void()> &beforeOk = {})
{
    return [names, beforeOk](QWidget *dialog) {
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            if (box->objectName() == "checkBox_selectAll")
                continue;
            if (names.contains(box->text().trimmed()) != box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        }
        if (beforeOk)
            beforeOk();
        QVERIFY(WidgetDriver::click(dialog, "pushButton_ok"));
    };
}

// Answers dialogs that open one after the other, each with its own answer:
// the next one's answerer is made while the one before is still open, so it
// waits for a new dialog. A dialog after the last one expected is closed and
// its texts kept, so that a message the test did not expect fails the test
// instead of blocking it.
class DialogSequence
{
public:
    explicit DialogSequence(QList<DialogAnswerer::Answer> answers, int timeoutMs = TimeBounds::answerMs)
        : m_answers(std::move(answers))
        , m_total(int(m_answers.size()))
        , m_timeout(timeoutMs)
    {
        next();
    }
    // All were answered and closed, and no other dialog came.
    bool wait()
    {
        QElapsedTimer clock;
        clock.start();
        while ((m_answered < m_total || QApplication::activeModalWidget()) && clock.elapsed() < m_timeout)
            QTest::qWait(10);
        m_answerers.clear();
        return m_answered == m_total && m_unexpected.isEmpty();
    }
    // How it went, for a failure's message.
    QString report() const
    {
        return QStringLiteral("%1 of %2 answered; not expected: %3")
            .arg(m_answered)
            .arg(m_total)
            .arg(m_unexpected.join(QStringLiteral(" / ")));
    }

private:
    void next()
    {
        if (m_answers.isEmpty()) {
            m_answerers.push_back(std::make_unique<DialogAnswerer>(
                [this](QWidget *dialog) {
                    for (const QLabel *label : dialog->findChildren<QLabel *>())
                        m_unexpected << label->text();
                    next();
                    dialog->close();
                },
                m_timeout));
            return;
        }
        DialogAnswerer::Answer answer = m_answers.takeFirst();
        m_answerers.push_back(std::make_unique<DialogAnswerer>(
            [this, answer](QWidget *dialog) {
                ++m_answered;
                next();
                answer(dialog);
            },
            m_timeout));
    }

    QList<DialogAnswerer::Answer> m_answers;
    std::vector<std::unique_ptr<DialogAnswerer>> m_answerers;
    int m_total;
    int m_timeout;
    int m_answered = 0;
    QStringList m_unexpected;
};

} // namespace

class TestExpertFlows : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> run;
    QTemporaryDir programs;
    QProcess game;
    QProcess other;
    std::unique_ptr<DesktopWindows> desktop;
    // What the first start made of the profiles, for the second.
    QByteArray lastUpload;
    QStringList tabsBeforeRestart;

    ExpertView *view() const { return run->app()->expert(); }
    ProfileScroller *strip() const { return view()->profileScroller(); }
    ProfilesView *tree() const { return view()->profilesView(); }
    QPushButton *saveButton() const { return view()->findChild<QPushButton *>("pushButton_save"); }
    // The switch as the user sees it, and the window's own state of it.
    bool switchShowsOn() const
    {
        const auto *slider = view()->findChild<QSlider *>("horizontalSlider_connect");
        return slider->value() == 1 && view()->connectionSwitch().isOn();
    }
    bool switchShowsOff() const
    {
        const auto *slider = view()->findChild<QSlider *>("horizontalSlider_connect");
        return slider->value() == 0 && !view()->connectionSwitch().isOn();
    }
    bool mouseHoldsTheModel() const
    {
        const QByteArray package = PackageCreator::instance()->package();
        return !package.isEmpty() && run->mouse()->ramPackage() == package;
    }
    void shot(const QString &step) { QVERIFY2(!run->shot(step).isEmpty(), qPrintable(step)); }
    // The list a step typed into, closed after it whatever the step found.
    QPointer<ComboTree> typedInto;
    // A copy of a small program under another name, running.
    void startCopy(QProcess &process, const QString &name)
    {
        const QString copy = programs.filePath(name);
        QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        process.start(copy, {"300"});
        QVERIFY(process.waitForStarted());
    }
    // Chooses an entry of the active-profile box through its pop-up.
    void chooseActiveEntry(int row)
    {
        ComboBox *box = view()->activeProfileBox();
        click(box);
        auto *list = box->findChild<ComboItemView *>();
        QVERIFY(list);
        TRY_VERIFY(list->window()->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(row, 0)).center());
        TRY_VERIFY(!list->window()->isVisible());
    }

    // Tab pressed until the widget has the keyboard; false when a whole
    // round of the window's stops went by without it.
    static bool tabTo(const QWidget *widget)
    {
        for (int presses = 0; presses < 400 && QApplication::focusWidget() != widget; ++presses) {
            if (!WidgetDriver::pressKeys("Tab"))
                return false;
        }
        return QApplication::focusWidget() == widget;
    }
    // What has the keyboard, for a failure's message.
    static QByteArray focusName()
    {
        const QWidget *focused = QApplication::focusWidget();
        return focused ? QByteArray(focused->metaObject()->className()) + ' ' + focused->objectName().toUtf8()
                       : QByteArray("nothing");
    }

    // Opens that pop-up of the expert view as the user does; the pop-up's
    // window, null when it could not be opened.
    QWidget *openPopup(const QString &popup)
    {
        if (popup == "profile tab's menu") {
            TummyButton *tab = strip()->buttons().value(0);
            if (!tab)
                return nullptr;
            const QPoint at = tab->rect().center();
            QContextMenuEvent request(QContextMenuEvent::Mouse, at, tab->mapToGlobal(at));
            QApplication::sendEvent(tab, &request);
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (qobject_cast<MenuList *>(window) && window->isVisible())
                    return window;
            }
            return nullptr;
        }
        if (popup == "profile header's menu") {
            if (!WidgetDriver::click(tree(), "pushButton_profileMenu"))
                return nullptr;
            return tree()->profileMenu();
        }
        if (popup == "card's menu" || popup == "card's action list") {
            click(strip()->globalButton());
            if (!WidgetDriver::click(view(), "pushButton_mappings"))
                return nullptr;
            Mappings *page = tree()->globalPage()->mappings();
            MapWidget *card = buttonCard(page, 0);
            if (!card || !QTest::qWaitFor([card] { return card->isVisible(); }))
                return nullptr;
            if (popup == "card's action list") {
                if (!WidgetDriver::click(card, "pushButton_actionLibrary"))
                    return nullptr;
                return card->outputBar()->comboTree()->popup();
            }
            if (!WidgetDriver::click(card, "pushButton_menu"))
                return nullptr;
            return card->findChild<MenuList *>("cardMenu");
        }
        if (popup == "active-profile list") {
            ComboBox *box = view()->activeProfileBox();
            click(box);
            auto *list = box->findChild<ComboItemView *>();
            return list ? list->window() : nullptr;
        }
        if (popup == "main menu") {
            if (!WidgetDriver::click(view(), "pushButton_mainMenu"))
                return nullptr;
            return view()->findChild<MainMenu *>();
        }
        return nullptr;
    }

    // A card's list as it opens: the groups of the library and of the
    // starter profiles' own actions, closed.
    static QStringList cardListGroups()
    {
        return {"Do Nothing", "Desktop", "Editing", "Navigation", "Media", "Mouse", "DPI", "Profiles", "Browser"};
    }

private slots:
    void initTestCase()
    {
        AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS);
        if (qEnvironmentVariableIsSet(childReportVariable))
            return;
        qInfo().noquote() << "Pictures of the screen:" << AppHarness::shotsRoot();
        QVERIFY(programs.isValid());
        AppHarness::clearHome();
        run = std::make_unique<AppHarness>(5, QStringLiteral("expert"));
    }
    void cleanup()
    {
        if (typedInto)
            typedInto->hidePopup();
    }
    void cleanupTestCase()
    {
        desktop.reset();
        run.reset();
        for (QProcess *process : {&game, &other}) {
            process->kill();
            process->waitForFinished();
        }
    }

    // 1. The first start, over an empty home: the intro, the simple view,
    // then the expert view. The mouse plugged in turns the switch on by
    // itself, which uploads once and saves, so Save has nothing left to do.
    void firstStartOnAnEmptyHome()
    {
        if (!run)
            QSKIP("the child's run");
        run->start();
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QCOMPARE(run->app()->currentView(), run->app()->simple());
        // The intro opens once the window is the active one; the user does
        // not want it again.
        DialogAnswerer intro([&](QWidget *dialog) {
            shot("1-intro");
            auto *again = WidgetDriver::child<QCheckBox>(dialog, "checkBox_showAgain");
            QVERIFY(again && again->isChecked());
            QTest::mouseClick(again, Qt::LeftButton, Qt::NoModifier, QPoint(8, again->height() / 2));
            QVERIFY(!again->isChecked());
            WidgetDriver::click(dialog, "pushButton_close");
        });
        run->awaitWindow(run->app()->simple());
        QVERIFY(intro.wait());
        QVERIFY(WidgetDriver::click(run->app()->simple(), "pushButton_expert"));
        QCOMPARE(run->app()->currentView(), view());
        run->awaitWindow(view());
        QVERIFY(switchShowsOff());
        QCOMPARE(run->mouse()->uploads(), 0);
        run->plugIn();
        TRY_VERIFY(switchShowsOn());
        run->awaitUploads(1);
        QTest::qWait(200);
        run->settle();
        QCOMPARE(run->mouse()->uploads(), 1);
        QVERIFY(mouseHoldsTheModel());
        QVERIFY(WorkingFile::holdsTheModel());
        QVERIFY(!saveButton()->isEnabled());
        QCOMPARE(shownTabs(strip()), (QStringList{"Global Defaults", "*Desktop", "Games"}));
        shot("1-connected");
    }

    // 2. The Left Button's card on the Global profile's mapping page gets an
    // action of the library through its picker; Save uploads it and writes
    // the working file.
    void pickForTheLeftButtonAndSave()
    {
        if (!run)
            QSKIP("the child's run");
        click(strip()->globalButton());
        TRY_COMPARE(tree()->currentPage(), tree()->globalPage());
        QVERIFY(WidgetDriver::click(view(), "pushButton_mappings"));
        // The starter profiles map every input in Global: its page lists
        // them, a card each.
        Profile *global = tree()->globalPage();
        Mappings *page = global->mappings();
        TRY_VERIFY(page->isVisible());
        QVERIFY(!global->emptyPage()->isVisible());
        QStringList cards;
        for (const MapWidget *shown : page->topLevelCards())
            cards << shown->config()->name;
        QCOMPARE(cards.size(), PackageCreator::instance()->globalProfile()->inputMaps.size());
        for (const char *name : {"Left Click", "Right Click", "Middle Click", "Scroll Up", "Scroll Down", "Back",
                                 "Forward", "Next DPI Level", "Previous DPI Level", "Do Nothing"})
            QVERIFY2(cards.contains(name), qPrintable(cards.join(", ")));
        shot("2-global-mappings");
        MapWidget *card = buttonCard(page, 0);
        QVERIFY(card);
        TRY_VERIFY(card->isVisible());
        for (const MapWidget *shown : page->topLevelCards())
            QVERIFY2(clippedTexts(shown).isEmpty(), qPrintable(clippedTexts(shown).join(", ")));

        const QByteArray before = PackageCreator::instance()->package();
        const int uploads = run->mouse()->uploads();
        QVERIFY(WidgetDriver::click(card, "pushButton_actionLibrary"));
        ComboTree *picker = card->outputBar()->comboTree();
        TRY_VERIFY(picker->isPopupVisible());
        ComboTreeView *list = picker->treeView();
        const QModelIndex editing = pickerRow(list, "Editing");
        QVERIFY(editing.isValid());
        // The group opens at its arrow.
        const QRect group = list->visualRect(editing);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(group.left() - list->indentation() / 2, group.center().y()));
        TRY_VERIFY(list->isExpanded(editing));
        const QModelIndex copy = pickerRow(list, "Copy", editing);
        QVERIFY(copy.isValid());
        list->scrollTo(copy);
        shot("2-picker");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(copy).center());
        TRY_VERIFY(!picker->isPopupVisible());

        // Picked, not yet saved: the mouse and the file hold the old profiles.
        QCOMPARE(card->config()->name, QString("Copy"));
        QCOMPARE(globalButtonMappingName(0), QString("Copy"));
        QVERIFY2(picker->currentText().startsWith("Copy : "), qPrintable(picker->currentText()));
        QVERIFY(PackageCreator::instance()->package() != before);
        QVERIFY(saveButton()->isEnabled());
        QCOMPARE(run->mouse()->uploads(), uploads);
        QVERIFY(!WorkingFile::holdsTheModel());
        shot("2-picked");
        QVERIFY2(clippedTexts(card).isEmpty(), qPrintable(clippedTexts(card).join(", ")));

        click(saveButton());
        run->awaitUploads(uploads + 1);
        QVERIFY(mouseHoldsTheModel());
        QVERIFY(WorkingFile::holdsTheModel());
        QVERIFY(ConfigFile::workingFilePath().endsWith("/autosave.kvlf"));
        QVERIFY(!saveButton()->isEnabled());
        shot("2-saved");
    }

    // 3. The program again, as a child process over the same home: the same
    // tabs and profiles, and its first upload is what the mouse held last.
    void restartAsAChild()
    {
        if (!run)
            QSKIP("the child's run");
        const QByteArray model = ConfigFile::instance()->writeBytes();
        lastUpload = run->mouse()->ramPackage();
        tabsBeforeRestart = shownTabs(strip());
        run->stop();
        QTemporaryDir folder;
        const QString report = folder.filePath("child.json");
        {
            // This program has no application object meanwhile.
            int argc = 1;
            char name[] = "tst_e2e_expert";
            char *argv[] = {name, nullptr};
            QCoreApplication application(argc, argv);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(childReportVariable, report);
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {"childRun"});
            QVERIFY2(child.waitForFinished(120000), qPrintable(child.errorString()));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject shown = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(shown["uploads"].toInt(), 1);
        QCOMPARE(QByteArray::fromHex(shown["firstUpload"].toString().toLatin1()), lastUpload);
        QCOMPARE(shown["model"].toString().toUtf8(), model);
        QCOMPARE(shown["tabs"].toVariant().toStringList(), tabsBeforeRestart);
        QCOMPARE(shown["leftButton"].toString(), QString("Copy"));

        run->start();
        run->awaitWindow(view());
        run->plugIn();
        QVERIFY(mouseHoldsTheModel());
        QCOMPARE(ConfigFile::instance()->writeBytes(), model);
        QCOMPARE(shownTabs(strip()), tabsBeforeRestart);
    }

    // Runs only as the child restartAsAChild starts.
    void childRun()
    {
        const QString report = qEnvironmentVariable(childReportVariable);
        if (report.isEmpty())
            QSKIP("the second start of the program, run by restartAsAChild");
        AppHarness child(5, QStringLiteral("expert-child"));
        child.start();
        ExpertView *expert = child.app()->expert();
        QCOMPARE(child.app()->currentView(), expert);
        child.awaitWindow(expert);
        child.plugIn();
        child.awaitUploads(1);
        QVERIFY(!child.shot("3-child").isEmpty());
        QJsonObject out;
        out["uploads"] = child.mouse()->uploads();
        out["firstUpload"] = QString::fromLatin1(child.mouse()->ramPackage().toHex());
        out["model"] = QString::fromUtf8(ConfigFile::instance()->writeBytes());
        out["tabs"] = QJsonArray::fromStringList(shownTabs(expert->profileScroller()));
        out["leftButton"] = globalButtonMappingName(0);
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(out).toJson());
    }

    // 4. "game" linked to a new profile Work through its row of linked
    // applications, automatic switching chosen in the active-profile box;
    // then the window manager reports "game" in front, and another program.
    void foregroundProgramsAreFollowed()
    {
        if (!run)
            QSKIP("the child's run");
        desktop = std::make_unique<DesktopWindows>();
        QVERIFY(desktop->isOpen());
        startCopy(game, "game");
        startCopy(other, "notes");
        const auto gameWindow = desktop->addWindow(quint32(game.processId()));
        const auto otherWindow = desktop->addWindow(quint32(other.processId()));

        // A new top-level profile Work, through "+".
        QVERIFY(WidgetDriver::click(strip(), "pushButton_add"));
        AddProfile *add = view()->addProfileDialog();
        TRY_VERIFY(add->isVisible());
        QVERIFY(WidgetDriver::typeInto(add, "lineEdit_name", "Work"));
        shot("4-add-work");
        QVERIFY(WidgetDriver::click(add, "pushButton_add"));
        TRY_VERIFY(!add->isVisible());
        TRY_VERIFY(tabNamed(strip(), "Work"));
        click(tabNamed(strip(), "Work"));
        TRY_COMPARE(tree()->currentPage()->name(), QString("Work"));
        ProfileData *work = SampleModel::profileNamed("Work");
        QVERIFY(work);
        // Its settings page, where the row of linked applications is.
        QVERIFY(WidgetDriver::click(view(), "pushButton_settings"));
        TRY_VERIFY(tree()->currentPage()->linkedApps()->isVisible());
        QCOMPARE(shownTabs(strip()), (QStringList{"Global Defaults", "*Desktop", "Games", "Work"}));

        // The link dialog lists the programs with a window open. Once one
        // is linked the program offers automatic switching, which the user
        // turns on in the active-profile box instead.
        bool listed = false;
        QString offer;
        DialogSequence link({[&](QWidget *dialog) {
                                 auto *box = WidgetDriver::child<QCheckBox>(dialog, "game");
                                 listed = box && WidgetDriver::child<QCheckBox>(dialog, "notes");
                                 QVERIFY(box);
                                 QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
                                 QVERIFY(box->isChecked());
                                 shot("4-link-game");
                                 WidgetDriver::click(dialog, "pushButton_link_selected");
                             },
                             [&](QWidget *dialog) {
                                 for (const QLabel *label : dialog->findChildren<QLabel *>())
                                     offer += label->text();
                                 shot("4-offer-auto-switching");
                                 QVERIFY(WidgetDriver::clickText(dialog, "No"));
                             }});
        QVERIFY(WidgetDriver::click(tree()->currentPage()->linkedApps(), "pushButton_add"));
        QVERIFY2(link.wait(), qPrintable(link.report()));
        QVERIFY(listed);
        QVERIFY2(offer.contains("Would you like to enable it now?"), qPrintable(offer));
        QVERIFY(!PackageCreator::instance()->autoSwitching());
        QCOMPARE(work->linkedAppPaths, QStringList{"game"});
        QCOMPARE(tree()->currentPage()->linkedApps()->appNames(), QStringList{"game"});

        chooseActiveEntry(0);
        QCOMPARE(view()->activeProfileBox()->currentText(), QString("Auto Profile Switching"));
        QVERIFY(PackageCreator::instance()->autoSwitching());
        QVERIFY(switchShowsOn());
        run->settle();
        shot("4-auto");

        desktop->activate(gameWindow);
        TRY_COMPARE(view()->previousForegroundApp(), QString("game"));
        TRY_COMPARE(shownTabs(strip()), (QStringList{"Global Defaults", "Desktop", "Games", "*Work"}));
        // Work comes after the two starter profiles.
        QCOMPARE(int(work->index), 2);
        TRY_COMPARE(lastSwitch(run->mouse()), (QVector<uint8_t>{2, 2, 255}));
        run->settle();
        QCOMPARE(run->mouse()->profileIndex(), 2);
        QCOMPARE(run->mouse()->subProfileIndex(), 255);
        shot("4-game-in-front");

        // Nothing linked to "notes": the default profile, Desktop.
        desktop->activate(otherWindow);
        TRY_COMPARE(view()->previousForegroundApp(), QString("notes"));
        TRY_COMPARE(shownTabs(strip()), (QStringList{"Global Defaults", "*Desktop", "Games", "Work"}));
        TRY_COMPARE(lastSwitch(run->mouse()), (QVector<uint8_t>{2, 0, 255}));
        run->settle();
        QCOMPARE(run->mouse()->profileIndex(), 0);
        QVERIFY(PackageCreator::instance()->autoSwitching());
        shot("4-other-in-front");
    }

    // 4b. Escape closes each pop-up of the expert view without a choice,
    // pressed through the window's keyboard focus, and the keyboard is then
    // where it was when the pop-up opened.
    void escapeClosesEachPopup_data()
    {
        QTest::addColumn<QString>("popup");
        for (const char *popup : {"profile tab's menu", "profile header's menu", "card's menu", "card's action list",
                                  "active-profile list", "main menu"})
            QTest::newRow(popup) << QString(popup);
    }
    void escapeClosesEachPopup()
    {
        if (!run)
            QSKIP("the child's run");
        QFETCH(QString, popup);
        view()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view()));
        const QString mappingBefore = globalButtonMappingName(0);
        const QString activeBefore = view()->activeProfileBox()->currentText();
        QWidget *shown = openPopup(popup);
        QVERIFY2(shown, qPrintable(popup));
        TRY_VERIFY(shown->isVisible());
        // The key goes where the toolkit sends it, which is the pop-up only
        // when it took the keyboard.
        TRY_VERIFY(QGuiApplication::focusWindow() == shown->windowHandle()
                   || QApplication::activePopupWidget() == shown);
        QPointer<QWidget> focusBefore = view()->focusWidget();
        shot(QStringLiteral("4b-%1-open").arg(QTest::currentDataTag()));

        QVERIFY(WidgetDriver::pressKeys("Esc"));
        TRY_VERIFY(!shown->isVisible());
        TRY_COMPARE(QGuiApplication::focusWindow(), view()->windowHandle());
        QCOMPARE(QApplication::focusWidget(), focusBefore.data());
        // Nothing was chosen.
        QCOMPARE(globalButtonMappingName(0), mappingBefore);
        QCOMPARE(view()->activeProfileBox()->currentText(), activeBefore);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // 4c. A menu's choice that opens a dialog leaves it the keyboard: the
    // name typed through the window's keyboard focus renames the profile,
    // and a second rename through the same keys puts the name back.
    void menuChoiceLeavesTheKeyboardToItsDialog()
    {
        if (!run)
            QSKIP("the child's run");
        view()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view()));
        const QStringList namesBefore = profileNames();
        QPointer<QWidget> dialog;
        const auto closeLeftDialog = qScopeGuard([&dialog] {
            if (dialog)
                dialog->close();
        });
        for (const auto &[from, to] : {std::pair<QString, QString>{"Games", "Play"}, {"Play", "Games"}}) {
            TummyButton *tab = tabNamed(strip(), from);
            QVERIFY2(tab, qPrintable(from));
            click(tab);
            auto *menu = qobject_cast<MenuList *>(openPopup("profile header's menu"));
            QVERIFY(menu);
            TRY_VERIFY(menu->isVisible());
            QVERIFY(MenuListDriver::click(menu, "Rename"));
            TRY_VERIFY((dialog = view()->findChild<QWidget *>("lineDialog")) && dialog->isVisible());
            TRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
            // Where the window manager settles the focus once the dialog
            // mapped, the keys go.
            QTest::qWait(300);
            QCOMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
            QStringList keys{"Ctrl+A"};
            for (const QChar c : to)
                keys << QString(c);
            keys << "Return";
            QVERIFY(WidgetDriver::pressKeys(keys.join(' ')));
            TRY_VERIFY(tabNamed(strip(), to));
            TRY_VERIFY(!dialog || !dialog->isVisible());
        }
        QCOMPARE(profileNames(), namesBefore);
    }

    // 5. Global and Work exported to a file, then imported from it with
    // "Clear Current, and Import", all through the main menu: only the
    // file's profiles are left, in the tabs and at the mouse.
    void exportThenClearAndImport()
    {
        if (!run)
            QSKIP("the child's run");
        const QString path = ConfigFile::documentsFolder() + "/Global and Work.kvlf";
        QVERIFY(!QFile::exists(path));
        const int uploads = run->mouse()->uploads();

        DialogSequence exporting({tickProfiles({"Global", "Work"}, [this] { shot("5-export-selection"); }),
                                  chooseFile(path)});
        QVERIFY(chooseMenuRow(view(), "Export Profiles to a File"));
        QVERIFY2(exporting.wait(), qPrintable(exporting.report()));
        QVERIFY(QFile::exists(path));
        bool hasGlobal = false;
        // Top-level profiles come indented below the global one.
        QCOMPARE(ConfigFile::instance()->profileNamesInFile(path, &hasGlobal), (QStringList{"Global", "  Work"}));
        QVERIFY(hasGlobal);
        QCOMPARE(profileNames(), (QStringList{"Desktop", "Games", "Work"}));

        QString question;
        DialogSequence importing({chooseFile(path), tickProfiles({"Global", "Work"}),
                                  [&](QWidget *dialog) {
                                      shot("5-clear-or-merge");
                                      for (const QLabel *label : dialog->findChildren<QLabel *>())
                                          question += label->text();
                                      QVERIFY(WidgetDriver::clickText(dialog, "Clear Current, and Import"));
                                  }});
        QVERIFY(chooseMenuRow(view(), "Import Profiles from a File"));
        QVERIFY2(importing.wait(), qPrintable(importing.report()));
        QVERIFY2(question.contains("or clear existing mappings first?"), qPrintable(question));

        QCOMPARE(profileNames(), QStringList{"Work"});
        QCOMPARE(SampleModel::profileNamed("Work")->linkedAppPaths, QStringList{"game"});
        TRY_COMPARE(strip()->buttons().size(), 1);
        QCOMPARE(strip()->buttons().at(0)->labelText(), QString("Work"));
        QCOMPARE(globalButtonMappingName(0), QString("Copy"));
        run->awaitUploads(uploads + 1);
        QVERIFY(mouseHoldsTheModel());
        QVERIFY(WorkingFile::holdsTheModel());
        shot("5-imported");
    }

    // 6. Unplugged and plugged in again: the switch goes off without a save
    // or an upload, and on again with one.
    void unplugAndPlugIn()
    {
        if (!run)
            QSKIP("the child's run");
        const int uploads = run->mouse()->uploads();
        const QByteArray file = WorkingFile::bytes();
        run->unplug();
        TRY_VERIFY(switchShowsOff());
        QTest::qWait(100);
        QCOMPARE(run->mouse()->uploads(), uploads);
        QCOMPARE(WorkingFile::bytes(), file);
        shot("6-unplugged");
        run->plugIn();
        TRY_VERIFY(switchShowsOn());
        run->awaitUploads(uploads + 1);
        QVERIFY(mouseHoldsTheModel());
        QVERIFY(WorkingFile::holdsTheModel());
        shot("6-plugged-in");
    }

    // 7. Keys typed into the open list of the Left Button's card on the
    // Global page, through the window's keyboard focus as the X server sends
    // them: what the list shows, whether it stays open, and the mapping the
    // card then holds. No key may travel round between the list's pop-up and
    // its tree.
    void typingIntoACardsList_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("rows"); // "No items found" when it says so
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("mapping"); // the card's mapping then

        const QStringList paste{"Editing", "Paste"};
        const QStringList nothing{"No items found"};
        const QStringList groups = cardListGroups();
        QTest::newRow("letters") << "p a s t" << paste << true << "Copy";
        QTest::newRow("digit") << "1" << QStringList{"DPI", "DPI Level 1"} << true << "Copy";
        QTest::newRow("space and capitals")
            << "L E V E L Space 1" << QStringList{"DPI", "DPI Level 1"} << true << "Copy";
        QTest::newRow("Backspace") << "p a s t z Backspace" << paste << true << "Copy";
        QTest::newRow("Delete") << "p a s Del" << groups << true << "Copy";
        QTest::newRow("Escape") << "p a Esc" << QStringList() << false << "Copy";
        QTest::newRow("Escape at once") << "Esc" << QStringList() << false << "Copy";
        QTest::newRow("Escape after nothing found") << "x q Esc" << QStringList() << false << "Copy";
        QTest::newRow("keys after nothing found")
            << "x q Down Up PgDown PgUp Home End Left Right Tab Shift Ctrl F5 Ctrl+Z Return" << nothing << true
            << "Copy";
        QTest::newRow("Backspace after nothing found") << "p a s t q Backspace" << paste << true << "Copy";
        QTest::newRow("arrows past the end") << "End Down Down PgDown PgDown" << groups << true << "Copy";
        QTest::newRow("arrows past the start") << "Home Up PgUp Left Left" << groups << true << "Copy";
        QTest::newRow("Tab") << "p a s t Tab" << paste << true << "Copy";
        QTest::newRow("modifiers alone") << "p Shift a Ctrl s Alt t" << paste << true << "Copy";
        QTest::newRow("F-keys") << "F1 p a F5 s t F12" << paste << true << "Copy";
        QTest::newRow("Ctrl+letters") << "p Ctrl+Z a Ctrl+F s t Ctrl+C" << paste << true << "Copy";
        // Last: it changes the mapping the rows before start from.
        QTest::newRow("Return takes an entry") << "p a s t Down Down Return" << QStringList() << false << "Paste";
    }
    void typingIntoACardsList()
    {
        if (!run)
            QSKIP("the child's run");
        QFETCH(QString, keys);
        QFETCH(QStringList, rows);
        QFETCH(bool, open);
        QFETCH(QString, mapping);
        click(strip()->globalButton());
        TRY_COMPARE(tree()->currentPage(), tree()->globalPage());
        QVERIFY(WidgetDriver::click(view(), "pushButton_mappings"));
        Mappings *page = tree()->globalPage()->mappings();
        TRY_VERIFY(page->isVisible());
        MapWidget *card = buttonCard(page, 0);
        QVERIFY(card);
        TRY_VERIFY(card->isVisible());
        QCOMPARE(card->config()->name, QString("Copy"));
        QVERIFY(WidgetDriver::click(card, "pushButton_actionLibrary"));
        QPointer<ComboTree> picker = card->outputBar()->comboTree();
        typedInto = picker;
        TRY_VERIFY(picker->isPopupVisible());
        TRY_COMPARE(QGuiApplication::focusWindow(), picker->popup()->windowHandle());
        QCOMPARE(shownList(picker), cardListGroups());

        QVERIFY(WidgetDriver::pressKeys(keys));
        QVERIFY(picker);
        QCOMPARE(shownList(picker), rows);
        QCOMPARE(picker->isPopupVisible(), open);
        QCOMPARE(picker->popup()->isVisible(), open);
        QCOMPARE(card->config()->name, mapping);
        QCOMPARE(globalButtonMappingName(0), mapping);
        if (!open) {
            QVERIFY2(picker->currentText().startsWith(mapping + " : "), qPrintable(picker->currentText()));
            QCOMPARE(saveButton()->isEnabled(), mapping != "Copy");
        }
        shot(QStringLiteral("7-%1").arg(QTest::currentDataTag()));
    }

    // 8. Quitting while a DPI field is being edited: the edit ends as the
    // window goes, and what it changes must find the window still whole.
    // 7b. Each row of each menu chosen by keys, from the first row each
    // time: the menu opened (the main menu and the profile header's menu
    // with Return on their focused buttons, a tab's with the keyboard's
    // menu request; the active-profile list, which opens on the entry
    // chosen, with Home after), Down as often as the row lies below the
    // first, Return.
    // What the choice opens is cancelled; the main menu's "Quit", last,
    // ends the program's loop.
    void keysChooseEachRow_data()
    {
        QTest::addColumn<QString>("popup");
        for (const char *popup :
             {"profile tab's menu", "profile header's menu", "card's menu", "active-profile list", "main menu"})
            QTest::newRow(popup) << QString(popup);
    }
    void keysChooseEachRow()
    {
        if (!run)
            QSKIP("the child's run");
        QFETCH(QString, popup);
        // The update check finds nothing new: one that failed would say so
        // in a box of its own, after the row's dialogs were closed.
        UpToDateServer updates;
        QVERIFY(updates.isServing());
        UrlRecorder articles;
        QDesktopServices::setUrlHandler("https", &articles, "open");
        const auto noRecorder = qScopeGuard([] { QDesktopServices::unsetUrlHandler("https"); });
        const QString activeBefore = view()->activeProfileBox()->currentText();
        const auto press = [this](QWidget *window, const char *button) {
            auto *shown = WidgetDriver::child<QPushButton>(window, button);
            if (!shown)
                return false;
            shown->setFocus();
            return QTest::qWaitFor([shown] { return shown->hasFocus(); }) && WidgetDriver::pressKeys("Return");
        };
        // Down to the row, a picture of the third row lit, then Return.
        const auto chooseByKeys = [this, &popup](int row) {
            if (!WidgetDriver::pressKeys(keysToRow(row).section(' ', 0, -2)))
                return false;
            if (row == 2)
                shot(QStringLiteral("7b-%1-third-row").arg(popup).replace(' ', '-').remove('\''));
            return WidgetDriver::pressKeys("Return");
        };
        int rows = 1;
        for (int row = 0; row < rows; ++row) {
            // The keyboard back with the view before the next opening: the
            // last pop-up, hidden, may still have it until the X server says
            // otherwise, and would then pass for the one opened again.
            view()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(view()));
            TRY_COMPARE(QGuiApplication::focusWindow(), view()->windowHandle());
            DialogCloser closer;
            QString chosen;
            QString expected;
            if (popup == "active-profile list") {
                ComboBox *box = view()->activeProfileBox();
                click(box);
                auto *list = box->findChild<ComboItemView *>();
                QVERIFY(list);
                TRY_VERIFY(list->window()->isVisible());
                TRY_COMPARE(QGuiApplication::focusWindow(), list->window()->windowHandle());
                TRY_VERIFY(list->hasFocus());
                rows = list->model()->rowCount();
                // The list opens on the entry chosen; Home goes to its first.
                QCOMPARE(list->currentIndex().row(), box->currentIndex());
                QVERIFY(WidgetDriver::pressKeys("Home"));
                QSignalSpy selected(box, &ComboBox::selected);
                QVERIFY(chooseByKeys(row));
                TRY_VERIFY(!list->window()->isVisible());
                chosen = selected.isEmpty() ? QString() : QString::number(selected.last().at(0).toInt());
                expected = QString::number(row);
            } else if (popup == "main menu") {
                QVERIFY(press(view(), "pushButton_mainMenu"));
                auto *menu = view()->findChild<MainMenu *>();
                QVERIFY(menu);
                TRY_VERIFY(menu->isVisible());
                // The rows a user can choose, top to bottom, each with its item.
                QList<int> items;
                const char *names[] = {"label_Options",         "label_SaveToMouseFlash",      "label_ExportToFile",
                                       "label_ImportFromFile",  "label_ClearAndResetSettings", "label_CalibrateAngles",
                                       "label_CalibrateForces", "label_CheckForUpdates",       "label_ViewVideos",
                                       "label_WhatsNew",        "label_UploadFirmware"};
                for (int item = 0; item < int(std::size(names)); ++item) {
                    const QLabel *label = WidgetDriver::child<QLabel>(menu, names[item]);
                    if (label->isVisible() && label->isEnabled())
                        items << item;
                }
                // The public channel's menu has no switch row.
                QVERIFY(!WidgetDriver::child<QLabel>(menu, "label_AutoCheckFirmware")->isVisible());
                if (WidgetDriver::child<QLabel>(menu, "label_Quit")->isVisible())
                    items << MainMenu::quitItem;
                rows = int(items.size());
                if (row == 0)
                    shot("7b-main-menu-by-keys");
                QSignalSpy selected(menu, &MainMenu::itemSelected);
                if (items.at(row) == MainMenu::quitItem)
                    QVERIFY(QuitCheck::endsTheEventLoop([&] { QVERIFY(chooseByKeys(row)); }));
                else
                    QVERIFY(chooseByKeys(row));
                chosen = selected.isEmpty() ? QString() : QString::number(selected.first().at(0).toInt());
                expected = QString::number(items.at(row));
            } else {
                MenuList *menu = nullptr;
                if (popup == "profile tab's menu") {
                    TummyButton *tab = strip()->buttons().value(0);
                    QVERIFY(tab);
                    tab->setFocus();
                    const QPoint at = tab->rect().center();
                    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, tab->mapToGlobal(at));
                    QApplication::sendEvent(tab, &request);
                    menu = tree()->profileMenu();
                } else if (popup == "profile header's menu") {
                    click(strip()->globalButton());
                    QVERIFY(press(tree(), "pushButton_profileMenu"));
                    menu = tree()->profileMenu();
                } else {
                    click(strip()->globalButton());
                    QVERIFY(WidgetDriver::click(view(), "pushButton_mappings"));
                    MapWidget *card = buttonCard(tree()->globalPage()->mappings(), 0);
                    QVERIFY(card);
                    TRY_VERIFY(card->isVisible());
                    QVERIFY(press(card, "pushButton_menu"));
                    menu = card->findChild<MenuList *>("cardMenu");
                }
                QVERIFY(menu);
                TRY_VERIFY(menu->isVisible());
                TRY_COMPARE(QGuiApplication::focusWindow(), menu->windowHandle());
                TRY_VERIFY(menu->findChild<MenuItemView *>() && menu->findChild<MenuItemView *>()->hasFocus());
                const QStringList texts = MenuListDriver::rows(menu);
                rows = int(texts.size());
                QSignalSpy selected(menu, &MenuList::itemSelected);
                QVERIFY(chooseByKeys(row));
                chosen = selected.isEmpty() ? QString() : texts.value(selected.first().at(0).toInt());
                expected = texts.at(row);
            }
            closer.finish();
            QVERIFY2(chosen == expected, qPrintable(QStringLiteral("row %1: %2 chosen, not %3; closed: %4")
                                                        .arg(row)
                                                        .arg(chosen, expected, closer.closed.join(", "))));
        }
        if (popup == "active-profile list") {
            // Back to the entry it had.
            const int entry = view()->activeProfileBox()->findText(activeBefore);
            QVERIFY(entry >= 0);
            chooseActiveEntry(entry);
        }
    }

    // 7c. By keys alone, what opens takes the keyboard into its first field
    // and gives it back where it came from as it closes: the mouse picture's
    // arrows and Return open a button's mappings; a card's summary opens the
    // outputs and Back returns to it; the profile menu's link dialog starts
    // at its first row; "- Remove settings" and "+ Add settings" hand the
    // keyboard to the page that takes their place.
    void editorsTakeTheKeyboardAndGiveItBack()
    {
        if (!run)
            QSKIP("the child's run");
        view()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view()));
        TRY_COMPARE(QGuiApplication::focusWindow(), view()->windowHandle());

        // The picture: the keyboard's mark and frame, then Return opens the
        // marked button's mappings and the keyboard stays.
        QVERIFY2(tabTo(strip()->globalButton()), focusName());
        QVERIFY(WidgetDriver::pressKeys("Return"));
        TRY_COMPARE(tree()->currentPage(), tree()->globalPage());
        MouseImage *picture = view()->mouseImage();
        QVERIFY2(tabTo(picture->view()), focusName());
        QCOMPARE(picture->markedButton(), 5);
        QVERIFY(picture->focusFrame()->isVisible());
        QVERIFY(WidgetDriver::pressKeys("Right"));
        QCOMPARE(picture->markedButton(), 0);
        QVERIFY(WidgetDriver::pressKeys("Right Up"));
        QCOMPARE(picture->markedButton(), 1);
        shot("7c-picture-by-keys");
        QVERIFY(WidgetDriver::pressKeys("Return"));
        QVERIFY(picture->selectedArea());
        QCOMPARE(picture->selectedArea()->buttonId(), 1);
        Mappings *global = tree()->globalPage()->mappings();
        TRY_VERIFY(global->isVisible());
        QVERIFY(buttonCard(global, 1)->isVisible());
        QVERIFY(!buttonCard(global, 0)->isVisible());
        QCOMPARE(QApplication::focusWidget(), picture->view());

        // A card's press summary: its outputs open at their name, Back
        // returns to the summary.
        MapWidget *card = buttonCard(global, 1);
        QWidget *summary = WidgetDriver::child(card, "pushButton_topRight");
        QVERIFY2(tabTo(summary), focusName());
        QVERIFY(WidgetDriver::pressKeys("Return"));
        QWidget *outputs = WidgetDriver::child(global, "OutputList");
        TRY_VERIFY(outputs->isVisible());
        QCOMPARE(QApplication::focusWidget(), WidgetDriver::child(global, "outputNamer")->findChild<QLineEdit *>());
        shot("7c-outputs-by-keys");
        QWidget *back = WidgetDriver::child(WidgetDriver::child(global, "pressFooter"), "pushButton_back");
        QVERIFY2(tabTo(back), focusName());
        QVERIFY(WidgetDriver::pressKeys("Return"));
        TRY_VERIFY(!outputs->isVisible());
        QCOMPARE(QApplication::focusWidget(), summary);

        // A profile's link dialog from its header's menu: its first field has
        // the keyboard; Escape gives it back to the menu's button.
        TummyButton *tab = strip()->buttons().value(0);
        QVERIFY(tab);
        QVERIFY2(tabTo(tab), focusName());
        QVERIFY(WidgetDriver::pressKeys("Return"));
        TRY_VERIFY(tree()->currentPage() != tree()->globalPage());
        Profile *profile = tree()->currentPage();
        QWidget *menuButton = WidgetDriver::child(tree(), "pushButton_profileMenu");
        QVERIFY2(tabTo(menuButton), focusName());
        QVERIFY(WidgetDriver::pressKeys("Return"));
        MenuList *menu = tree()->profileMenu();
        TRY_VERIFY(menu->isVisible());
        TRY_COMPARE(QGuiApplication::focusWindow(), menu->windowHandle());
        const int linkRow = int(MenuListDriver::rows(menu).indexOf("Link Applications to this Profile"));
        QVERIFY(linkRow > 0);
        QString firstField;
        DialogAnswerer linkDialog([&](QWidget *dialog) {
            TRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
            // Its first row, or without open programs to list, its first button.
            const QList<QCheckBox *> rows = dialog->findChildren<QCheckBox *>();
            firstField = focusName();
            QCOMPARE(QApplication::focusWidget(),
                     rows.isEmpty() ? WidgetDriver::child(dialog, "pushButton_cancel") : rows.first());
            shot("7c-link-dialog-by-keys");
            QVERIFY(WidgetDriver::pressKeys("Esc"));
        });
        QVERIFY(WidgetDriver::pressKeys(keysToRow(linkRow)));
        QVERIFY2(linkDialog.wait(), qPrintable(firstField));
        TRY_COMPARE(QGuiApplication::focusWindow(), view()->windowHandle());
        TRY_COMPARE(QApplication::focusWidget(), menuButton);

        // The profile's settings: added, the settings page's first field has
        // the keyboard; removed, the empty page's "+ Add settings" has it.
        QVERIFY2(tabTo(WidgetDriver::child(view(), "pushButton_settings")), focusName());
        QVERIFY(WidgetDriver::pressKeys("Return"));
        const auto settingsShown = [profile] { return profile->settings() && profile->settings()->isVisible(); };
        TRY_VERIFY(settingsShown() || (profile->emptyPage() && profile->emptyPage()->isVisible()));
        const auto addSettings = [&] {
            QWidget *add = WidgetDriver::child(profile->emptyPage(), "pushButton_add_settings");
            QVERIFY2(tabTo(add), focusName());
            QVERIFY(WidgetDriver::pressKeys("Return"));
            TRY_VERIFY(settingsShown());
            QCOMPARE(QApplication::focusWidget(), WidgetDriver::child(profile->settings(), "lineEdit_dpi_one"));
            shot("7c-settings-by-keys");
        };
        if (!settingsShown())
            addSettings();
        QWidget *remove = WidgetDriver::child(profile->settings(), "pushButton_remove_settings");
        QVERIFY2(tabTo(remove), focusName());
        DialogAnswerer yes([](QWidget *box) {
            TRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle());
            QWidget *button = WidgetDriver::child(box, "pushButton_yes");
            QVERIFY(button);
            button->setFocus();
            TRY_VERIFY(button->hasFocus());
            QVERIFY(WidgetDriver::pressKeys("Space"));
        });
        QVERIFY(WidgetDriver::pressKeys("Return"));
        QVERIFY(yes.wait());
        QWidget *add = WidgetDriver::child(profile->emptyPage(), "pushButton_add_settings");
        TRY_VERIFY(add->isVisible());
        view()->activateWindow();
        TRY_COMPARE(QGuiApplication::focusWindow(), view()->windowHandle());
        TRY_COMPARE(QApplication::focusWidget(), add);
        addSettings();
    }

    // 9. The mouse unplugged and plugged in again while the profile menu's
    // Delete asks: the connection brings the settings page's profile tree
    // in line with the model under the question, and Yes deletes the
    // profile asked about, once.
    void deleteConfirmedAfterTheMouseCameBack()
    {
        if (!run)
            QSKIP("the child's run");
        QVERIFY(WidgetDriver::click(view(), "pushButton_settings"));
        QVERIFY(!tree()->pages().isEmpty());
        Profile *page = tree()->pages().constFirst();
        const QString name = page->name();
        QStringList left = WorkingFile::modelNames();
        left.removeOne(name);
        tree()->setCurrent(page);
        const int uploads = run->mouse()->uploads();
        DialogAnswerer answer([&](QWidget *box) {
            run->unplug();
            run->plugIn();
            QVERIFY(WidgetDriver::click(box, "pushButton_yes"));
        });
        QVERIFY(MenuListDriver::showAndClick(tree()->profileMenu(), view()->mapToGlobal(view()->rect().center()),
                                              QStringLiteral("Delete")));
        QVERIFY(answer.wait());
        TRY_COMPARE(WorkingFile::modelNames(), left);
        QVERIFY(!tree()->activeProfileNames().join('|').contains(name));
        QVERIFY(run->mouse()->uploads() > uploads);
        QVERIFY(WorkingFile::holdsTheModel());
    }

    void quitWhileEditingADpiField()
    {
        if (!run)
            QSKIP("the child's run");
        QVERIFY(WidgetDriver::click(view(), "pushButton_settings"));
        QLineEdit *field = nullptr;
        for (auto *edit : view()->findChildren<QLineEdit *>("lineEdit_dpi_x")) {
            if (edit->isVisible() && edit->isEnabled())
                field = edit;
        }
        QVERIFY(field);
        view()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view()));
        field->setFocus();
        TRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_5);
        run->stop();
        QVERIFY(!run->app());
    }
};

QTEST_APPLESS_MAIN(TestExpertFlows)
#include "tst_e2e_expert.moc"

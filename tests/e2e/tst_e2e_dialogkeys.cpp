// Return in every dialog of the program, by keys alone as a user works them:
// the whole program over the simulated mouse on an X server of the test's
// own, each dialog opened as the user opens it, the focus taken to a button
// by Tab, then Return. Return presses the focused button, as Space does, and
// that button only; where no button has the focus it presses the dialog's
// default. A Cancel never saves. A menu's update check closes the menu before
// its message, which takes the keys.
#include "App.h"
#include "AppHarness.h"
#include "CustomMessageBox.h"
#include "DialogAnswerer.h"
#include "ExpertView.h"
#include "MapWidget.h"
#include "Mappings.h"
#include "MenuKeys.h"
#include "MenuList.h"
#include "MenuListDriver.h"
#include "MenuRowKeys.h"
#include "OnlineState.h"
#include "Profile.h"
#include "ProfileArea.h"
#include "ProfileButton.h"
#include "ProfileScroller.h"
#include "ProfilesView.h"
#include "SWUpdate.h"
#include "SettingsFile.h"
#include "SimpleView.h"
#include "TimeBounds.h"
#include "TummyButton.h"
#include "WidgetDriver.h"
#include "WorkingFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Returns the first of the simple view's row tiles whose name equals name, or null when none does;
// chooseFromTileMenu then gives up before any menu opens.
ProfileButton *tileNamed(ProfileArea *bar, const QString &name)
{
    for (ProfileButton *tile : bar->rowTiles()) {
        if (tile->name() == name)
            return tile;
    }
    return nullptr;
}

// Matches the strip's tabs by object name, not by shown text; null when no tab has that name.
TummyButton *tabNamed(ProfileScroller *strip, const QString &name)
{
    for (TummyButton *tab : strip->buttons()) {
        if (tab->objectName() == name)
            return tab;
    }
    return nullptr;
}

// Gives the widget the focus as Tab would and presses it with Space, which
// presses a button in any window.
bool pressWithSpace(QWidget *button)
{
    // A hidden or disabled button could not take the focus, and Space would then go to whatever
    // holds it; false lets the caller fail at once.
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // The window is activated first so that the focus set next, and the key after it, land in that
    // window.
    button->window()->activateWindow();
    button->setFocus(Qt::TabFocusReason);
    // Space is sent only once the button reports the focus, waiting at most TimeBounds::answerMs;
    // a timeout gives false with no key pressed.
    return QTest::qWaitFor([button] { return button->hasFocus(); }, TimeBounds::answerMs)
           && WidgetDriver::pressKeys("Space");
}

// The names of the focus's stops as Tab goes round the dialog, for a
// failure's message.
QString tabStops(QWidget *dialog)
{
    // Walks nextInFocusChain from the dialog until it comes back to it, listing at most 60 stops.
    QStringList names;
    QWidget *widget = dialog;
    for (int stop = 0; stop < 60 && (widget = widget->nextInFocusChain()) != dialog;) {
        // Only widgets that are shown, enabled and accept Tab count as stops, as Tab skips the
        // rest; a widget without an object name is listed by its class name.
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            names << (widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName());
            ++stop;
        }
    }
    return names.join(", ");
}

} // namespace

// Each test row starts its own program in run; cleanup ends it and empties the home, so no row
// sees the profiles or settings of the one before.
class TestDialogKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> run;

    // Both views come from the running program, so they are valid only between run->start() and
    // cleanup.
    SimpleView *simple() const { return run->app()->simple(); }
    ExpertView *expert() const { return run->app()->expert(); }

    // A tile's menu opened with the keyboard's menu key, and the row of that
    // text chosen by keys from inside the menu's own loop.
    bool chooseFromTileMenu(const QString &tileName, const QString &row)
    {
        // No tile of that name gives false before the menu is asked for.
        ProfileButton *tile = tileNamed(simple()->profileArea(), tileName);
        if (!tile)
            return false;
        bool chosen = false;
        // Polls every 20 ms: the timer fires from inside the loop the menu runs while sendEvent
        // below has not yet returned.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Waits for a popup menu with an active action, which shows it has the keyboard; keys
            // sent before that would go to the tile.
            if (!menu || !menu->activeAction())
                return;
            // Stopped first, so that the pressed keys, which run events, do not start this handler
            // again.
            poll.stop();
            // The menu closes on every path, even when the row is missing, so that sendEvent
            // returns and the test goes on.
            const auto closeMenu = qScopeGuard([menu] { menu->close(); });
            QStringList rows;
            for (const QAction *action : menu->actions())
                rows << WidgetDriver::shownButtonText(action->text());
            const int index = int(rows.indexOf(row));
            // A row not found gives index -1 and no key press; chosen stays false, as it also does
            // when the menu never appears.
            chosen = index >= 0 && WidgetDriver::pressKeys(keysToRow(index));
        });
        poll.start(20);
        tile->setFocus();
        // A keyboard context-menu request at the tile's centre, in the tile's and in global
        // coordinates, as the menu key sends it.
        const QPoint at = tile->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, tile->mapToGlobal(at));
        QApplication::sendEvent(tile, &request);
        return chosen;
    }

    // Opens the dialog as the user does; drive runs inside it, from its own
    // loop where it has one. False when it did not open.
    bool open(const QString &how, const DialogAnswerer::Answer &drive)
    {
        // The row is the second field of how, e.g. "tile menu, Delete" gives "Delete"; true only
        // when the row was chosen and the answerer saw its dialog.
        if (how == "tile menu, Modify" || how == "tile menu, Delete" || how == "tile menu, Duplicate") {
            DialogAnswerer answer(drive);
            return chooseFromTileMenu("Work", how.section(", ", 1)) && answer.answered();
        }
        // Two dialogs deep: the outer answerer works the profile dialog, the inner one hands the
        // link dialog to drive.
        if (how == "tile menu, Modify, Link App") {
            bool answered = false;
            DialogAnswerer profile([&](QWidget *dialog) {
                // Held by QPointer because the profile dialog may be gone once the link dialog is
                // answered; it is rejected only if still there, so that the menu's call returns.
                const QPointer<QWidget> outer = dialog;
                DialogAnswerer link(drive);
                // A failed QVERIFY leaves this lambda early with answered still false, so open
                // reports false.
                QVERIFY(pressWithSpace(WidgetDriver::child<QPushButton>(dialog, "btn_add_app")));
                answered = link.answered();
                if (outer)
                    static_cast<QDialog *>(outer.data())->reject();
            });
            return chooseFromTileMenu("Work", "Modify") && answered;
        }
        if (how == "manage button" || how == "settings button") {
            DialogAnswerer answer(drive);
            QWidget *window = simple();
            // Both buttons are on the simple view; the row's how picks which.
            const QString button = how == "manage button" ? "pushButton_manage" : "pushButton_settings";
            return pressWithSpace(WidgetDriver::child<QPushButton>(window, button)) && answer.answered();
        }
        if (how == "settings, Load Default Profiles") {
            bool answered = false;
            // The settings dialog is only a step here: its Load Default Profiles button opens the
            // question drive works, and the settings dialog is rejected after.
            DialogAnswerer settings([&](QWidget *dialog) {
                const QPointer<QWidget> outer = dialog;
                DialogAnswerer question(drive);
                QVERIFY(pressWithSpace(WidgetDriver::child<QPushButton>(dialog, "pushButton_loadDefaults")));
                answered = question.answered();
                if (outer)
                    static_cast<QDialog *>(outer.data())->reject();
            });
            return pressWithSpace(WidgetDriver::child<QPushButton>(simple(), "pushButton_settings")) && answered;
        }
        if (how == "tile menu, Modify, a name taken, Save") {
            bool answered = false;
            DialogAnswerer profile([&](QWidget *dialog) {
                const QPointer<QWidget> outer = dialog;
                DialogAnswerer message(drive);
                // Waits until the profile dialog's window has the focus, so the keys below reach
                // its name field.
                TRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
                // Selects the whole name and types Play, which
                // writeGlobalTwoProfilesAndASubProfile gave to another profile, so Save answers
                // with the message drive works.
                QVERIFY(WidgetDriver::pressKeys("Ctrl+A P l a y"));
                QVERIFY(pressWithSpace(WidgetDriver::child<QPushButton>(dialog, "btn_save")));
                answered = message.answered();
                if (outer)
                    static_cast<QDialog *>(outer.data())->reject();
            });
            return chooseFromTileMenu("Work", "Modify") && answered;
        }
        if (how.startsWith("mouse menu, ")) {
            // Its rows, top to bottom, by the name of each.
            const QStringList rows{"save_to_flash", "clear_settings", "calibrateForce"};
            // Takes the second field only, so "mouse menu, calibrateForce, with the mouse" gives
            // calibrateForce, row 2; an unknown name gives -1 and false before any press.
            const int row = int(rows.indexOf(how.section(", ", 1, 1)));
            DialogAnswerer answer(drive);
            // Each step short-circuits the next: the menu button, then a popup shown within the
            // time bound, then the keys to the row.
            if (row < 0 || !pressWithSpace(WidgetDriver::child<QPushButton>(simple(), "pushButton_mouse"))
                || !QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, TimeBounds::answerMs)
                || !WidgetDriver::pressKeys(keysToRow(row)))
                return false;
            return answer.answered();
        }
        if (how == "update offer") {
            DialogAnswerer answer(drive);
            SWUpdate *update = run->app()->softwareUpdate();
            // Posted rather than called, so that the offer comes up while answer.wait() is
            // waiting, not inside this call before it.
            QTimer::singleShot(0, update, [update] { update->emitUpdatesAvailable(true); });
            return answer.wait();
        }
        if (how == "card menu, Add") {
            // The global profile's mappings, then the menu of its first card.
            ProfilesView *tree = expert()->profilesView();
            // The global profile's tab, then its mappings page, each by Space.
            if (!pressWithSpace(expert()->profileScroller()->globalButton())
                || !pressWithSpace(WidgetDriver::child<QPushButton>(expert(), "pushButton_mappings")))
                return false;
            Mappings *page = tree->globalPage()->mappings();
            // The page must be shown and have at least one top-level card before the first is
            // taken.
            if (!QTest::qWaitFor([page] { return page->isVisible() && !page->topLevelCards().isEmpty(); },
                                 TimeBounds::answerMs))
                return false;
            MapWidget *card = page->topLevelCards().constFirst();
            if (!pressWithSpace(WidgetDriver::child<QPushButton>(card, "pushButton_menu")))
                return false;
            // The card's menu is found by its object name; keys are sent only once the focus is in
            // the menu's own window, else they would go to the card.
            auto *menu = card->findChild<MenuList *>("cardMenu");
            if (!menu
                || !QTest::qWaitFor(
                    [menu] {
                        return menu->isVisible() && QApplication::focusWidget()
                               && QApplication::focusWidget()->window() == menu;
                    },
                    TimeBounds::answerMs)
                || !WidgetDriver::pressKeys(keysToRow(int(MenuListDriver::rows(menu).indexOf("Add")))))
                return false;
            // The Add dialog is looked up under the mappings page and handed to drive directly
            // once it is shown.
            auto *dialog = page->findChild<QDialog *>("generalInput");
            if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }, TimeBounds::answerMs))
                return false;
            drive(dialog);
            return true;
        }
        if (how.startsWith("profile menu, ")) {
            // Work's page, then the menu of its header, by keys.
            if (!pressWithSpace(tabNamed(expert()->profileScroller(), "Work"))
                || !QTest::qWaitFor([this] { return expert()->profilesView()->currentPage()->name() == "Work"; },
                                    TimeBounds::answerMs))
                return false;
            ProfilesView *tree = expert()->profilesView();
            // Set up before the menu button is pressed, so it is in place for a dialog that runs
            // its own loop.
            DialogAnswerer answer(drive);
            if (!pressWithSpace(WidgetDriver::child<QPushButton>(tree, "pushButton_profileMenu")))
                return false;
            MenuList *menu = tree->profileMenu();
            if (!QTest::qWaitFor(
                    [menu] {
                        return menu->isVisible() && QApplication::focusWidget()
                               && QApplication::focusWidget()->window() == menu;
                    },
                    TimeBounds::answerMs))
                return false;
            // The menu row by its text, e.g. "profile menu, Link Applications to this Profile"
            // gives "Link Applications to this Profile".
            const int row = int(MenuListDriver::rows(menu).indexOf(how.section(", ", 1)));
            if (row < 0 || !WidgetDriver::pressKeys(keysToRow(row)))
                return false;
            // True here when that dialog ran its own loop and the answerer drove it.
            if (answer.answered())
                return true;
            // The dialogs that run without a loop of their own.
            QWidget *dialog = nullptr;
            // Picks a shown, active QDialog among the top-level windows; with several, the last
            // one listed wins.
            const auto shown = [&dialog] {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (qobject_cast<QDialog *>(window) && window->isVisible() && window->isActiveWindow())
                        dialog = window;
                }
                return dialog != nullptr;
            };
            if (!QTest::qWaitFor(shown, TimeBounds::answerMs))
                return false;
            drive(dialog);
            return true;
        }
        // An unknown how opens nothing; the greeting is handled by the test itself and never comes
        // here.
        return false;
    }

private slots:
    void initTestCase()
    {
        // Set in the process's environment before any application is made, so the X platform
        // starts without GL integration.
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS);
        qInfo().noquote() << "Pictures of the screen:" << AppHarness::shotsRoot();
    }
    void cleanup()
    {
        // The program is ended before its home is cleared, so that nothing it still writes lands
        // in the next row's home.
        run.reset();
        AppHarness::clearHome();
    }

    // Each row: the dialog and how it is opened, keys typed where it puts
    // the focus, the button Tab takes the focus to (none: it stays where the
    // dialog put it), the button Return must press (none: the dialog's own
    // Return), whether the dialog then closes, the dialog that press opens,
    // and what changed: the profiles' names, and the file they are saved in.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("changes");
        // Adds one data row, turning each text into a QString, in the order of the columns above.
        const auto row = [](const char *tag, const char *view, const char *how, const char *typed, const char *button,
                            const char *pressed, bool closes, const char *opens, const char *changes) {
            QTest::newRow(tag) << QString(view) << QString(how) << QString(typed) << QString(button) << QString(pressed)
                               << closes << QString(opens) << QString(changes);
        };

        // The profile dialog: a name typed, then Cancel, Link App, Save, or
        // Return in the name.
        row("profile, Cancel", "simple", "tile menu, Modify", "X", "btn_cancel", "btn_cancel", true, "", "nothing");
        row("profile, Link App", "simple", "tile menu, Modify", "X", "btn_add_app", "btn_add_app", false, "LinkProfile",
            "nothing");
        row("profile, Save", "simple", "tile menu, Modify", "X", "btn_save", "btn_save", true, "", "names and file");
        // No button to Tab to: Return stays in the name field and must press btn_save, the
        // dialog's default.
        row("profile, in the name", "simple", "tile menu, Modify", "X", "", "btn_save", true, "", "names and file");
        // The link dialog over it.
        row("link, Browse", "simple", "tile menu, Modify, Link App", "", "pushButton_browse", "pushButton_browse",
            false, "QFileDialog", "nothing");
        row("link, Cancel", "simple", "tile menu, Modify, Link App", "", "pushButton_cancel", "pushButton_cancel", true,
            "", "nothing");
        row("manage profiles, Cancel", "simple", "manage button", "", "pushButton_cancel", "pushButton_cancel", true,
            "", "nothing");
        row("manage profiles, Apply", "simple", "manage button", "", "pushButton_apply", "pushButton_apply", true, "",
            "nothing");
        row("delete question, No", "simple", "tile menu, Delete", "", "btn_no", "btn_no", true, "", "nothing");
        row("duplicate's name, Cancel", "simple", "tile menu, Duplicate", "", "pushButton_cancel", "pushButton_cancel",
            true, "", "nothing");
        row("settings, Cancel", "simple", "settings button", "", "btn_no", "btn_no", true, "", "nothing");
        row("load defaults question, Cancel", "simple", "settings, Load Default Profiles", "", "btn_cancel",
            "btn_cancel", true, "", "nothing");
        // The message takes the focus itself; Return presses its btn_ok with no Tab.
        row("message, Ok", "simple", "tile menu, Modify, a name taken, Save", "", "", "btn_ok", true, "", "nothing");
        // The trailing "with the mouse" plugs the simulated mouse in before the menu is opened.
        row("force calibration, Cancel", "simple", "mouse menu, calibrateForce, with the mouse", "",
            "startCancelButton", "startCancelButton", true, "", "nothing");
        row("update offer, Later", "simple", "update offer", "", "pushButton_later", "pushButton_later", true, "",
            "nothing");
        row("greeting, Close", "simple", "greeting", "", "pushButton_close", "pushButton_close", true, "", "nothing");
        // The expert view's dialogs, from the menus of a profile's header and
        // of a mapping's card.
        row("rename, Cancel", "expert", "profile menu, Rename", "X", "pushButton_cancel", "pushButton_cancel", true, "",
            "nothing");
        // No button must be pressed here: Return in the name alone closes the dialog, and only the
        // names change.
        row("rename, in the name", "expert", "profile menu, Rename", "X", "", "", true, "", "names");
        row("expert link, Browse", "expert", "profile menu, Link Applications to this Profile", "", "pushButton_browse",
            "pushButton_browse", false, "QFileDialog", "nothing");
        row("add sub-profile, Cancel", "expert", "profile menu, Add Sub-Profile", "X", "pushButton_cancel",
            "pushButton_cancel", true, "", "nothing");
        row("input choice, Cancel", "expert", "card menu, Add", "", "pushButton_cancel", "pushButton_cancel", true, "",
            "nothing");
        row("delete question, expert, No", "expert", "profile menu, Delete", "", "pushButton_no", "pushButton_no", true,
            "", "nothing");
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(QString, view);
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, pressed);
        QFETCH(bool, closes);
        QFETCH(QString, opens);
        QFETCH(QString, changes);

        // Filled by drive and checked after the dialog's opener has returned.
        QStringList pressedButtons;
        bool stayedOpen = false;
        QStringList opened;
        bool driven = false;
        const auto drive = [&](QWidget *dialog) {
            const QPointer<QWidget> target = dialog;
            // Whatever fails here, the dialog goes, so that its opener returns.
            const auto closeIt = qScopeGuard([target] {
                if (target && target->isVisible())
                    static_cast<QDialog *>(target.data())->reject();
            });
            // Waits until the dialog's window has the focus, so that typed keys and Tab go to it.
            TRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
            if (!typed.isEmpty())
                QVERIFY(WidgetDriver::pressKeys(typed));
            // Tab is pressed up to 60 times until the focused widget has the button's name; an
            // empty button leaves the focus where the dialog put it.
            for (int tab = 0; !button.isEmpty() && tab < 60; ++tab) {
                if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == button)
                    break;
                QVERIFY(WidgetDriver::pressKeys("Tab"));
            }
            QWidget *focused = QApplication::focusWidget();
            if (!button.isEmpty())
                QVERIFY2(
                    focused && focused->objectName() == button,
                    qPrintable(QStringLiteral("Tab does not reach %1; its stops: %2").arg(button, tabStops(dialog))));
            // Every button's clicked is recorded just for the Return; the connections go
            // afterwards, so the clicks of later steps are not counted.
            QList<QMetaObject::Connection> presses;
            for (QAbstractButton *each : dialog->findChildren<QAbstractButton *>())
                presses << connect(each, &QAbstractButton::clicked, dialog,
                                   [&pressedButtons, each] { pressedButtons << each->objectName(); });
            // Made before the Return, so any dialog that press opens is closed and its name kept
            // in closed.
            DialogCloser others;
            QVERIFY(WidgetDriver::pressKeys("Return"));
            // Lets the press's queued work run before the dialog is checked as shown or gone.
            QCoreApplication::processEvents();
            stayedOpen = target && target->isVisible();
            others.finish();
            opened = others.closed;
            for (const QMetaObject::Connection &press : presses)
                disconnect(press);
            // Reached only when no check above failed, since a failing QVERIFY leaves drive early.
            driven = true;
        };

        run = std::make_unique<AppHarness>(20, QStringLiteral("dialog-keys"));
        AppHarness::returningUser(view == "expert");
        // The working file holds Global, Work, Play and its sub-profile Level before the program
        // starts.
        QVERIFY(WorkingFile::writeGlobalTwoProfilesAndASubProfile());
        if (how == "greeting")
            QSettings(SettingsFile::path(), QSettings::IniFormat).setValue("ShowIntroOnLaunch", true);
        run->start();
        // The greeting opens by itself at the window's first activation.
        std::unique_ptr<DialogAnswerer> greeting;
        // Set up before the window is awaited, because the greeting opens at its first activation.
        if (how == "greeting")
            greeting = std::make_unique<DialogAnswerer>(drive);
        QWidget *window = view == "expert" ? static_cast<QWidget *>(expert()) : simple();
        run->awaitWindow(window);
        if (how.endsWith("with the mouse"))
            run->plugIn();
        // Taken after the mouse is plugged in, so changes from plugging in are not counted against
        // the dialog.
        const QStringList namesBefore = WorkingFile::modelNames();
        const QByteArray fileBefore = WorkingFile::bytes();
        if (greeting) {
            QVERIFY(greeting->wait());
        } else {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QVERIFY2(open(how, drive), qPrintable(how));
        }
        QVERIFY(driven);
        // At most one button may be pressed: exactly the row's pressed, or none when it is empty.
        QCOMPARE(pressedButtons, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        QCOMPARE(stayedOpen, !closes);
        QCOMPARE(opened, opens.isEmpty() ? QStringList() : QStringList{opens});
        // A name taken by a dialog that runs without a loop of its own is
        // applied once it closed.
        if (changes != "nothing")
            TRY_VERIFY(WorkingFile::modelNames() != namesBefore);
        // The TRY waits give changes made later time to appear; the comparisons below then require
        // each change exactly where the row names it, e.g. a rename changes the names but not the
        // file.
        if (changes == "names and file")
            TRY_VERIFY(WorkingFile::bytes() != fileBefore);
        QCOMPARE(WorkingFile::modelNames() != namesBefore, changes != "nothing");
        QCOMPARE(WorkingFile::bytes() != fileBefore, changes == "names and file");
    }

    // Offline, "Check for New Updates" chosen by keys in either view's menu:
    // the menu closes, and the one message that says so has the keyboard. A
    // second Return goes to the message and closes it; it checks nothing
    // again.
    void offlineCheckClosesTheMenuFirst_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("row");
        QTest::newRow("information menu") << "simple"
                                          << "pushButton_info"
                                          << "check_updates";
        QTest::newRow("main menu") << "expert"
                                   << "pushButton_mainMenu"
                                   << "label_CheckForUpdates";
    }
    void offlineCheckClosesTheMenuFirst()
    {
        QFETCH(QString, view);
        QFETCH(QString, button);
        QFETCH(QString, row);
        run = std::make_unique<AppHarness>(20, QStringLiteral("offline-check"));
        AppHarness::returningUser(view == "expert");
        QVERIFY(WorkingFile::writeGlobalTwoProfilesAndASubProfile());
        run->start();
        QWidget *window = view == "expert" ? static_cast<QWidget *>(expert()) : simple();
        run->awaitWindow(window);
        SWUpdate *update = run->app()->softwareUpdate();
        // Offline from here on, so the check ends at once with the message that says so.
        update->internetAccess();
        QVERIFY(OnlineState::set(update, false));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        QVERIFY(pressWithSpace(WidgetDriver::child<QPushButton>(window, button)));
        QPointer<QWidget> menu;
        TRY_VERIFY((menu = QApplication::activePopupWidget()) != nullptr);
        QWidget *checkRow = WidgetDriver::child(menu, row);
        QVERIFY(checkRow);
        // Down is pressed at most 20 times until the check row reports itself current.
        for (int down = 0; down < 20 && !checkRow->property(MenuRowKeys::currentProperty).toBool(); ++down)
            QVERIFY(WidgetDriver::pressKeys("Down"));
        QVERIFY(checkRow->property(MenuRowKeys::currentProperty).toBool());

        // Counts the visible message boxes among all top-level windows.
        const auto messagesShown = [] {
            int shown = 0;
            for (QWidget *each : QApplication::topLevelWidgets())
                shown += qobject_cast<CustomMessageBox *>(each) && each->isVisible() ? 1 : 0;
            return shown;
        };
        bool menuShown = true;
        int messages = 0;
        bool closedByReturn = false;
        QStringList stacked;
        DialogAnswerer answer([&](QWidget *message) {
            const QPointer<QWidget> first = message;
            const auto closeIt = qScopeGuard([first] {
                if (first && first->isVisible())
                    static_cast<QDialog *>(first.data())->reject();
            });
            // Recorded at the message's arrival: the menu must already be gone, and this must be
            // the only message.
            menuShown = menu && menu->isVisible();
            messages = messagesShown();
            TRY_COMPARE(QGuiApplication::focusWindow(), message->windowHandle());
            // A Return that went to the menu would check again, and stack a
            // second message: put away, and counted.
            DialogCloser others;
            // The second Return, which must close this message and open nothing more.
            QVERIFY(WidgetDriver::pressKeys("Return"));
            QCoreApplication::processEvents();
            closedByReturn = !first || !first->isVisible();
            others.finish();
            stacked = others.closed;
        });
        // The first Return chooses the check row and, offline, brings the message.
        QVERIFY(WidgetDriver::pressKeys("Return"));
        QVERIFY(answer.wait());
        QVERIFY(!menuShown);
        QCOMPARE(messages, 1);
        QVERIFY(closedByReturn);
        QCOMPARE(stacked, QStringList());
        // After 200 ms no message may remain and the menu must stay closed, so the check was not
        // run again.
        TimeBounds::waitPast(200);
        QCOMPARE(messagesShown(), 0);
        QVERIFY(!menu || !menu->isVisible());
    }
};

QTEST_APPLESS_MAIN(TestDialogKeys)
#include "tst_e2e_dialogkeys.moc"

/*
 * Drives ComboBox, a QComboBox whose choices appear in a pop-up list of its own (a ComboItemView).
 * That list shows a check on the chosen row and a light on the row the keyboard or pointer is on.
 * ComboWindow builds a window around one combo and reads the list's state back, including which
 * rows are drawn lit, found by sampling pixels of the list. The tests reach the combo through
 * setCurrentIndex, clicks, keys and the wheel. They compare what the `selected` signal and
 * currentIndexChanged report with where the check and the light end up. The list does not exist
 * before the first opening, except for a combo that takes over a form's placeholder, which builds
 * it at once.
 */
#include "ComboBox.h"
#include "ComboItemView.h"
#include "WidgetDriver.h"

#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// A window holding one combo with five items, as a page would.
struct ComboWindow
{
    // The window is the combo's parent, so the combo is destroyed along with it.
    QWidget window;
    ComboBox *combo;

    // By default the combo holds rows "Item 0" to "Item 4", at comboPos, 170 by 30 pixels. With
    // rows set to 0 the combo is empty.
    explicit ComboWindow(const QPoint &comboPos = {20, 20}, int rows = 5)
    {
        window.resize(300, 200);
        combo = new ComboBox(&window);
        combo->setGeometry(QRect(comboPos, QSize(170, 30)));
        QStringList items;
        for (int i = 0; i < rows; ++i)
            items << QStringLiteral("Item %1").arg(i);
        combo->setItems(items);
    }
    // Returns false if the window never becomes active; tests that use keys need it active.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // list() is null until the pop-up has been built, so popup() is then null and popupVisible()
    // is false.
    ComboItemView *list() const { return combo->findChild<ComboItemView *>(); }
    QWidget *popup() const { return list() ? list()->window() : nullptr; }
    bool popupVisible() const { return popup() && popup()->isVisible(); }
    // The rows of the open list drawn lit (in the lit row's yellow), read
    // off the screen at each row's right end, away from its check and text.
    QList<int> litRows() const
    {
        QList<int> lit;
        ComboItemView *view = list();
        const QImage shown = view->viewport()->grab().toImage();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QRect place = view->visualRect(view->model()->index(row, 0));
            if (shown.pixelColor(place.right() - 4, place.center().y()) == QColor("#ffda00"))
                lit << row;
        }
        return lit;
    }
    // The combo with the keyboard, in a window in front.
    bool focusCombo()
    {
        if (!show())
            return false;
        // The focus is given with the tab reason, as a user moving through the page by keyboard
        // would give it.
        combo->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([this] { return combo->hasFocus(); });
    }
};

// Gives the row argument of each emission, in the order the signals came.
QList<int> rowsOf(const QSignalSpy &spy)
{
    QList<int> rows;
    for (const QList<QVariant> &call : spy)
        rows << call.at(0).toInt();
    return rows;
}

class TestComboBox : public QObject
{
    Q_OBJECT

private slots:
    // Before the pop-up exists, setting the index must emit no `selected` and build no pop-up.
    void setCurrentIndexBeforeFirstPopupEmitsNothing()
    {
        ComboWindow w;
        QSignalSpy selected(w.combo, &ComboBox::selected);
        w.combo->setCurrentIndex(3);
        QCOMPARE(w.combo->currentIndex(), 3);
        QCOMPARE(w.combo->currentText(), QStringLiteral("Item 3"));
        QCOMPARE(selected.count(), 0);
        QVERIFY(!w.popup());

        // The first opening puts the check on the row that was set.
        QVERIFY(w.show());
        w.combo->showPopup();
        QVERIFY(w.popupVisible());
        QCOMPARE(w.combo->checkedPopupRow(), 3);
        QCOMPARE(selected.count(), 0);
    }

    // Once the pop-up exists, setCurrentIndex(3) emits `selected` with 3. setCurrentIndex(-1)
    // emits nothing and clears the check. Both emit currentIndexChanged exactly once.
    void setCurrentIndexAfterPopupSelectsRow_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<int>("checked");
        QTest::newRow("row 3") << 3 << QList<int>{3} << 3;
        QTest::newRow("no row") << -1 << QList<int>{} << -1;
    }
    void setCurrentIndexAfterPopupSelectsRow()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, emitted);
        QFETCH(int, checked);
        ComboWindow w;
        QVERIFY(w.show());
        w.combo->showPopup();
        QCOMPARE(w.combo->checkedPopupRow(), 0);
        QSignalSpy selected(w.combo, &ComboBox::selected);
        QSignalSpy changed(w.combo, qOverload<int>(&QComboBox::currentIndexChanged));

        w.combo->setCurrentIndex(index);
        QList<int> rows;
        for (const QList<QVariant> &call : selected)
            rows << call.at(0).toInt();
        QCOMPARE(rows, emitted);
        QCOMPARE(w.combo->currentIndex(), index);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.combo->checkedPopupRow(), checked);
        // Setting the index also closes a list that is open.
        QVERIFY(!w.popupVisible());
    }

    void clickOnPopupRowChoosesIt()
    {
        ComboWindow w;
        // The list's texts are replaced by longer ones while the combo keeps its own items; a
        // click on a list row maps to the combo item with the same index.
        w.combo->setPopupItems({"Long zero", "Long one", "Long two", "Long three", "Long four"});
        w.combo->addSelectedItemStyle();
        QVERIFY(w.show());
        QTest::mouseClick(w.combo, Qt::LeftButton);
        QVERIFY(w.popupVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w.popup()));
        QVERIFY(!WidgetDriver::grabToPng(w.popup(), "combo-popup").isEmpty());

        QSignalSpy selected(w.combo, &ComboBox::selected);
        ComboItemView *list = w.list();
        // visualRect is in viewport coordinates, which is why the click is sent to the viewport
        // and not to the list.
        const QRect row2 = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2.center());

        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        QCOMPARE(w.combo->currentIndex(), 2);
        // The combo shows its own short text, the list its long one.
        QCOMPARE(w.combo->currentText(), QStringLiteral("Item 2"));
        QCOMPARE(w.combo->checkedPopupRow(), 2);
        QVERIFY(!w.popupVisible());
        // The list starts from its first row at the next opening.
        QCOMPARE(list->currentIndex().row(), 0);
    }

    // Row 3 is chosen, then the list is made 60 pixels taller so that there is empty space under
    // row 4. A click 10 pixels below the last row's bottom hits no index and must leave the choice
    // as it was.
    void clickBelowTheRowsChoosesNothing()
    {
        ComboWindow w;
        QVERIFY(w.show());
        w.combo->setCurrentIndex(3);
        w.combo->showPopup();
        ComboItemView *list = w.list();
        const int lastRowBottom = list->visualRect(list->model()->index(4, 0)).bottom();
        list->setFixedHeight(list->height() + 60);
        // The resize reaches the viewport only after layout, hence the wait.
        QTRY_VERIFY(list->viewport()->height() > lastRowBottom + 20);
        QSignalSpy selected(w.combo, &ComboBox::selected);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, lastRowBottom + 10));
        QCOMPARE(selected.count(), 0);
        QCOMPARE(w.combo->currentIndex(), 3);
    }

    void emptyPopupDoesNotOpen()
    {
        // With no rows, neither a click nor a direct showPopup may open the list.
        ComboWindow w({20, 20}, 0);
        QVERIFY(w.show());
        QTest::mouseClick(w.combo, Qt::LeftButton);
        w.combo->showPopup();
        QVERIFY(!w.popupVisible());
    }

    // rowsHeight is the list's height for five rows, 22 pixels each plus 10. The list opens below
    // the combo when there is room, and upwards otherwise. It keeps 5 pixels from the screen
    // edges. For example, near the right edge the list is moved so that x = width - 270 - 5. A
    // long list from y=100 runs down to 5 pixels above the screen's bottom. From y=400 it takes
    // y=5 with a height of 400.
    void popupStaysOnScreen_data()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int rowsHeight = 5 * 22 + 10;
        QTest::addColumn<QPoint>("comboAt");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("room below") << QPoint(100, 100) << 5 << QRect(100, 100, 270, rowsHeight);
        // The list opens upwards and ends at the combo's lower edge.
        QTest::newRow("near the bottom, room above")
            << QPoint(100, screen.height() - 40) << 5
            << QRect(100, screen.height() - 40 + 30 - rowsHeight, 270, rowsHeight);
        QTest::newRow("near the right edge")
            << QPoint(screen.width() - 200, 100) << 5 << QRect(screen.width() - 270 - 5, 100, 270, rowsHeight);
        QTest::newRow("long list from the upper half")
            << QPoint(100, 100) << 40 << QRect(100, 100, 270, screen.height() - 100 - 5);
        QTest::newRow("long list from the lower half") << QPoint(100, 400) << 40 << QRect(100, 5, 270, 400);
    }
    void popupStaysOnScreen()
    {
        QFETCH(QPoint, comboAt);
        QFETCH(int, rows);
        QFETCH(QRect, expected);
        // The combo sits at the window's corner, so moving the window alone places the combo.
        ComboWindow w({0, 0}, rows);
        w.combo->setPopupWidth(270);
        QVERIFY(w.show());
        // Place the window so the combo's top-left lies at comboAt.
        w.window.move(w.window.pos() + comboAt - w.combo->mapToGlobal(QPoint(0, 0)));
        QTRY_COMPARE(w.combo->mapToGlobal(QPoint(0, 0)), comboAt);

        w.combo->showPopup();
        QVERIFY(w.popupVisible());
        QCOMPARE(w.popup()->geometry(), expected);
    }

    // Keys in the open list: it opens on the chosen row, lit, the arrows
    // move the light, Return takes the lit row, Escape closes without a
    // choice. The next opening lights the row chosen.
    void keysInTheOpenList_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("chosen"); // -1: nothing chosen
        QTest::newRow("Return") << "Return" << 4;
        QTest::newRow("arrows and Enter") << "Up Up Down Up Enter" << 2;
        QTest::newRow("down past the last row") << "Down Down Return" << 4;
        QTest::newRow("Escape") << "Esc" << -1;
        QTest::newRow("arrows and Escape") << "Up Esc" << -1;
    }

    void keysInTheOpenList()
    {
        QFETCH(QString, keys);
        QFETCH(int, chosen);
        ComboWindow w;
        QVERIFY(w.show());
        w.combo->setCurrentIndex(4);
        w.combo->showPopup();
        QTRY_VERIFY(w.list()->hasFocus());
        QSignalSpy selected(w.combo, &ComboBox::selected);
        for (const QString &key : keys.split(' '))
            QVERIFY(WidgetDriver::pressKey(key, w.list()));
        QVERIFY(!w.popupVisible());
        QCOMPARE(rowsOf(selected), chosen < 0 ? QList<int>{} : QList<int>{chosen});
        const int now = chosen < 0 ? 4 : chosen;
        QCOMPARE(w.combo->currentIndex(), now);
        QCOMPARE(w.combo->checkedPopupRow(), now);
        // After a reopening, exactly the row now chosen must be lit, whether the list was closed
        // with a choice or with Escape.
        w.combo->showPopup();
        QTRY_VERIFY(w.list()->hasFocus());
        QCOMPARE(w.litRows(), QList<int>{now});
    }

    // Return opens a closed combo as Space does, on the chosen row lit
    // (the first when none is chosen), and only that row.
    void keysOpenTheListOnTheChosenRow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("start"); // -1: nothing chosen
        QTest::addColumn<int>("lit");
        QTest::newRow("Return") << "Return" << 3 << 3;
        QTest::newRow("Enter") << "Enter" << 1 << 1;
        QTest::newRow("Space") << "Space" << 3 << 3;
        QTest::newRow("Alt+Down") << "Alt+Down" << 2 << 2;
        QTest::newRow("Return, nothing chosen") << "Return" << -1 << 0;
    }
    void keysOpenTheListOnTheChosenRow()
    {
        QFETCH(QString, key);
        QFETCH(int, start);
        QFETCH(int, lit);
        ComboWindow w;
        w.combo->setCurrentIndex(start);
        QVERIFY(w.focusCombo());
        QSignalSpy selected(w.combo, &ComboBox::selected);
        QVERIFY(WidgetDriver::pressKey(key, w.combo));
        QVERIFY(w.popupVisible());
        QTRY_VERIFY(w.list()->hasFocus());
        QCOMPARE(w.list()->currentIndex().row(), lit);
        QCOMPARE(w.litRows(), QList<int>{lit});
        // The grab is named after the data tag, with its blanks replaced by hyphens.
        QVERIFY(!WidgetDriver::grabToPng(w.popup(),
                                         "combo-opened-by-keys-" + QString(QTest::currentDataTag()).replace(' ', '-'))
                     .isEmpty());
        QCOMPARE(selected.count(), 0);
        QCOMPARE(w.combo->currentIndex(), start);
    }

    // The pointer takes the light as it moves, so one row is lit; where it
    // rests as the list opens takes nothing.
    void thePointerMovesTheLight()
    {
        ComboWindow w;
        w.combo->setCurrentIndex(3);
        QVERIFY(w.focusCombo());
        QVERIFY(WidgetDriver::pressKey("Return", w.combo));
        QTRY_VERIFY(w.list()->hasFocus());
        ComboItemView *list = w.list();
        QWindow *window = w.popup()->windowHandle();
        // The point is mapped from the viewport into the pop-up's QWindow, because mouseMove on a
        // QWindow takes that window's coordinates.
        const QPoint row1 =
            window->mapFromGlobal(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center()));
        QTest::mouseMove(window, row1);
        QCOMPARE(w.litRows(), QList<int>{3});
        QTest::mouseMove(window, row1 + QPoint(0, 2));
        QTRY_COMPARE(w.litRows(), QList<int>{1});
        QVERIFY(WidgetDriver::pressKey("Down", list));
        QCOMPARE(w.litRows(), QList<int>{2});
        QSignalSpy selected(w.combo, &ComboBox::selected);
        QVERIFY(WidgetDriver::pressKey("Return", list));
        QCOMPARE(rowsOf(selected), QList<int>{2});
    }

    // A closed combo moved by keys chooses what it then shows, as a click
    // in its list does, whether its list was opened before or not.
    void keysOnTheClosedComboChoose_data()
    {
        QTest::addColumn<int>("start"); // -1: nothing chosen
        QTest::addColumn<bool>("openedBefore");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("chosen"); // -1: the choice stays
        QTest::newRow("Down") << 2 << false << "Down" << 3;
        QTest::newRow("Down, opened before") << 2 << true << "Down" << 3;
        QTest::newRow("Up") << 2 << false << "Up" << 1;
        QTest::newRow("Page Down") << 1 << true << "PgDown" << 2;
        QTest::newRow("Page Up") << 1 << false << "PgUp" << 0;
        QTest::newRow("Home") << 3 << true << "Home" << 0;
        QTest::newRow("End") << 1 << false << "End" << 4;
        QTest::newRow("Down on the last row") << 4 << false << "Down" << -1;
        QTest::newRow("Up on the first row") << 0 << true << "Up" << -1;
        QTest::newRow("Down, nothing chosen") << -1 << false << "Down" << 0;
        QTest::newRow("Up, nothing chosen") << -1 << true << "Up" << 0;
        QTest::newRow("a letter: the next row it begins") << 0 << false << "a" << 2;
        QTest::newRow("a letter round to the top") << 4 << true << "a" << 0;
        QTest::newRow("a capital letter") << 0 << false << "C" << 3;
        QTest::newRow("a letter no row begins") << 1 << false << "z" << -1;
    }
    void keysOnTheClosedComboChoose()
    {
        QFETCH(int, start);
        QFETCH(bool, openedBefore);
        QFETCH(QString, key);
        QFETCH(int, chosen);
        ComboWindow w;
        const QStringList items{"Apple", "Banana", "Avocado", "Cherry", "Apricot"};
        w.combo->setItems(items);
        w.combo->setCurrentIndex(start);
        QVERIFY(w.focusCombo());
        // Opening and closing the list with Escape first builds the pop-up. The wait lets focus
        // come back to the combo before the key is pressed.
        if (openedBefore) {
            w.combo->showPopup();
            QTRY_VERIFY(w.list()->hasFocus());
            QVERIFY(WidgetDriver::pressKey("Esc", w.list()));
            QTRY_VERIFY(w.combo->hasFocus());
        }
        QSignalSpy selected(w.combo, &ComboBox::selected);
        QSignalSpy changed(w.combo, qOverload<int>(&QComboBox::currentIndexChanged));
        QVERIFY(WidgetDriver::pressKey(key, w.combo));

        const int now = chosen < 0 ? start : chosen;
        QVERIFY(!w.popupVisible());
        QCOMPARE(rowsOf(selected), chosen < 0 ? QList<int>{} : QList<int>{chosen});
        // When the choice stays, neither signal may fire, not even currentIndexChanged.
        QCOMPARE(changed.count(), chosen < 0 ? 0 : 1);
        QCOMPARE(w.combo->currentIndex(), now);
        QCOMPARE(w.combo->currentText(), now < 0 ? QString() : items.at(now));
        // The list agrees: its check and its light on the row shown.
        w.combo->showPopup();
        QTRY_VERIFY(w.list()->hasFocus());
        QCOMPARE(w.combo->checkedPopupRow(), now);
        // With nothing chosen the check stays at -1, yet the light falls on row 0.
        QCOMPARE(w.litRows(), QList<int>{qMax(now, 0)});
    }

    // The list must close when another window becomes active.
    void popupHidesOnFocusLoss()
    {
        ComboWindow w;
        QVERIFY(w.show());
        w.combo->showPopup();
        QTRY_VERIFY(w.list()->hasFocus());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!w.popupVisible());
    }

    // One wheel notch over a combo built from a form's placeholder steps from item 0 to item 1. A
    // combo built from a parent alone ignores the wheel.
    void wheelChangesOnlyFormCombos_data()
    {
        QTest::addColumn<bool>("fromForm");
        QTest::addColumn<int>("index");
        QTest::newRow("parent only") << false << 0;
        QTest::newRow("taken over from a form") << true << 1;
    }
    void wheelChangesOnlyFormCombos()
    {
        QFETCH(bool, fromForm);
        QFETCH(int, index);
        QWidget window;
        QComboBox placeholder(&window);
        placeholder.addItems({"a", "b", "c"});
        std::unique_ptr<ComboBox> combo;
        if (fromForm) {
            combo = std::make_unique<ComboBox>(&placeholder, &window);
        } else {
            combo = std::make_unique<ComboBox>(&window);
            combo->setItems({"a", "b", "c"});
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint at = combo->rect().center();
        // A delta of -120 is one notch downwards. The event is sent straight to the combo, so
        // neither hover nor focus plays a part.
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo.get(), &wheel);
        QCOMPARE(combo->currentIndex(), index);
    }

    // Taking over a placeholder copies its style sheet and items and fixes the combo to the
    // placeholder's size, with the minimum and maximum both 170 by 30. The current index becomes 0
    // even though the placeholder was on 2.
    void formComboTakesOverPlaceholder()
    {
        QWidget page;
        QComboBox placeholder(&page);
        placeholder.setStyleSheet("QComboBox { color: red; }");
        placeholder.resize(170, 30);
        placeholder.addItems({"Tap", "Press", "Release"});
        placeholder.setCurrentIndex(2);

        ComboBox combo(&placeholder, &page);
        QCOMPARE(combo.styleSheet(), placeholder.styleSheet());
        QCOMPARE(combo.minimumSize(), QSize(170, 30));
        QCOMPARE(combo.maximumSize(), QSize(170, 30));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(2), QStringLiteral("Release"));
        QCOMPARE(combo.currentIndex(), 0);
        // The pop-up is built at once, with the check on the first row.
        QVERIFY(combo.findChild<ComboItemView *>());
        QCOMPARE(combo.checkedPopupRow(), 0);
    }

    void setItemsRefillsBothLists()
    {
        ComboWindow w;
        QVERIFY(w.show());
        w.combo->showPopup();
        w.combo->setCurrentIndex(4);
        QSignalSpy selected(w.combo, &ComboBox::selected);

        // Refilling resets the choice to row 0 and the check with it. Because the pop-up already
        // exists, `selected` is emitted once.
        w.combo->setItems({"One", "Two"});
        QCOMPARE(w.combo->count(), 2);
        QCOMPARE(w.list()->model()->rowCount(), 2);
        QCOMPARE(w.combo->currentIndex(), 0);
        QCOMPARE(w.combo->checkedPopupRow(), 0);
        QCOMPARE(selected.count(), 1);

        // setPopupItems changes only the list: the combo keeps 2 items while the list now has 3
        // rows.
        w.combo->setPopupItems({"First of two", "Second of two", "Third"});
        QCOMPARE(w.combo->count(), 2);
        QCOMPARE(w.list()->model()->index(2, 0).data().toString(), QStringLiteral("Third"));
        QCOMPARE(w.combo->checkedPopupRow(), 0);
    }

    // updatePopupChecks moves only the check, and -1 clears it. The choice, the signal and the
    // open list stay as they were.
    void updatePopupChecksMovesOnlyTheCheck()
    {
        ComboWindow w;
        QVERIFY(w.show());
        w.combo->showPopup();
        QSignalSpy selected(w.combo, &ComboBox::selected);
        w.combo->updatePopupChecks(2);
        QCOMPARE(w.combo->checkedPopupRow(), 2);
        QCOMPARE(w.combo->currentIndex(), 0);
        QVERIFY(w.popupVisible());
        w.combo->updatePopupChecks(-1);
        QCOMPARE(w.combo->checkedPopupRow(), -1);
        QCOMPARE(selected.count(), 0);
    }
};

// A full QApplication is needed because the tests show widgets and grab their pixels.
QTEST_MAIN(TestComboBox)
#include "tst_combobox.moc"

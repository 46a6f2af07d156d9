// Tab stops in reading order: what the layouts place, a column at a time,
// whatever order the widgets were made in; a scroll area's contents in its
// place; and the focus moved round by Tab and Shift+Tab, scrolled into view.
#include "ReadingOrder.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QPushButton *button(const QString &name, QWidget *parent = nullptr)
{
    auto *made = new QPushButton(name, parent);
    made->setObjectName(name);
    return made;
}

QStringList names(const QList<QWidget *> &widgets)
{
    QStringList found;
    for (const QWidget *widget : widgets)
        found << widget->objectName();
    return found;
}

using Build = std::function<void(QWidget *window)>;

// What the toolkit writes to the log while a test's guard is alive.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged << message;
}

} // namespace

Q_DECLARE_METATYPE(Build)

class TestReadingOrder : public QObject
{
    Q_OBJECT

private slots:
    void stopsFollowTheLayouts_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QStringList>("stops");
        // Made right column first, as a window built in parts does.
        QTest::newRow("two columns") << Build([](QWidget *window) {
            QPushButton *c = button("c"), *d = button("d"), *a = button("a"), *b = button("b");
            auto *columns = new QHBoxLayout(window);
            auto *left = new QVBoxLayout;
            auto *right = new QVBoxLayout;
            columns->addLayout(left);
            columns->addLayout(right);
            right->addWidget(c);
            right->addWidget(d);
            left->addWidget(a);
            left->addWidget(b);
        }) << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a grid filled out of order") << Build([](QWidget *window) {
            auto *grid = new QGridLayout(window);
            grid->addWidget(button("d"), 1, 1);
            grid->addWidget(button("a"), 0, 0);
            grid->addWidget(button("c"), 1, 0);
            grid->addWidget(button("b"), 0, 1);
        }) << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a box laid out right to left") << Build([](QWidget *window) {
            auto *row = new QBoxLayout(QBoxLayout::RightToLeft, window);
            row->addWidget(button("b"));
            row->addWidget(button("a"));
        }) << QStringList{"a", "b"};
        // The area itself no stop, hidden and disabled buttons none either.
        QTest::newRow("scroll area, hidden and disabled") << Build([](QWidget *window) {
            auto *column = new QVBoxLayout(window);
            auto *area = new QScrollArea;
            area->setFocusPolicy(Qt::NoFocus);
            auto *contents = new QWidget;
            auto *inside = new QVBoxLayout(contents);
            inside->addWidget(button("b"));
            inside->addWidget(button("c"));
            area->setWidget(contents);
            QPushButton *hidden = button("hidden");
            QPushButton *disabled = button("disabled");
            disabled->setEnabled(false);
            column->addWidget(button("a"));
            column->addWidget(area);
            column->addWidget(hidden);
            column->addWidget(disabled);
            column->addWidget(button("d"));
            hidden->hide();
        }) << QStringList{"a", "b", "c", "d"};
        // What no layout places goes by where it stands.
        QTest::newRow("placed by hand") << Build([](QWidget *window) {
            button("c", window)->setGeometry(10, 60, 40, 20);
            button("b", window)->setGeometry(60, 10, 40, 20);
            button("a", window)->setGeometry(10, 10, 40, 20);
        }) << QStringList{"a", "b", "c"};
    }

    void stopsFollowTheLayouts()
    {
        QFETCH(Build, build);
        QFETCH(QStringList, stops);
        QWidget window;
        build(&window);
        window.show();
        QCOMPARE(names(ReadingOrder::stops(&window)), stops);
    }

    // Tab from the last stop comes round to the first and Shift+Tab back; a
    // stop in a scroll area is scrolled into view.
    void focusGoesRoundAndIntoView()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        area->setFocusPolicy(Qt::NoFocus);
        area->setFixedHeight(60);
        auto *contents = new QWidget;
        auto *inside = new QVBoxLayout(contents);
        for (const char *name : {"b", "c", "d", "e", "f"})
            inside->addWidget(button(name));
        area->setWidget(contents);
        area->setWidgetResizable(true);
        QPushButton *first = button("a");
        column->addWidget(first);
        column->addWidget(area);
        window.show();
        first->setFocus();
        QVERIFY(ReadingOrder::moveFocus(&window, false));
        QWidget *last = window.focusWidget();
        QCOMPARE(last->objectName(), QString("f"));
        QVERIFY(area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));
        QVERIFY(ReadingOrder::moveFocus(&window, true));
        QCOMPARE(window.focusWidget(), first);
    }

    // A main window's own layout lists nothing and complains when asked;
    // its central widget and bars are walked by where they stand, and a Tab
    // through it writes nothing to the log.
    void mainWindowIsWalkedWithoutAWord()
    {
        QMainWindow window;
        auto *central = new QWidget;
        auto *row = new QHBoxLayout(central);
        row->addWidget(button("b"));
        row->addWidget(button("a"));
        row->setDirection(QBoxLayout::RightToLeft);
        window.setCentralWidget(central);
        window.show();
        logged.clear();
        const QtMessageHandler before = qInstallMessageHandler(keepMessage);
        const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
        QCOMPARE(names(ReadingOrder::stops(&window)), (QStringList{"a", "b"}));
        window.findChild<QWidget *>("a")->setFocus();
        QVERIFY(ReadingOrder::moveFocus(&window, true));
        QCOMPARE(window.focusWidget()->objectName(), QString("b"));
        QCOMPARE(logged, QStringList());
    }
};

QTEST_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"

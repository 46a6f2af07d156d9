// Windows kept within the screen on the offscreen platform (its screen is
// 800x600): the form's size where it fits, capped where it does not, with a
// scroll area taking up the difference and the buttons below it in view.
#include "FittingScrollArea.h"
#include "SettingsFile.h"
#include "WindowFit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>
#include <QtTest>

#include <climits>

namespace {

// A dialog with rows of that height in a fitting scroll area and a button
// below them.
struct RowsDialog
{
    explicit RowsDialog(int rowsHeight)
    {
        auto *rows = new QWidget;
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        auto *row = new QLabel(QStringLiteral("rows"));
        row->setFixedSize(300, rowsHeight);
        rowsLayout->addWidget(row);
        area = new FittingScrollArea(rows, &dialog);
        button = new QPushButton(QStringLiteral("Apply"), &dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(area);
        layout->addWidget(button);
        dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint);
        WindowFit::keepOnScreen(&dialog);
    }
    QDialog dialog;
    FittingScrollArea *area = nullptr;
    QPushButton *button = nullptr;
};

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void initTestCase() { QCOMPARE(available().size(), QSize(800, 600)); }

    // A window of the form's size and least size: kept where it fits,
    // capped (size and least size) to the room where it does not.
    void windowIsCappedToTheScreen_data()
    {
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<bool>("fits");
        QTest::newRow("fits") << QSize(500, 300) << true;
        QTest::newRow("too wide and tall") << QSize(1366, 768) << false;
        QTest::newRow("too tall") << QSize(400, 802) << false;
    }
    void windowIsCappedToTheScreen()
    {
        QFETCH(QSize, preferred);
        QFETCH(bool, fits);
        QWidget window;
        window.setMinimumSize(preferred);
        window.resize(preferred);
        QWidget bar(&window);
        bar.setMinimumWidth(preferred.width());
        WindowFit::keepOnScreen(&window, preferred, preferred, {&bar});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The platform's frame is left room for.
        const QRect frame = window.frameGeometry();
        const QSize room = available().size() - (frame.size() - window.size());
        QCOMPARE(window.size(), preferred.boundedTo(room));
        QCOMPARE(window.minimumSize(), preferred.boundedTo(room));
        QCOMPARE(bar.minimumWidth(), qMin(preferred.width(), room.width()));
        QCOMPARE(window.size() == preferred, fits);
        QVERIFY(available().contains(window.frameGeometry()));
    }

    // Rows that fit stand as they would without the area; rows that do not
    // scroll, and the button below them stays on the screen.
    void rowsScrollWhereTheScreenIsTooSmall_data()
    {
        QTest::addColumn<int>("rowsHeight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << 300 << false;
        QTest::newRow("taller than the screen") << 900 << true;
    }
    void rowsScrollWhereTheScreenIsTooSmall()
    {
        QFETCH(int, rowsHeight);
        QFETCH(bool, scrolls);
        RowsDialog fixture(rowsHeight);
        QCOMPARE(fixture.area->sizeHint(), fixture.area->widget()->sizeHint());
        fixture.dialog.move(100, 200);
        fixture.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.dialog));
        QVERIFY(available().contains(fixture.dialog.frameGeometry()));
        QCOMPARE(fixture.area->verticalScrollBar()->maximum() > 0, scrolls);
        if (!scrolls)
            QCOMPARE(fixture.area->viewport()->height(), rowsHeight);
        const QRect button(fixture.button->mapToGlobal(QPoint()), fixture.button->size());
        QVERIFY(available().contains(button));
    }

    // A pop-up asked for beside a button near the screen's edge opens
    // inside the screen.
    void popupIsPlacedInside_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("inside") << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("past the bottom") << QPoint(100, 500) << QPoint(100, 600 - 268);
        QTest::newRow("past the right and top") << QPoint(700, -10) << QPoint(800 - 240, 0);
    }
    void popupIsPlacedInside()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QPoint, placed);
        QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        popup.resize(240, 268);
        QCOMPARE(WindowFit::placeInside(&popup, wanted), placed);
    }

    // A main window opens where it was left while that is on a screen
    // (moved inside it), else centred on the screen it opens on.
    void windowOpensWhereItWasLeft_data()
    {
        QTest::addColumn<QVariant>("saved"); // invalid: none
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("placed");
        const QSize frame(600, 400);
        QTest::newRow("never moved") << QVariant() << frame << QPoint(660, 340);
        QTest::newRow("left on the first screen") << QVariant(QPoint(40, 30)) << frame << QPoint(40, 30);
        QTest::newRow("left on the second screen") << QVariant(QPoint(2000, 100)) << frame << QPoint(2000, 100);
        QTest::newRow("partly past the right edge") << QVariant(QPoint(1600, 900)) << frame << QPoint(1320, 680);
        QTest::newRow("title bar above the screen") << QVariant(QPoint(100, -200)) << frame << QPoint(660, 340);
        QTest::newRow("on a screen no longer there") << QVariant(QPoint(4000, 100)) << frame << QPoint(660, 340);
        QTest::newRow("larger than the screen") << QVariant() << QSize(2500, 1200) << QPoint(0, 0);
        // Numbers of an edited or damaged settings file.
        QTest::newRow("far past the right and bottom") << QVariant(QPoint(INT_MAX, INT_MAX)) << frame << QPoint(660, 340);
        QTest::newRow("far past the left and top") << QVariant(QPoint(INT_MIN, INT_MIN)) << frame << QPoint(660, 340);
        QTest::newRow("far left, on the screen's top") << QVariant(QPoint(INT_MIN, 0)) << frame << QPoint(660, 340);
    }
    void windowOpensWhereItWasLeft()
    {
        QFETCH(QVariant, saved);
        QFETCH(QSize, frame);
        QFETCH(QPoint, placed);
        // Two screens side by side; the window opens on the first.
        const QList<QRect> areas{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        const std::optional<QPoint> corner = saved.isValid() ? std::optional<QPoint>(saved.toPoint()) : std::nullopt;
        QCOMPARE(WindowFit::openingPlace(corner, frame, areas, areas.first()), placed);
    }

    // The place a window was left at is written when it is hidden and taken
    // when it next opens; a value that is not a place is none.
    void placeIsKeptFromOneOpeningToTheNext()
    {
        QSettings settings(SettingsFile::path(), QSettings::IniFormat);
        settings.setValue("TestWindowPosition", QStringLiteral("left"));
        settings.sync();
        const QSize size(300, 200);
        QPoint left;
        {
            QWidget window;
            window.resize(size);
            WindowFit::keepOnScreen(&window, size);
            WindowFit::rememberPlace(&window, "TestWindowPosition");
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect frame = window.frameGeometry();
            QCOMPARE(frame.center(), available().center());
            left = QPoint(30, 40);
            window.move(left);
            QTRY_COMPARE(window.frameGeometry().topLeft(), left);
            window.hide();
        }
        settings.sync();
        QVERIFY(settings.value("TestWindowPosition").userType() == QMetaType::QPoint);
        QWidget again;
        again.resize(size);
        WindowFit::keepOnScreen(&again, size);
        WindowFit::rememberPlace(&again, "TestWindowPosition");
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.frameGeometry().topLeft(), left);
    }

    // A place no screen holds, at the ends of the numbers the file can hold,
    // opens the window centred.
    void placeFarOffOpensCentred_data()
    {
        QTest::addColumn<QPoint>("saved");
        QTest::newRow("largest") << QPoint(INT_MAX, INT_MAX);
        QTest::newRow("smallest") << QPoint(INT_MIN, INT_MIN);
    }
    void placeFarOffOpensCentred()
    {
        QFETCH(QPoint, saved);
        QSettings(SettingsFile::path(), QSettings::IniFormat).setValue("FarWindowPosition", saved);
        QWidget window;
        window.resize(300, 200);
        WindowFit::keepOnScreen(&window, window.size());
        WindowFit::rememberPlace(&window, "FarWindowPosition");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry().center(), available().center());
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

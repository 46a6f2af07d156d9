// The windows by keys alone, each built as the program builds it and styled
// with the program's style sheet: every Tab stop shows that it has the focus,
// a frame that holds widgets is no stop of its own, and Tab goes through a
// window in reading order, Shift+Tab back the same way.
#include "DlgIniSettings.h"
#include "ExpertViewTestKit.h"
#include "IntroDialog.h"
#include "ManageProfiles.h"
#include "ProfileFixture.h"
#include "SWUpdate.h"
#include "SettingsFile.h"
#include "SimpleView.h"
#include "StyleProperties.h"
#include "TimeBounds.h"

#include <QApplication>
#include <QScrollArea>
#include <QtTest>

#include <memory>

namespace {

// A widget's object name, or its class's where it has none.
QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Whether widget is the one a row names: "name", or "Owner/name" for a name
// that several parts use, Owner being the name of a widget it lies in.
bool isNamed(const QWidget *widget, const QString &path)
{
    const QString owner = path.section(QLatin1Char('/'), 0, -2);
    if (nameOf(widget) != path.section(QLatin1Char('/'), -1))
        return false;
    for (const QWidget *above = widget->parentWidget(); above && !owner.isEmpty(); above = above->parentWidget()) {
        if (nameOf(above) == owner)
            return true;
    }
    return owner.isEmpty();
}

QWidget *shownWidget(const QWidget *window, const QString &path)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isVisible() && isNamed(widget, path))
            return widget;
    }
    return nullptr;
}

QString describe(const QWidget *widget)
{
    QStringList chain;
    for (; widget && !widget->isWindow(); widget = widget->parentWidget())
        chain << nameOf(widget);
    return chain.isEmpty() ? QStringLiteral("nothing") : chain.join(QLatin1String(" < "));
}

// Whether the widget with the focus looks so: what its parent draws of it and
// round it (a frame's border is the parent's) changes when the focus leaves.
// The change must be a mark, not a text cursor's line: the pixels that change
// span at least 8 by 8, and are at least half as many as that box's width and
// height, as a dotted frame's are. The widget has no focus afterwards.
bool looksFocused(QWidget *stop, QString *seen)
{
    QWidget *canvas = stop->parentWidget();
    const QRect area = stop->geometry().adjusted(-3, -3, 3, 3) & canvas->rect();
    QCoreApplication::processEvents();
    const QImage focused = canvas->grab(area).toImage();
    stop->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = canvas->grab(area).toImage();
    QRect changed;
    int count = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != plain.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    *seen = QStringLiteral("%1 pixels change, within %2 x %3").arg(count).arg(changed.width()).arg(changed.height());
    return changed.width() >= 8 && changed.height() >= 8 && 2 * count >= changed.width() + changed.height();
}

// What the application does when a mouse connects: every widget takes the
// key of the model's look.
void takeModelLook(QWidget *window, const char *model)
{
    QWidgetList widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : qAsConst(widgets)) {
        widget->setProperty(StyleProperties::modelKey, QString::fromLatin1(model));
        StyleProperties::restyle(widget);
    }
}

QRect placeInWindow(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Whether b comes after a in reading order: on a later line, or further
// right (on the same line, or in a column to the right).
bool readsAfter(const QRect &a, const QRect &b)
{
    return b.top() > a.bottom() || b.left() > a.right();
}

QWidget *pressTab(bool forward = true)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused)
        QTest::keyClick(focused, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    return QApplication::focusWidget();
}

} // namespace

class TestFocus : public QObject, private ExpertViewRig
{
    Q_OBJECT

    std::unique_ptr<QWidget> dialog; // a window other than the expert view

    // Builds and shows the named window in front; null (and a failure) when
    // it cannot. The pages of the expert view are reached as a user does,
    // and the focus stays where that left it.
    QWidget *open(const QString &name)
    {
        QWidget *window = nullptr;
        if (name == "settings dialog") {
            dialog = std::make_unique<DlgIniSettings>(nullptr, "v", nullptr);
        } else if (name == "greeting") {
            dialog = std::make_unique<IntroDialog>(true, nullptr, 10, SettingsFile::ChannelPublic);
        } else if (name == "greeting, expert view") {
            dialog = std::make_unique<IntroDialog>(false, nullptr, 10, SettingsFile::ChannelPublic);
        } else if (name.startsWith("update offer")) {
            auto offer = std::make_unique<SWUpdate>();
            offer->updateStyle(name == "update offer", 10);
            dialog = std::move(offer);
        } else if (name == "manage profiles") {
            settings().setValue("HasBeenRunBefore", true);
            dialog = std::make_unique<ManageProfiles>(nullptr, "pelkin");
        } else if (name == "simple view") {
            ProfileFixture::build("0:Work 0.0:Level 1:Game");
            auto simple = std::make_unique<SimpleView>(nullptr, nullptr);
            simple->activateView();
            dialog = std::move(simple);
        } else if (name.startsWith("expert view")) {
            build();
            plugIn();
            showWindow();
            // As large as on a full HD screen: the offscreen one is smaller,
            // and would scroll the pages sideways and cut them short.
            view->resize(1920, 1080);
            window = view.get();
        }
        if (dialog) {
            window = dialog.get();
            window->show();
        }
        if (!window) {
            QTest::qFail(qPrintable("no window " + name), __FILE__, __LINE__);
            return nullptr;
        }
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window, TimeBounds::answerMs)) {
            QTest::qFail("the window did not come in front", __FILE__, __LINE__);
            return nullptr;
        }
        const auto press = [window](const QString &button) { return WidgetDriver::click(window, button); };
        bool reached = true;
        if (name == "expert view, mappings page")
            reached = press("pushButton_mappings");
        else if (name == "expert view, outputs")
            reached = press("pushButton_mappings") && press("pushButton_topRight");
        else if (name == "expert view, global settings")
            reached = press("globalButton");
        if (!reached) {
            QTest::qFail(qPrintable("no way to " + name), __FILE__, __LINE__);
            return nullptr;
        }
        return window;
    }

private slots:
    void initTestCase() { ExpertViewRig::initTestCase(); }
    void init() { ExpertViewRig::init(); }
    void cleanup()
    {
        dialog.reset();
        ExpertViewRig::cleanup();
    }

    // Tab stops, each counted from where the focus starts: the window's own
    // first focus, or a widget given it as a click would.
    void everyStopShowsItsFocus_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("stop");
        const struct
        {
            const char *window, *from;
            int tabs;
            const char *stop;
        } rows[] = {
            {"settings dialog", "", 0, "btn_yes"},
            {"settings dialog", "", 1, "Language"},
            {"settings dialog", "", 2, "EnableHighDpiScaling"},
            {"settings dialog", "", 5, "ReleaseChannel"},
            {"settings dialog", "", 9, "pushButton_setCustom"},
            {"settings dialog", "", 17, "RecheckAppSwitchTimeout"},
            {"settings dialog", "", 20, "IgnoredApps"},
            {"settings dialog", "", 21, "btn_no"},
            {"greeting", "", 0, "pushButton_close"},
            {"greeting", "", 1, "label_url_videos"},
            {"greeting", "", 2, "label_url_whatsNew"},
            {"greeting", "", 3, "checkBox_showAgain"},
            {"greeting, expert view", "", 0, "pushButton_close"},
            {"greeting, expert view", "", 3, "checkBox_showAgain"},
            {"update offer", "", 0, "pushButton_later"},
            {"update offer", "", 1, "pushButton_now"},
            {"update offer", "", 2, "label_url"},
            {"update offer, expert view", "", 0, "pushButton_later"},
            {"update offer, expert view", "", 2, "label_url"},
            {"manage profiles", "", 0, "checkBox_selectAll"},
            {"manage profiles", "", 1, "Desktop"},
            {"manage profiles", "", 2, "pushButton_cancel"},
            {"manage profiles", "", 4, "pushButton_apply"},
            {"simple view", "", 0, "pushButton_info"},
            {"simple view", "", 2, "pushButton_expert"},
            {"simple view", "", 3, "MouseView/QGraphicsView"},
            {"simple view", "", 4, "pushButton_auto"},
            {"simple view", "", 5, "pushButton_image"},
            {"simple view", "", 6, "pushButton_subProfiles"},
            {"simple view", "", 7, "pushButton_create"},
            {"simple view", "", 8, "pushButton_manage"},
            {"expert view", "", 0, "pushButton_mainMenu"},
            {"expert view", "", 1, "globalButton"},
            {"expert view", "", 2, "Desktop"},
            {"expert view", "", 3, "Games"},
            {"expert view", "", 4, "ProfileScroller/pushButton_add"},
            {"expert view", "", 5, "pushButton_settings"},
            {"expert view", "", 6, "pushButton_mappings"},
            {"expert view", "", 8, "pushButton_profileMenu"},
            {"expert view", "", 9, "LinkedApps/pushButton_add"},
            {"expert view", "", 10, "pushButton_add_settings"},
            {"expert view", "", 11, "pushButton_simple_mode"},
            {"expert view", "", 12, "horizontalSlider_connect"},
            {"expert view", "", 13, "comboBox_activeProfile"},
            {"expert view, global settings", "pushButton_profileMenu", 1, "checkBox_setAsDefault"},
            {"expert view, global settings", "pushButton_profileMenu", 3, "lineEdit_dpi_x"},
            {"expert view, global settings", "pushButton_profileMenu", 4, "horizontalSlider_dpi_x"},
            {"expert view, global settings", "pushButton_profileMenu", 9, "comboBox_max_polling_rate"},
            {"expert view, global settings", "pushButton_profileMenu", 13, "categoryCombo"},
            {"expert view, mappings page", "pushButton_profileMenu", 1, "pushButton_menu"},
            {"expert view, mappings page", "pushButton_profileMenu", 2, "pushButton_topRight"},
            {"expert view, mappings page", "pushButton_profileMenu", 4, "pushButton_Record"},
            {"expert view, outputs", "pushButton_profileMenu", 1, "lineEdit_name"},
            {"expert view, outputs", "pushButton_profileMenu", 2, "subTypeCombo"},
            {"expert view, outputs", "pushButton_profileMenu", 9, "checkBox_wait"},
        };
        for (const auto &row : rows)
            QTest::addRow("%s, %d from %s", row.window, row.tabs, *row.from ? row.from : "the start")
                << QString(row.window) << QString(row.from) << row.tabs << QString(row.stop);
    }

    void everyStopShowsItsFocus()
    {
        QFETCH(QString, window);
        QFETCH(QString, from);
        QFETCH(int, tabs);
        QFETCH(QString, stop);
        QWidget *shown = open(window);
        QVERIFY(shown);
        if (!from.isEmpty()) {
            QWidget *start = shownWidget(shown, from);
            QVERIFY2(start, qPrintable(from));
            start->setFocus(Qt::OtherFocusReason);
        }
        for (int press = 0; press < tabs; ++press)
            pressTab();
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused && isNamed(focused, stop), qPrintable("the focus is on " + describe(focused)));
        QString seen;
        QVERIFY2(looksFocused(focused, &seen), qPrintable(stop + " looks the same without the focus: " + seen));
        // And in each model's look, which a mouse connected gives the window.
        for (const char *model : {"pelkin", "v", "tamsel"}) {
            takeModelLook(shown, model);
            focused->setFocus(Qt::TabFocusReason);
            QVERIFY2(looksFocused(focused, &seen),
                     qPrintable(QStringLiteral("%1 in the %2 look: %3").arg(stop, model, seen)));
        }
    }

    // From the first stop round to it again: each stop after the one before
    // in reading order, none of them a frame of other widgets, each once;
    // Shift+Tab goes back along the same stops.
    void tabGoesInReadingOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("first");
        QTest::newRow("manage profiles") << "manage profiles"
                                         << "checkBox_selectAll";
        QTest::newRow("expert view") << "expert view"
                                     << "pushButton_mainMenu";
        QTest::newRow("expert view, global settings") << "expert view, global settings"
                                                      << "pushButton_mainMenu";
        QTest::newRow("expert view, mappings page") << "expert view, mappings page"
                                                    << "pushButton_mainMenu";
        QTest::newRow("expert view, outputs") << "expert view, outputs"
                                              << "pushButton_mainMenu";
    }

    void tabGoesInReadingOrder()
    {
        QFETCH(QString, window);
        QFETCH(QString, first);
        QWidget *shown = open(window);
        QVERIFY(shown);
        QWidget *start = shownWidget(shown, first);
        QVERIFY2(start, qPrintable(first));
        start->setFocus(Qt::OtherFocusReason);
        QList<QWidget *> stops{start};
        QStringList names{nameOf(start)};
        for (QWidget *next = pressTab(); next != start; next = pressTab()) {
            QVERIFY2(next && next->window() == shown, qPrintable("the focus left for " + describe(next)));
            QVERIFY2(!stops.contains(next), qPrintable(names.join(' ') + " and again " + nameOf(next)));
            QVERIFY2(!qobject_cast<QScrollArea *>(next), qPrintable("a frame is a stop: " + describe(next)));
            const QRect before = placeInWindow(stops.last(), shown);
            const QRect here = placeInWindow(next, shown);
            names << nameOf(next);
            QVERIFY2(readsAfter(before, here), qPrintable(QStringLiteral("%1 at (%2, %3) before %4 at (%5, %6): %7")
                                                              .arg(nameOf(stops.last()))
                                                              .arg(before.x())
                                                              .arg(before.y())
                                                              .arg(nameOf(next))
                                                              .arg(here.x())
                                                              .arg(here.y())
                                                              .arg(names.join(' '))));
            stops << next;
        }
        for (int back = stops.size() - 1; back >= 0; --back)
            QCOMPARE(nameOf(pressTab(false)), nameOf(stops.at(back)));
    }
};

QTEST_MAIN(TestFocus)
#include "tst_e2e_focus.moc"

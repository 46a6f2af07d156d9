// Random input, as a person in a hurry would make it, over the whole program:
// clicks, double and right clicks, the wheel, drags and keys, with short
// pauses, sent through the X server (XTest) at the program's visible windows
// (pop-ups and dialogs included) on an X server of the screen's size with
// openbox; the simulated mouse of each model plugged in and out; one start
// after the other, the first start with its greeting among them, in both
// views. The run fails when the process dies (a crash, a sanitizer's
// report), when the event loop stops answering for longer than the hang
// bound, when the resident memory grows past a generous bound, or when the
// program's answer to a plug-in leaves the expert view's connection switch
// drawn on while the mouse did not get the profiles, or the other way round.
//
// The events go where the program's own code is. What is in front is told by
// the program's classes and object names (ProgramFront.h), and each front has
// its own mix: an open list or menu gets its rows clicked and keys (an action
// list mostly letters, its search), a dialog Return, Escape, typing and its
// controls, the windows everything, and now and then a click on a control
// that opens a rarely seen window (rename, profile, link, settings,
// calibration, firmware). The toolkit's file dialog is left at once.
//
// Each event is written to stderr as it is sent; a death writes the seed and
// the last events again. The seed replays the run's choices:
//     R7_RANDOM_SEED=<seed> tst_e2e_random randomInput:<case>
// R7_RANDOM_MINUTES sets how long each case drives (a short time by
// default); R7_RANDOM_WEIGHTS changes the weight of kinds of event, in every
// front, e.g. "letter=0,plug=5,open=20" (names as in kindsFor()).
#include "App.h"
#include "AppHarness.h"
#include "ExpertView.h"
#include "LastWords.h"
#include "MouseFunctions.h"
#include "MouseImage.h"
#include "OpenboxDesktop.h"
#include "ProgramFront.h"
#include "SimulatedMouse.h"
#include "SwitchLook.h"
#include "TestFiles.h"
#include "UrlRecorder.h"
#include "XTestInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

// The one fixed time of the test: longer than this out of the event loop's
// wait, while input is sent, is a hang. A loop that waits (a dialog's, with
// nothing to do) is no hang.
constexpr int kHangBoundMs = 5000;
// Starting and ending the program, when no input is sent, only keeps the run
// from waiting for ever.
constexpr int kStartStopNetMs = 120000;

namespace Key {
constexpr uint32_t BackSpace = 0xff08, Tab = 0xff09, Return = 0xff0d, Escape = 0xff1b, Delete = 0xffff, Home = 0xff50,
                   Left = 0xff51, Up = 0xff52, Right = 0xff53, Down = 0xff54, PageUp = 0xff55, PageDown = 0xff56,
                   End = 0xff57, Insert = 0xff63, Menu = 0xff67, KeypadEnter = 0xff8d, F1 = 0xffbe, ShiftL = 0xffe1,
                   ControlL = 0xffe3, AltL = 0xffe9, Space = 0x20;
}

const char *keyName(uint32_t keysym)
{
    switch (keysym) {
    case Key::BackSpace:
        return "Backspace";
    case Key::Tab:
        return "Tab";
    case Key::Return:
        return "Return";
    case Key::Escape:
        return "Escape";
    case Key::Delete:
        return "Delete";
    case Key::Home:
        return "Home";
    case Key::Left:
        return "Left";
    case Key::Up:
        return "Up";
    case Key::Right:
        return "Right";
    case Key::Down:
        return "Down";
    case Key::PageUp:
        return "PageUp";
    case Key::PageDown:
        return "PageDown";
    case Key::End:
        return "End";
    case Key::Insert:
        return "Insert";
    case Key::Menu:
        return "Menu";
    case Key::KeypadEnter:
        return "KeypadEnter";
    case Key::ShiftL:
        return "Shift";
    case Key::ControlL:
        return "Ctrl";
    case Key::AltL:
        return "Alt";
    case Key::Space:
        return "Space";
    default:
        return nullptr;
    }
}

QByteArray describeKey(uint32_t keysym)
{
    if (const char *name = keyName(keysym))
        return name;
    if (keysym >= Key::F1 && keysym < Key::F1 + 12)
        return "F" + QByteArray::number(int(keysym - Key::F1) + 1);
    if (keysym >= 0x20 && keysym < 0x7f)
        return QByteArray(1, char(keysym));
    return "0x" + QByteArray::number(keysym, 16);
}

quint64 baseSeed()
{
    bool ok = false;
    const quint64 given = qEnvironmentVariable("R7_RANDOM_SEED").toULongLong(&ok);
    if (ok)
        return given;
    std::random_device device;
    return (quint64(device()) << 32) ^ device();
}

QByteArray describe(const QObject *object)
{
    if (!object)
        return "nothing";
    QByteArray text = object->metaObject()->className();
    if (!object->objectName().isEmpty())
        text += '#' + object->objectName().toUtf8();
    return text;
}

QByteArray describe(QWidget *widget)
{
    QByteArray text = describe(static_cast<QObject *>(widget));
    if (widget && widget->window() != widget)
        text += " in " + describe(static_cast<QObject *>(widget->window()));
    return text;
}

// Kinds of event and their weights: how often each is chosen.
struct Kind
{
    const char *name;
    int weight;
};

// What each front gets: "row" clicks a row of the open list or menu, "arrow"
// moves in it, "away" clicks another window, "open" a control that opens a
// rarely seen window; the rest as their names say.
QVector<Kind> kindsFor(ProgramFront::Kind front)
{
    using Front = ProgramFront::Kind;
    switch (front) {
    case Front::Windows:
        return {{"click", 30}, {"double", 5}, {"right", 5}, {"wheel", 8}, {"drag", 6},   {"hover", 3},
                {"letter", 8}, {"word", 3},   {"digit", 4}, {"edit", 8},  {"escape", 3}, {"enter", 4},
                {"tab", 3},    {"ctrl", 3},   {"fkey", 1},  {"plug", 1},  {"open", 20}};
    case Front::ActionList:
        return {{"letter", 30}, {"word", 6},    {"digit", 3}, {"edit", 10}, {"arrow", 10},
                {"enter", 8},   {"escape", 10}, {"row", 20},  {"wheel", 3}, {"away", 3}};
    case Front::ChoiceList:
    case Front::MenuList:
        return {{"row", 30},   {"arrow", 12}, {"enter", 10}, {"escape", 14},
                {"letter", 3}, {"wheel", 3},  {"click", 4},  {"away", 3}};
    case Front::Menu:
    case Front::Panel:
        return {{"row", 30}, {"arrow", 6}, {"enter", 5}, {"escape", 8}, {"click", 6}, {"away", 3}};
    case Front::ToolkitMenu:
        return {{"escape", 10}, {"row", 3}, {"away", 2}};
    case Front::Dialog:
        return {{"click", 25}, {"double", 3}, {"right", 2}, {"wheel", 4}, {"drag", 2},
                {"letter", 8}, {"word", 8},   {"digit", 3}, {"edit", 6},  {"escape", 10},
                {"enter", 14}, {"tab", 4},    {"ctrl", 2},  {"open", 6},  {"away", 1}};
    case Front::FileDialog:
        return {{"escape", 20}, {"click", 2}};
    }
    return {};
}

// The weights R7_RANDOM_WEIGHTS sets, by kind.
QHash<QByteArray, int> weightsFromEnvironment()
{
    QHash<QByteArray, int> weights;
    for (const QString &pair : qEnvironmentVariable("R7_RANDOM_WEIGHTS").split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        if (parts.size() == 2)
            weights.insert(parts.at(0).trimmed().toUtf8(), qMax(0, parts.at(1).toInt()));
    }
    return weights;
}

// Where an event goes: a rectangle of the screen and what is there.
struct Spot
{
    QRect rect;
    QByteArray what;
    QPointer<QWidget> widget = nullptr;
};

// Drives the program with random input from a timer on the GUI thread: the
// timer fires inside every event loop, the nested ones of dialogs, menus
// and drags too, and the events go through the X server, so none of them is
// delivered from inside a handler of the program.
class RandomDriver : public QObject
{
public:
    RandomDriver(std::mt19937_64 &random, AppHarness &run, HangWatchdog &watchdog,
                 const QHash<QByteArray, int> &weights, QElapsedTimer &clock)
        : random(random)
        , run(run)
        , watchdog(watchdog)
        , weights(weights)
        , clock(clock)
    {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, &RandomDriver::step);
        qApp->installEventFilter(this);
        // Connected after the program's own receivers: when this hears of
        // the connection, the program has done all it does about it.
        MouseFunctions *device = MouseFunctions::instance();
        connect(device, &MouseFunctions::mouseConnect, this, [this, device] {
            if (plugWatch && device->isDevicePresent())
                plugWatch->ended = true;
        });
        connect(device, &MouseFunctions::uploadFinished, this, [this](MouseFunctions::UploadResult result) {
            if (plugWatch && result != MouseFunctions::UploadOk)
                plugWatch->uploadFailed = true;
        });
        connect(connectionSwitch(), &QAbstractSlider::valueChanged, this, [this] {
            if (plugWatch)
                plugWatch->switchMoved = true;
        });
    }

    // Drives for that long from the first window shown, then closes the
    // pop-ups and dialogs left open and stops; one that comes later is
    // closed too, as long as the driver lives.
    void begin(qint64 durationMs)
    {
        duration = durationMs;
        waiting.start();
        timer.start(0);
    }
    bool finished() const { return done; }
    int eventCount() const { return count; }
    qint64 peakKb() const { return peak; }
    // How many events went to each front, for the log.
    QByteArray eventsByFront() const
    {
        QByteArray text;
        for (int kind = 0; kind < ProgramFront::kKinds; ++kind) {
            if (byFront[kind] > 0)
                text += QByteArray(text.isEmpty() ? "" : ", ") + ProgramFront::name(ProgramFront::Kind(kind)) + ' '
                        + QByteArray::number(byFront[kind]);
        }
        return text;
    }

    static qint64 baselineKb;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->spontaneous()
            && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease
                || event->type() == QEvent::Wheel))
            ++inputSeen;
        return QObject::eventFilter(watched, event);
    }

private:
    // The next event is chosen once the program has had the last one, as a
    // person looks before acting again: a click that opens a list is followed
    // by a key into the list, not by one into the window it covered. Input
    // that reaches no window of the program is waited for a little only.
    void sent()
    {
        inputSeenAtSend = inputSeen;
        sentClock.start();
    }
    bool awaitingInput() const
    {
        return sentClock.isValid() && inputSeen == inputSeenAtSend && sentClock.elapsed() < 1000;
    }

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    template<typename T>
    T pick(const QVector<T> &from)
    {
        return from.at(uniform(0, from.size() - 1));
    }

    void log(const QByteArray &what)
    {
        ++count;
        LastWords::note(QByteArray::number(double(clock.elapsed()) / 1000, 'f', 2) + "s #" + QByteArray::number(count)
                        + " [" + ProgramFront::name(front.kind) + "] " + what);
    }

    // A short pause mostly, now and then a longer one.
    int pause()
    {
        const int roll = uniform(0, 99);
        if (roll < 70)
            return uniform(5, 80);
        if (roll < 95)
            return uniform(80, 400);
        return uniform(400, 1500);
    }

    // The program's windows that take input from the X server (not those
    // embedded in a graphics scene, which their view shows).
    static QList<QWidget *> shownWindows()
    {
        QList<QWidget *> windows;
        for (QWidget *window : ProgramFront::shownWindows()) {
            if (!window->graphicsProxyWidget() && window->windowHandle() && window->windowHandle()->isExposed())
                windows << window;
        }
        return windows;
    }

    // The window an event over the windows goes to: mostly the active one,
    // which is where a person's eyes are, else any.
    QWidget *chooseWindow()
    {
        const QList<QWidget *> windows = shownWindows();
        if (windows.isEmpty())
            return nullptr;
        QWidget *active = QApplication::activeWindow();
        if (active && windows.contains(active) && chance(0.5))
            return active;
        return windows.at(uniform(0, windows.size() - 1));
    }

    // How often a widget is aimed at, 0 for never: the controls a person
    // uses most, lists and pickers above all, more often than the rest.
    static int aimWeight(QWidget *widget)
    {
        if (qobject_cast<QComboBox *>(widget))
            return 6;
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractSlider *>(widget)
            || qobject_cast<QTabBar *>(widget) || qobject_cast<QTextEdit *>(widget)
            || qobject_cast<QPlainTextEdit *>(widget))
            return 2;
        // Views: their viewports, where the items are.
        if (widget->parentWidget() && qobject_cast<QAbstractScrollArea *>(widget->parentWidget())
            && static_cast<QAbstractScrollArea *>(widget->parentWidget())->viewport() == widget) {
            // The picture of the mouse is where a person clicks most.
            if (qobject_cast<QGraphicsView *>(widget->parentWidget()))
                return 15;
            return qobject_cast<QAbstractItemView *>(widget->parentWidget()) ? 5 : 0;
        }
        // The program's own widgets: labels that take clicks, sliders, tiles.
        return ProgramFront::isProgramClass(widget) ? 1 : 0;
    }

    template<typename T>
    T pickWeighted(const QVector<QPair<T, int>> &candidates)
    {
        int total = 0;
        for (const auto &candidate : candidates)
            total += candidate.second;
        int roll = uniform(0, total - 1);
        for (const auto &candidate : candidates) {
            if (roll < candidate.second)
                return candidate.first;
            roll -= candidate.second;
        }
        return candidates.last().first;
    }

    // The controls in root; on a pop-up panel its labels too, which are its
    // rows there.
    static QVector<QPair<QWidget *, int>> candidatesIn(QWidget *root, bool labelsAreRows = false)
    {
        QVector<QPair<QWidget *, int>> candidates;
        for (QWidget *child : root->findChildren<QWidget *>()) {
            if (!child->isVisible() || !child->isEnabled())
                continue;
            if (const int weight = labelsAreRows && qobject_cast<QLabel *>(child) ? 4 : aimWeight(child))
                candidates.append({child, weight});
        }
        return candidates;
    }

    Spot rowOf(QAbstractItemView *view)
    {
        const QVector<QModelIndex> rows = ProgramFront::shownRows(view);
        if (rows.isEmpty())
            return {};
        const QModelIndex row = pick(rows);
        QRect rect = view->visualRect(row);
        // Mostly the text, sometimes a tree's branch arrow beside it.
        if (qobject_cast<QTreeView *>(view) && chance(0.15))
            rect = QRect(0, rect.top(), qMax(1, rect.left()), rect.height());
        return {ProgramFront::onScreen(view->viewport(), rect),
                "row '" + row.data().toString().left(30).toUtf8() + "' of " + describe(view), view};
    }

    // Inside a view's viewport: a row of a list or tree, an item or an
    // embedded widget of a scene.
    Spot inView(QWidget *viewport)
    {
        QWidget *owner = viewport->parentWidget();
        if (auto *items = qobject_cast<QAbstractItemView *>(owner)) {
            const Spot row = rowOf(items);
            if (!row.rect.isEmpty())
                return row;
        }
        auto *graphics = qobject_cast<QGraphicsView *>(owner);
        if (graphics && graphics->scene()) {
            const QList<QGraphicsItem *> items = graphics->items(viewport->rect());
            QList<QGraphicsItem *> proxies;
            for (QGraphicsItem *item : items) {
                if (dynamic_cast<QGraphicsProxyWidget *>(item) && item->isVisible())
                    proxies << item;
            }
            if (!items.isEmpty()) {
                // The editors embedded in the scene half of the time.
                QGraphicsItem *item = !proxies.isEmpty() && chance(0.5) ? proxies.at(uniform(0, proxies.size() - 1))
                                                                        : items.at(uniform(0, items.size() - 1));
                auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item);
                if (proxy && proxy->widget() && proxy->isVisible()) {
                    QVector<QPair<QWidget *, int>> inside = candidatesIn(proxy->widget());
                    inside.append({proxy->widget(), 1});
                    QWidget *target = pickWeighted(inside);
                    return {ProgramFront::onScreen(target, target->rect()),
                            describe(static_cast<QObject *>(target)) + " on " + describe(graphics), target};
                }
                const QRect inViewport =
                    item->deviceTransform(graphics->viewportTransform()).mapRect(item->boundingRect()).toAlignedRect();
                return {ProgramFront::onScreen(viewport, inViewport), "an item of " + describe(graphics)};
            }
        }
        return {ProgramFront::onScreen(viewport, viewport->rect()), describe(viewport)};
    }

    // A row of a QMenu, when it has one.
    Spot menuRow(QMenu *menu)
    {
        QVector<QAction *> actions;
        for (QAction *action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                actions << action;
        }
        if (actions.isEmpty())
            return {};
        QAction *action = pick(actions);
        return {ProgramFront::onScreen(menu, menu->actionGeometry(action)),
                "menu item '" + action->text().toUtf8() + "' of " + describe(menu)};
    }

    Spot spotIn(QWidget *window, bool labelsAreRows = false)
    {
        if (auto *menu = qobject_cast<QMenu *>(window); menu && chance(0.9)) {
            const Spot row = menuRow(menu);
            if (!row.rect.isEmpty())
                return row;
        }
        if (chance(0.8)) {
            const QVector<QPair<QWidget *, int>> candidates = candidatesIn(window, labelsAreRows);
            for (int attempt = 0; attempt < 10 && !candidates.isEmpty(); ++attempt) {
                QWidget *target = pickWeighted(candidates);
                Spot spot;
                if (auto *bar = qobject_cast<QTabBar *>(target); bar && bar->count() > 0)
                    spot = {ProgramFront::onScreen(bar, bar->tabRect(uniform(0, bar->count() - 1))),
                            "a tab of " + describe(bar)};
                else if (target->parentWidget() && qobject_cast<QAbstractScrollArea *>(target->parentWidget()))
                    spot = inView(target);
                else
                    spot = {ProgramFront::onScreen(target, target->rect()), describe(target), target};
                if (!spot.rect.isEmpty())
                    return spot;
            }
        }
        return {ProgramFront::onScreen(window, window->rect()), "anywhere in " + describe(window)};
    }

    // A point of the spot, towards its middle.
    QPoint pointIn(const QRect &rect)
    {
        const int dx = rect.width() / 5, dy = rect.height() / 5;
        return QPoint(uniform(rect.left() + dx, rect.right() - dx), uniform(rect.top() + dy, rect.bottom() - dy));
    }

    // A point in what is in front, or of a visible window when nothing is;
    // false when none shows.
    bool aim(QPoint &point, QByteArray &what, QPointer<QWidget> *widget = nullptr)
    {
        QWidget *window = front.widget ? front.widget.data() : chooseWindow();
        if (!window)
            return false;
        const Spot spot = spotIn(window);
        if (spot.rect.isEmpty())
            return false;
        point = pointIn(spot.rect);
        if (widget)
            *widget = spot.widget;
        what = spot.what + " at " + QByteArray::number(point.x()) + ',' + QByteArray::number(point.y());
        return true;
    }

    QByteArray at(const QPoint &point)
    {
        return " at " + QByteArray::number(point.x()) + ',' + QByteArray::number(point.y());
    }

    // Kept in the user's folders: a file dialog is moved back there, and
    // made read-only (no deleting or renaming of files through it).
    void keepFileDialogsHome()
    {
        const QString home = QDir::homePath();
        for (QWidget *window : shownWindows()) {
            auto *files = qobject_cast<QFileDialog *>(window);
            if (!files)
                continue;
            files->setOption(QFileDialog::ReadOnly, true);
            const QString folder = files->directory().absolutePath();
            if (folder != home && !folder.startsWith(home + QLatin1Char('/')))
                files->setDirectory(home);
        }
    }

    void checkMemory()
    {
        if (driving.isValid() && (!memoryClock.isValid() || memoryClock.elapsed() > 1000)) {
            memoryClock.start();
            const qint64 now = TestFiles::peakMemoryKb(QStringLiteral("self"), "VmRSS");
            peak = qMax(peak, now);
            if (baselineKb == 0)
                baselineKb = now;
            // Generous: the sanitizers keep freed memory a while, and each
            // start loads its pictures again.
            const qint64 bound = 2 * baselineKb + 1024 * 1024;
            if (now > bound) {
                const QByteArray reason = "resident memory " + QByteArray::number(now / 1024)
                                          + " MB, past the bound of " + QByteArray::number(bound / 1024) + " MB ("
                                          + QByteArray::number(baselineKb / 1024) + " MB at the first window)";
                LastWords::die(reason.constData());
            }
        }
    }

    void typeKey(uint32_t keysym, const QVector<uint32_t> &modifiers = {})
    {
        QByteArray name;
        for (uint32_t modifier : modifiers)
            name += describeKey(modifier) + '+';
        name += describeKey(keysym);
        log("key " + name + " to " + describe(QApplication::focusWidget()));
        input.tap(keysym, modifiers);
        sent();
    }

    // Clicked into a field or a list, a person often types next.
    static bool takesTyping(QWidget *widget)
    {
        return qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget)
               || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QTextEdit *>(widget)
               || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget);
    }

    void typeSoon()
    {
        const int keys = uniform(1, 6);
        for (int i = 0; i < keys; ++i)
            pending.append({uniform(20, 300), [this] {
                                front = ProgramFront::current();
                                keyEvent(chooseKind(true));
                            }});
    }

    void click(const QPoint &point, int button, bool twice = false)
    {
        input.move(point);
        input.click(button);
        if (twice)
            input.click(button);
        sent();
    }

    void pointerEvent(const QByteArray &kind)
    {
        QPoint point;
        QByteArray what;
        QPointer<QWidget> widget;
        if (!aim(point, what, &widget))
            return;
        if (kind == "click" || kind == "double" || kind == "right") {
            const int button = kind == "right" ? XTestInput::Right : XTestInput::Left;
            log(kind + " on " + what);
            click(point, button, kind == "double");
            if (button == XTestInput::Left && takesTyping(widget) && chance(0.5))
                typeSoon();
        } else if (kind == "wheel") {
            const int turns = uniform(1, 5);
            const int button = chance(0.1) ? (chance(0.5) ? XTestInput::WheelLeft : XTestInput::WheelRight)
                                           : (chance(0.5) ? XTestInput::WheelUp : XTestInput::WheelDown);
            log("wheel "
                + QByteArray(button == XTestInput::WheelUp     ? "up"
                             : button == XTestInput::WheelDown ? "down"
                                                               : "sideways")
                + " x" + QByteArray::number(turns) + " on " + what);
            input.move(point);
            for (int i = 0; i < turns; ++i)
                input.click(button);
            sent();
        } else if (kind == "hover") {
            log("move to " + what);
            input.move(point);
        } else if (kind == "drag") {
            QPoint to = point + QPoint(uniform(-250, 250), uniform(-150, 150));
            if (QScreen *screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->geometry();
                to = QPoint(qBound(area.left(), to.x(), area.right()), qBound(area.top(), to.y(), area.bottom()));
            }
            QByteArray toWhat;
            if (chance(0.5))
                aim(to, toWhat);
            log("drag from " + what + " to " + QByteArray::number(to.x()) + ',' + QByteArray::number(to.y()));
            input.move(point);
            input.press(XTestInput::Left);
            // The moves come in steps, each at a later turn of the event loop.
            const int steps = uniform(2, 8);
            for (int i = 1; i <= steps; ++i) {
                const QPoint at = point + (to - point) * i / steps;
                pending.append({uniform(10, 40), [this, at] { input.move(at); }});
            }
            pending.append({uniform(10, 60), [this] { input.release(XTestInput::Left); }});
        }
    }

    // A row of the open list or menu clicked, now and then twice; on a
    // panel one of its rows or controls.
    void rowEvent()
    {
        Spot spot;
        if (front.list)
            spot = rowOf(front.list);
        else if (auto *menu = qobject_cast<QMenu *>(front.widget.data()))
            spot = menuRow(menu);
        else if (front.widget)
            spot = spotIn(front.widget, true);
        if (spot.rect.isEmpty()) {
            pointerEvent("click");
            return;
        }
        const QPoint point = pointIn(spot.rect);
        const bool twice = chance(0.1);
        log(QByteArray(twice ? "double" : "click") + " on " + spot.what + at(point));
        click(point, XTestInput::Left, twice);
    }

    // A click on another window than the open list, menu or dialog: a person
    // leaving it by the pointer.
    void awayEvent()
    {
        QList<QWidget *> windows = shownWindows();
        if (front.widget)
            windows.removeAll(front.widget->window());
        if (windows.isEmpty()) {
            pointerEvent("click");
            return;
        }
        QWidget *window = windows.at(uniform(0, windows.size() - 1));
        const Spot spot = spotIn(window);
        if (spot.rect.isEmpty())
            return;
        const QPoint point = pointIn(spot.rect);
        log("click away on " + spot.what + at(point));
        click(point, XTestInput::Left);
    }

    // A control that opens a rarely seen window, worked as a person would.
    void openEvent()
    {
        const QList<QWidget *> roots =
            front.widget ? QList<QWidget *>{front.widget.data()} : ProgramFront::shownWindows();
        const QVector<ProgramFront::Openers> groups = ProgramFront::openers(roots);
        if (groups.isEmpty()) {
            pointerEvent("click");
            return;
        }
        QVector<QPair<int, int>> byWeight;
        for (int group = 0; group < groups.size(); ++group)
            byWeight.append({group, groups.at(group).weight});
        const ProgramFront::Opener opener = pick(groups.at(pickWeighted(byWeight)).of);
        const QRect rect = ProgramFront::onScreen(opener.widget, opener.rect);
        if (rect.isEmpty())
            return;
        const QPoint point = pointIn(rect);
        const QByteArray what = " (" + opener.what + ") on " + describe(opener.widget.data()) + at(point);
        switch (opener.gesture) {
        case ProgramFront::Gesture::Click:
            log("open: click" + what);
            click(point, XTestInput::Left);
            // An editor opened, a person most often picks an action in it,
            // or names one.
            if (opener.what.contains("action lists")) {
                const int roll = uniform(0, 3);
                if (roll < 2)
                    openActionList(6, false);
                else if (roll == 2)
                    openActionList(6, true);
            }
            break;
        case ProgramFront::Gesture::RightClick:
            log("open: right click" + what);
            click(point, XTestInput::Right);
            break;
        case ProgramFront::Gesture::HoverThenRename:
            log("open: move onto" + what);
            hoverThenRename(opener.widget, rect, point);
            break;
        }
    }

    // A click on one of the action pickers shown, or its rename button,
    // once there is one: the editor that holds them may take a moment to
    // come.
    void openActionList(int tries, bool rename)
    {
        pending.append({uniform(300, 600), [this, tries, rename] {
                            QVector<QWidget *> pickers = ProgramFront::closedPickers(ProgramFront::shownWindows());
                            if (rename)
                                pickers.erase(
                                    std::remove_if(pickers.begin(), pickers.end(),
                                                   [](QWidget *picker) { return !qobject_cast<ComboTree *>(picker); }),
                                    pickers.end());
                            if (pickers.isEmpty()) {
                                if (tries > 1)
                                    openActionList(tries - 1, rename);
                                return;
                            }
                            QWidget *picker = pick(pickers);
                            const QRect rect = ProgramFront::onScreen(picker, picker->rect());
                            if (rect.isEmpty())
                                return;
                            const QPoint point = pointIn(rect);
                            if (rename) {
                                log("open: move onto (the action's rename dialog) " + describe(picker) + at(point));
                                hoverThenRename(picker, rect, point);
                            } else {
                                log("open: click (the action list) on " + describe(picker) + at(point));
                                click(point, XTestInput::Left);
                            }
                        }});
    }

    // The pointer onto the picker, from outside it, and then onto the rename
    // button that shows while it is there.
    void hoverThenRename(const QPointer<QWidget> &picker, const QRect &rect, const QPoint &point)
    {
        input.move(QPoint(rect.left() - 8, rect.top() - 8));
        pending.append({uniform(30, 80), [this, point] { input.move(point); }});
        clickRenameButton(picker, 10);
    }

    // The picker's rename button once it shows; looked for a few times, the
    // program having the pointer's move after a while on a busy machine.
    // When it does not show, it is pressed all the same, from the event
    // loop as a click would be: the rename dialog is what this is for.
    void clickRenameButton(const QPointer<QWidget> &picker, int tries)
    {
        pending.append({uniform(100, 200), [this, picker, tries] {
                            auto *button =
                                picker ? picker->findChild<QPushButton *>(QStringLiteral("renameButton")) : nullptr;
                            const QRect on = button && button->isVisible()
                                                 ? ProgramFront::onScreen(button, button->rect())
                                                 : QRect();
                            if (!on.isEmpty()) {
                                const QPoint point = pointIn(on);
                                log("click on " + describe(button) + at(point));
                                click(point, XTestInput::Left);
                            } else if (tries > 1 && picker) {
                                clickRenameButton(picker, tries - 1);
                            } else if (button) {
                                log("the rename button did not show: " + describe(button) + " pressed");
                                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
                            }
                        }});
    }

    static bool isPointerKind(const char *name)
    {
        return QVector<QByteArray>{"click", "double", "right", "wheel", "drag", "hover", "plug", "row", "away", "open"}
            .contains(name);
    }

    // A kind of event by the weights of what is in front, only keys when
    // typing; empty when every weight is 0.
    QByteArray chooseKind(bool typing)
    {
        QVector<Kind> kinds = kindsFor(front.kind);
        int total = 0;
        for (Kind &kind : kinds) {
            kind.weight = weights.value(kind.name, kind.weight);
            if (typing && isPointerKind(kind.name))
                kind.weight = 0;
            total += kind.weight;
        }
        if (total == 0)
            return QByteArray();
        int roll = uniform(0, total - 1);
        for (const Kind &kind : kinds) {
            if (roll < kind.weight)
                return kind.name;
            roll -= kind.weight;
        }
        return QByteArray();
    }

    void keyEvent(const QByteArray &kind)
    {
        if (kind == "letter") {
            const uint32_t letter = uint32_t('a' + uniform(0, 25));
            if (chance(0.15))
                typeKey(letter, {Key::ShiftL});
            else
                typeKey(letter);
        } else if (kind == "word") {
            const int length = uniform(2, 8);
            for (int i = 0; i < length; ++i) {
                const uint32_t letter = chance(0.15) ? Key::Space : uint32_t('a' + uniform(0, 25));
                pending.append({uniform(5, 60), [this, letter] { typeKey(letter); }});
            }
        } else if (kind == "digit") {
            typeKey(uint32_t('0' + uniform(0, 9)));
        } else if (kind == "edit") {
            typeKey(pick(QVector<uint32_t>{Key::BackSpace, Key::Delete, Key::Home, Key::End, Key::Left, Key::Right,
                                           Key::Up, Key::Down, Key::PageUp, Key::PageDown, Key::Space}));
        } else if (kind == "arrow") {
            typeKey(pick(QVector<uint32_t>{Key::Down, Key::Down, Key::Down, Key::Up, Key::Up, Key::PageDown,
                                           Key::PageUp, Key::Home, Key::End, Key::Left, Key::Right}));
        } else if (kind == "escape") {
            typeKey(Key::Escape);
        } else if (kind == "enter") {
            typeKey(chance(0.8) ? Key::Return : Key::KeypadEnter);
        } else if (kind == "tab") {
            if (chance(0.3))
                typeKey(Key::Tab, {Key::ShiftL});
            else
                typeKey(Key::Tab);
        } else if (kind == "ctrl") {
            const QVector<uint32_t> keys{'a',      'c',       'v',      'x',       'z',        'y',           's',
                                         'n',      'o',       'f',      'w',       'd',        'e',           'r',
                                         Key::Tab, Key::Home, Key::End, Key::Left, Key::Right, Key::BackSpace};
            typeKey(pick(keys),
                    chance(0.2) ? QVector<uint32_t>{Key::ControlL, Key::ShiftL} : QVector<uint32_t>{Key::ControlL});
        } else if (kind == "fkey") {
            const int roll = uniform(0, 3);
            if (roll == 0)
                typeKey(pick(QVector<uint32_t>{Key::ShiftL, Key::ControlL, Key::AltL, Key::Menu, Key::Insert}));
            else if (roll == 1)
                typeKey(uint32_t('a' + uniform(0, 25)), {Key::AltL});
            else
                typeKey(Key::F1 + uint32_t(uniform(0, 11)));
        }
    }

    void plugEvent()
    {
        SimulatedMouse *mouse = run.mouse();
        if (mouse->isPluggedIn()) {
            log("mouse " + QByteArray::number(mouse->productId()) + " unplugged");
            mouse->unplug();
        } else {
            mouse->setProductId(pick(QVector<int>{10, 20, 30}));
            // Now and then with older firmware: the program offers its update.
            const QByteArray build = chance(0.2) ? "000207" : "000208";
            mouse->setFirmwareBuild(build);
            log("mouse " + QByteArray::number(mouse->productId()) + " plugged in, firmware " + build);
            plugWatch.emplace();
            plugWatch->uploads = mouse->uploads();
            plugWatch->since.start();
            // A bootloader (the mouse left in the middle of a firmware
            // update) gets no profiles, and the switch has nothing to show.
            if (mouse->inBootloader())
                plugWatch.reset();
            mouse->plugIn();
        }
    }

    QAbstractSlider *connectionSwitch() const
    {
        return run.app()->expert()->findChild<QAbstractSlider *>(QStringLiteral("horizontalSlider_connect"));
    }

    // After a plug-in, input waits until the program has answered it, and
    // then the expert view's switch is drawn on (knob, colour and picture)
    // exactly when the mouse got the profiles, and off otherwise. A dialog
    // or menu that comes meanwhile is the user's to answer: input goes on,
    // and a move of the switch by the user or a failed upload (told to the
    // user) leaves nothing to check. True while input waits.
    bool awaitPlugAnswer()
    {
        SimulatedMouse *mouse = run.mouse();
        if (!mouse->isPluggedIn()) {
            plugWatch.reset();
            return false;
        }
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        if (!plugWatch->ended || MouseFunctions::instance()->isAwaitingReply()) {
            if (plugWatch->since.elapsed() < TimeBounds::answerMs)
                return true;
            LastWords::note("the program did not answer the plug-in; its switch not checked");
            plugWatch.reset();
            return false;
        }
        if (plugWatch->switchMoved || plugWatch->uploadFailed) {
            LastWords::note(plugWatch->switchMoved ? "the switch moved before the plug-in was answered; not checked"
                                                   : "the upload failed; the switch not checked");
            plugWatch.reset();
            return false;
        }
        const QString look = SwitchLook::shown(connectionSwitch());
        const bool picture = run.app()->expert()->findChild<MouseImage *>()->isConnected();
        const bool uploaded = mouse->uploads() > plugWatch->uploads;
        const QByteArray seen = "the switch shows " + look.toUtf8() + ", the mouse picture "
                                + (picture ? "in colour" : "greyed") + ", and the mouse "
                                + (uploaded ? "got" : "did not get") + " the profiles";
        plugWatch.reset();
        if (look != QLatin1String(uploaded ? "on" : "off") || picture != uploaded)
            LastWords::die(("after the plug-in " + seen).constData());
        LastWords::note("plug-in answered: " + seen);
        return false;
    }

    // Closes the open pop-up or modal dialog, one each turn, as Escape
    // would; true when none is left. A modal dialog shown in the picture's
    // scene counts too: the drive may have ended inside its event loop.
    bool closeOne()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            LastWords::note("closing " + describe(popup));
            popup->close();
            return false;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            modal = ProgramFront::embeddedModalDialogs(ProgramFront::shownWindows()).value(0);
        if (modal) {
            LastWords::note("closing " + describe(modal));
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return false;
        }
        return true;
    }

    // After the last event: a pop-up or dialog that comes now (the firmware
    // question of a mouse plugged in last, say) would hold the case's end in
    // its own event loop, below which the case waits. Closed each turn; a
    // case that still does not end is stuck.
    void closeLate()
    {
        if (ended.elapsed() > kStartStopNetMs)
            LastWords::die("the case did not end: its end waits in an event loop that closing does not end");
        closeOne();
        timer.start(50);
    }

    void step()
    {
        watchdog.beat();
        if (done) {
            closeLate();
            return;
        }
        keepFileDialogsHome();
        checkMemory();
        if (plugWatch && awaitPlugAnswer()) {
            timer.start(20);
            return;
        }
        if (!pending.isEmpty()) {
            const Pending next = pending.takeFirst();
            next.action();
            timer.start(pending.isEmpty() ? pause() : pending.first().delay);
            return;
        }
        if (driving.isValid() && driving.elapsed() >= duration) {
            input.releaseAll();
            if (closeOne() || ++closing > 200) {
                if (closing > 200)
                    LastWords::note("pop-ups or dialogs left open after 200 attempts to close them");
                done = true;
                ended.start();
                // Nothing is meant to keep the event loop turning now.
                watchdog.arm(kStartStopNetMs);
                timer.start(50);
                return;
            }
            timer.start(50);
            return;
        }
        if (shownWindows().isEmpty()) {
            // A closed window is opened again, as from the tray or a second
            // start, once the program had shown one.
            if (driving.isValid() && ++hiddenTurns > 10) {
                log("window opened again");
                run.app()->showActiveView();
                hiddenTurns = 0;
            }
            if (!driving.isValid() && waiting.elapsed() > kStartStopNetMs)
                LastWords::die("the program showed no window");
            timer.start(100);
            return;
        }
        hiddenTurns = 0;
        if (!driving.isValid())
            driving.start();
        if (awaitingInput()) {
            timer.start(10);
            return;
        }

        front = ProgramFront::current();
        // The toolkit's file dialog holds nothing of the program: Escape
        // first, and when that does not close it, it is closed.
        if (front.kind == ProgramFront::Kind::FileDialog && ++fileDialogEvents > 3) {
            log("closing " + describe(front.widget.data()));
            if (auto *dialog = qobject_cast<QDialog *>(front.widget.data()))
                dialog->reject();
            fileDialogEvents = 0;
            timer.start(pause());
            return;
        }
        if (front.kind != ProgramFront::Kind::FileDialog)
            fileDialogEvents = 0;
        const QByteArray kind = chooseKind(false);
        if (kind.isEmpty()) {
            timer.start(pause());
            return;
        }
        ++byFront[int(front.kind)];
        if (kind == "plug")
            plugEvent();
        else if (kind == "row")
            rowEvent();
        else if (kind == "away")
            awayEvent();
        else if (kind == "open")
            openEvent();
        else if (isPointerKind(kind.constData()))
            pointerEvent(kind);
        else
            keyEvent(kind);
        timer.start(pending.isEmpty() ? pause() : pending.first().delay);
    }

    struct Pending
    {
        int delay;
        std::function<void()> action;
    };
    // What came of the last plug-in, until it is checked.
    struct PlugWatch
    {
        int uploads = 0; // the mouse's before it
        bool ended = false;
        bool switchMoved = false;
        bool uploadFailed = false;
        QElapsedTimer since;
    };

    std::mt19937_64 &random;
    AppHarness &run;
    HangWatchdog &watchdog;
    QHash<QByteArray, int> weights;
    QElapsedTimer &clock;
    XTestInput input;
    QTimer timer;
    QList<Pending> pending;
    std::optional<PlugWatch> plugWatch;
    QElapsedTimer waiting;
    QElapsedTimer driving;
    QElapsedTimer memoryClock;
    QElapsedTimer sentClock;
    QElapsedTimer ended;
    int inputSeen = 0;
    int inputSeenAtSend = 0;
    ProgramFront::Front front;
    int byFront[ProgramFront::kKinds] = {};
    int fileDialogEvents = 0;
    qint64 duration = 0;
    int hiddenTurns = 0;
    int closing = 0;
    int count = 0;
    qint64 peak = 0;
    bool done = false;
};

qint64 RandomDriver::baselineKb = 0;

// The state and parent of a process, after its name in /proc/<pid>/stat
// (which may hold spaces and parentheses); empty when it is gone.
QList<QByteArray> processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 1).simplified().split(' ').mid(0, 2);
}

// Running: neither gone nor a zombie that waits for its parent.
bool processRuns(pid_t pid)
{
    const QList<QByteArray> state = processState(pid);
    return state.size() == 2 && state.at(0) != "Z" && state.at(0) != "X";
}

QVector<pid_t> childProcesses(pid_t parent)
{
    QVector<pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && processState(pid).value(1).toInt() == parent)
            children << pid;
    }
    return children;
}

enum class StartKind { FirstStart, Simple, Expert, Again };

const char *startName(StartKind kind)
{
    switch (kind) {
    case StartKind::FirstStart:
        return "first start (greeting)";
    case StartKind::Simple:
        return "returning user, simple view";
    case StartKind::Expert:
        return "returning user, expert view";
    case StartKind::Again:
        return "started again over the last start's files";
    }
    return "";
}

} // namespace

class TestRandomInput : public QObject
{
    Q_OBJECT

    UrlRecorder urls;

private slots:
    void initTestCase()
    {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS);
        LastWords::install();
    }
    void cleanupTestCase() { AppHarness::clearHome(); }

    // A case that fails ends by an abort, and with it go its X server and
    // window manager: none is left running.
    void aFailingCaseEndsItsDesktop()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("R7_RANDOM_DIE_WITH_DESKTOP"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // No application object lives between the program's starts.
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("diesWithItsDesktop")});
        QVERIFY(child.waitForFinished(kStartStopNetMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVector<pid_t> left;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("desktop processes:")) {
                for (const QByteArray &pid : line.mid(18).simplified().split(' '))
                    left << pid_t(pid.toInt());
            }
        }
        QCOMPARE(left.size(), 2); // the X server and openbox
        const auto endLeft = qScopeGuard([&left] {
            for (pid_t pid : left)
                ::kill(pid, SIGKILL);
        });
        QElapsedTimer waited;
        waited.start();
        for (pid_t pid : left) {
            while (processRuns(pid) && waited.elapsed() < kStartStopNetMs)
                QTest::qSleep(100);
            QVERIFY2(!processRuns(pid), "a process of the dead case's desktop runs on");
        }
    }

    // Run by the case above only: starts a desktop and dies.
    void diesWithItsDesktop()
    {
        if (!qEnvironmentVariableIsSet("R7_RANDOM_DIE_WITH_DESKTOP"))
            QSKIP("a part of aFailingCaseEndsItsDesktop");
        Desktop desktop(QSize(640, 480), 0, true);
        QVERIFY(desktop.start());
        QByteArray pids;
        for (pid_t pid : childProcesses(::getpid()))
            pids += ' ' + QByteArray::number(pid);
        std::printf("desktop processes:%s\n", pids.constData());
        std::fflush(stdout);
        std::abort();
    }

    // A dialog that the program opens after the last event (the firmware
    // question of a mouse plugged in last) is closed as the case ends, and
    // its loop, waiting quietly for longer than the hang bound, is no hang.
    void aDialogAfterTheLastEventIsClosed()
    {
        Desktop desktop(QSize(1280, 720), 0, true);
        QVERIFY(desktop.start());
        HangWatchdog watchdog(kHangBoundMs);
        watchdog.arm(kStartStopNetMs);
        AppHarness::clearHome();
        AppHarness::returningUser();
        AppHarness run(20, QStringLiteral("random-late-dialog"));
        run.leaveDialogsOpen();
        run.start();
        QVERIFY(run.app());
        // No input: the case only ends.
        QHash<QByteArray, int> none;
        for (int front = 0; front < ProgramFront::kKinds; ++front) {
            for (const Kind &kind : kindsFor(ProgramFront::Kind(front)))
                none.insert(kind.name, 0);
        }
        std::mt19937_64 random(1);
        QElapsedTimer clock;
        clock.start();
        RandomDriver driver(random, run, watchdog, none, clock);
        bool closed = false;
        QTimer late;
        late.callOnTimeout([&] {
            if (!driver.finished())
                return;
            late.stop();
            QDialog question(run.app()->currentView());
            question.setModal(true);
            question.exec();
            closed = true;
        });
        late.start(10);
        watchdog.arm(kHangBoundMs);
        driver.begin(1000);
        while (!closed) {
            watchdog.beat();
            QTest::qWait(50);
        }
        watchdog.disarm();
    }

    void randomInput_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("firstStart");
        QTest::newRow("1920x1080-greeting") << QSize(1920, 1080) << int(StartKind::FirstStart);
        QTest::newRow("1366x768-simple") << QSize(1366, 768) << int(StartKind::Simple);
        QTest::newRow("1920x1080-expert") << QSize(1920, 1080) << int(StartKind::Expert);
        QTest::newRow("1366x768-expert") << QSize(1366, 768) << int(StartKind::Expert);
    }

    // Starts the program again and again, each start driven a while; the
    // first start of the case as the table says, the others at random.
    void randomInput()
    {
        QFETCH(QSize, screen);
        QFETCH(int, firstStart);

        const quint64 seed = baseSeed();
        const QByteArray tag = QTest::currentDataTag();
        std::seed_seq sequence{uint32_t(seed), uint32_t(seed >> 32), uint32_t(qHash(tag))};
        std::mt19937_64 random(sequence);
        QByteArray options;
        for (const char *name : {"R7_RANDOM_MINUTES", "R7_RANDOM_WEIGHTS"}) {
            if (qEnvironmentVariableIsSet(name))
                options += QByteArray(name) + "='" + qgetenv(name) + "' ";
        }
        const QByteArray header = "random input, case " + tag + ", seed " + QByteArray::number(seed)
                                  + "; replay: R7_RANDOM_SEED=" + QByteArray::number(seed) + " " + options
                                  + QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toUtf8()
                                  + " randomInput:" + tag;
        LastWords::setHeader(header);
        qInfo().noquote() << header;

        bool minutesGiven = false;
        const double minutes = qEnvironmentVariable("R7_RANDOM_MINUTES").toDouble(&minutesGiven);
        const qint64 total = minutesGiven && minutes > 0 ? qint64(minutes * 60000) : 40000;

        Desktop desktop(screen, 0, true);
        QVERIFY(desktop.start());
        for (const char *scheme : {"http", "https", "file", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(scheme, &urls, "open");
        const auto unsetHandlers = qScopeGuard([] {
            for (const char *scheme : {"http", "https", "file", "mailto", "ftp"})
                QDesktopServices::unsetUrlHandler(scheme);
        });

        HangWatchdog watchdog(kHangBoundMs);
        const QHash<QByteArray, int> weights = weightsFromEnvironment();
        QElapsedTimer clock;
        clock.start();
        AppHarness::clearHome();
        StartKind kind = StartKind(firstStart);
        int starts = 0, events = 0;
        qint64 peak = 0;
        while (clock.elapsed() < total) {
            const auto roll = [&random](int low, int high) {
                return std::uniform_int_distribution<int>(low, high)(random);
            };
            const int productId = QVector<int>{10, 20, 30}.at(roll(0, 2));
            const bool plugged = roll(0, 9) < 6;
            qint64 length = qMin<qint64>(roll(15000, qMax<qint64>(45000, total / 8)), total - clock.elapsed());
            if (total - clock.elapsed() - length < 10000)
                length = total - clock.elapsed();

            if (kind == StartKind::FirstStart)
                AppHarness::clearHome();
            else if (kind != StartKind::Again)
                AppHarness::returningUser(kind == StartKind::Expert);
            LastWords::note("seed " + QByteArray::number(seed) + ", case " + tag + ", start "
                            + QByteArray::number(++starts) + ": " + startName(kind) + ", mouse "
                            + QByteArray::number(productId) + (plugged ? " plugged in" : " not plugged in") + ", "
                            + QByteArray::number(length / 1000) + " s");

            watchdog.arm(kStartStopNetMs);
            {
                AppHarness run(productId, QStringLiteral("random-%1").arg(QString::fromLatin1(tag)));
                // Random input leaves dialogs open for a while; it closes them itself.
                run.leaveDialogsOpen();
                if (plugged)
                    run.mouse()->plugIn();
                run.start();
                QVERIFY(run.app());
                RandomDriver driver(random, run, watchdog, weights, clock);
                watchdog.arm(kHangBoundMs);
                driver.begin(length);
                while (!driver.finished()) {
                    watchdog.beat();
                    QTest::qWait(50);
                }
                watchdog.arm(kStartStopNetMs);
                events += driver.eventCount();
                peak = qMax(peak, driver.peakKb());
                LastWords::note(
                    "start " + QByteArray::number(starts) + " ends after " + QByteArray::number(driver.eventCount())
                    + " events (" + driver.eventsByFront() + "); resident "
                    + QByteArray::number(TestFiles::peakMemoryKb(QStringLiteral("self"), "VmRSS") / 1024) + " MB");
            }
            kind = StartKind(roll(0, 3));
        }
        watchdog.disarm();
        // Through the notes: the program's start sent the toolkit's messages
        // to its log file.
        for (const QUrl &url : urls.opened)
            LastWords::note("the program asked to open " + url.toEncoded());
        LastWords::note(QByteArray::number(starts) + " starts, " + QByteArray::number(events)
                        + " events; resident memory at most " + QByteArray::number(peak / 1024) + " MB ("
                        + QByteArray::number(RandomDriver::baselineKb / 1024) + " MB at the first window)");
        QVERIFY(events > 0);
    }
};

int main(int argc, char **argv)
{
    // A case ends by its own clock, and a hang by the hang bound; a long
    // run outlasts the toolkit's limit for one test function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    TestRandomInput test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_random.moc"

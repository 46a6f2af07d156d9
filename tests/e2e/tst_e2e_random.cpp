// Random input, as a person in a hurry would make it, over the whole program:
// clicks, double and right clicks, the wheel, drags and keys, with short
// pauses, sent through the X server (XTest) at the program's visible windows
// (pop-ups and dialogs included) on an X server of the screen's size with
// openbox; the simulated mouse of each model plugged in and out; one start
// after the other, the first start with its greeting among them, in both
// views. The run fails when the process dies (a crash, a sanitizer's
// report), when the event loop stops answering for longer than the hang
// bound, or when the resident memory grows past a generous bound.
//
// Each event is written to stderr as it is sent; a death writes the seed and
// the last events again. The seed replays the run's choices:
//     R7_RANDOM_SEED=<seed> tst_e2e_random randomInput:<case>
// R7_RANDOM_MINUTES sets how long each case drives (a short time by
// default); R7_RANDOM_WEIGHTS changes the weight of kinds of event, e.g.
// "letter=0,plug=5" (names as in the log).
#include "App.h"
#include "AppHarness.h"
#include "LastWords.h"
#include "OpenboxDesktop.h"
#include "SimulatedMouse.h"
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
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// The one fixed time of the test: longer than this without a turn of the
// event loop is a hang.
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

QVector<Kind> defaultKinds()
{
    return {{"click", 30}, {"double", 5}, {"right", 5}, {"wheel", 8}, {"drag", 6},   {"hover", 3},
            {"letter", 8}, {"word", 3},   {"digit", 4}, {"edit", 8},  {"escape", 3}, {"enter", 4},
            {"tab", 3},    {"ctrl", 3},   {"fkey", 1},  {"plug", 1}};
}

QVector<Kind> kindsFromEnvironment()
{
    QVector<Kind> kinds = defaultKinds();
    for (const QString &pair : qEnvironmentVariable("R7_RANDOM_WEIGHTS").split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        for (Kind &kind : kinds) {
            if (parts.size() == 2 && parts.at(0).trimmed() == QLatin1String(kind.name))
                kind.weight = qMax(0, parts.at(1).toInt());
        }
    }
    return kinds;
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
    RandomDriver(std::mt19937_64 &random, AppHarness &run, HangWatchdog &watchdog, const QVector<Kind> &kinds,
                 QElapsedTimer &clock)
        : random(random)
        , run(run)
        , watchdog(watchdog)
        , kinds(kinds)
        , clock(clock)
    {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, &RandomDriver::step);
    }

    // Drives for that long from the first window shown, then closes the
    // pop-ups and dialogs left open and stops.
    void begin(qint64 durationMs)
    {
        duration = durationMs;
        waiting.start();
        timer.start(0);
    }
    bool finished() const { return done; }
    int eventCount() const { return count; }
    qint64 peakKb() const { return peak; }

    static qint64 baselineKb;

private:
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
                        + ' ' + what);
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

    static QList<QWidget *> shownWindows()
    {
        QList<QWidget *> windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->isMinimized() || window->graphicsProxyWidget()
                || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Desktop || !window->windowHandle()
                || !window->windowHandle()->isExposed())
                continue;
            windows << window;
        }
        return windows;
    }

    // The window an event goes to: mostly the open pop-up or modal dialog,
    // which is where a person's eyes are, else the active window or any.
    QWidget *chooseWindow()
    {
        const QList<QWidget *> windows = shownWindows();
        if (windows.isEmpty())
            return nullptr;
        QWidget *popup = QApplication::activePopupWidget();
        if (popup && windows.contains(popup) && chance(0.85))
            return popup;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && windows.contains(modal) && chance(0.85))
            return modal;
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
        return widget->metaObject()->className()[0] != 'Q' ? 1 : 0;
    }

    QWidget *pickWeighted(const QVector<QPair<QWidget *, int>> &candidates)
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

    static QVector<QPair<QWidget *, int>> candidatesIn(QWidget *root)
    {
        QVector<QPair<QWidget *, int>> candidates;
        for (QWidget *child : root->findChildren<QWidget *>()) {
            if (!child->isVisible() || !child->isEnabled())
                continue;
            if (const int weight = aimWeight(child))
                candidates.append({child, weight});
        }
        return candidates;
    }

    // A rectangle on the screen inside the widget, where it is not covered.
    static QRect onScreen(QWidget *widget, const QRect &inWidget)
    {
        const QRect shown = widget->visibleRegion().boundingRect() & inWidget;
        if (shown.isEmpty())
            return QRect();
        QRect rect(widget->mapToGlobal(shown.topLeft()), shown.size());
        rect &= widget->window()->geometry();
        if (QScreen *screen = widget->screen())
            rect &= screen->geometry();
        return rect;
    }

    // Inside a view's viewport: a row of a tree, an item or an embedded
    // widget of a scene.
    Spot inView(QWidget *viewport)
    {
        QWidget *owner = viewport->parentWidget();
        if (auto *tree = qobject_cast<QTreeView *>(owner)) {
            QVector<QModelIndex> rows;
            for (QModelIndex index = tree->indexAt(QPoint(2, 2)); index.isValid() && rows.size() < 60;
                 index = tree->indexBelow(index)) {
                if (!tree->visualRect(index).intersects(viewport->rect()))
                    break;
                rows << index;
            }
            if (!rows.isEmpty()) {
                const QModelIndex row = pick(rows);
                QRect rect = tree->visualRect(row);
                // Mostly the text, sometimes the branch's arrow beside it.
                if (chance(0.15))
                    rect = QRect(0, rect.top(), qMax(1, rect.left()), rect.height());
                return {onScreen(viewport, rect),
                        "row '" + row.data().toString().left(30).toUtf8() + "' of " + describe(tree), tree};
            }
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
                    const QRectF inProxy(target->mapTo(proxy->widget(), QPoint()), target->size());
                    const QRect inViewport = graphics->mapFromScene(proxy->mapToScene(inProxy)).boundingRect();
                    return {onScreen(viewport, inViewport),
                            describe(static_cast<QObject *>(target)) + " on " + describe(graphics), target};
                }
                const QRect inViewport = graphics->mapFromScene(item->sceneBoundingRect()).boundingRect();
                return {onScreen(viewport, inViewport), "an item of " + describe(graphics)};
            }
        }
        return {onScreen(viewport, viewport->rect()), describe(viewport)};
    }

    Spot spotIn(QWidget *window)
    {
        if (auto *menu = qobject_cast<QMenu *>(window)) {
            QVector<QAction *> actions;
            for (QAction *action : menu->actions()) {
                if (action->isVisible() && !action->isSeparator())
                    actions << action;
            }
            if (!actions.isEmpty() && chance(0.9)) {
                QAction *action = pick(actions);
                return {onScreen(menu, menu->actionGeometry(action)),
                        "menu item '" + action->text().toUtf8() + "' of " + describe(menu)};
            }
        }
        if (chance(0.8)) {
            const QVector<QPair<QWidget *, int>> candidates = candidatesIn(window);
            for (int attempt = 0; attempt < 10 && !candidates.isEmpty(); ++attempt) {
                QWidget *target = pickWeighted(candidates);
                Spot spot;
                if (auto *bar = qobject_cast<QTabBar *>(target); bar && bar->count() > 0)
                    spot = {onScreen(bar, bar->tabRect(uniform(0, bar->count() - 1))), "a tab of " + describe(bar)};
                else if (target->parentWidget() && qobject_cast<QAbstractScrollArea *>(target->parentWidget()))
                    spot = inView(target);
                else
                    spot = {onScreen(target, target->rect()), describe(target), target};
                if (!spot.rect.isEmpty())
                    return spot;
            }
        }
        return {onScreen(window, window->rect()), "anywhere in " + describe(window)};
    }

    // A point of the spot, towards its middle.
    QPoint pointIn(const QRect &rect)
    {
        const int dx = rect.width() / 5, dy = rect.height() / 5;
        return QPoint(uniform(rect.left() + dx, rect.right() - dx), uniform(rect.top() + dy, rect.bottom() - dy));
    }

    // A point of a visible window of the program; false when none shows.
    bool aim(QPoint &point, QByteArray &what, QPointer<QWidget> *widget = nullptr)
    {
        QWidget *window = chooseWindow();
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
            pending.append({uniform(20, 300), [this] { keyEvent(chooseKind(true)); }});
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
            input.move(point);
            input.click(button);
            if (kind == "double")
                input.click(button);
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

    static bool isPointerKind(const char *name)
    {
        return QVector<QByteArray>{"click", "double", "right", "wheel", "drag", "hover", "plug"}.contains(name);
    }

    // A kind of event by the weights, only keys when typing; empty when
    // every weight is 0.
    QByteArray chooseKind(bool typing)
    {
        int total = 0;
        for (const Kind &kind : kinds)
            total += typing && isPointerKind(kind.name) ? 0 : kind.weight;
        if (total == 0)
            return QByteArray();
        int roll = uniform(0, total - 1);
        for (const Kind &kind : kinds) {
            if (typing && isPointerKind(kind.name))
                continue;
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
            log("mouse " + QByteArray::number(mouse->productId()) + " plugged in");
            mouse->plugIn();
        }
    }

    // Closes the open pop-up or modal dialog, one each turn, as Escape
    // would; true when none is left.
    bool closeOne()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            LastWords::note("closing " + describe(popup));
            popup->close();
            return false;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            LastWords::note("closing " + describe(modal));
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return false;
        }
        return true;
    }

    void step()
    {
        watchdog.beat();
        keepFileDialogsHome();
        checkMemory();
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

        QWidget *popup = QApplication::activePopupWidget();
        if (!popup && QApplication::activeWindow() && QApplication::activeWindow()->windowType() == Qt::Tool)
            popup = QApplication::activeWindow();
        // Into an open list or picker a person types more than elsewhere.
        const QByteArray kind = chooseKind(popup && !qobject_cast<QMenu *>(popup) && chance(0.35));
        if (kind.isEmpty()) {
            timer.start(pause());
            return;
        }
        if (kind == "plug")
            plugEvent();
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

    std::mt19937_64 &random;
    AppHarness &run;
    HangWatchdog &watchdog;
    QVector<Kind> kinds;
    QElapsedTimer &clock;
    XTestInput input;
    QTimer timer;
    QList<Pending> pending;
    QElapsedTimer waiting;
    QElapsedTimer driving;
    QElapsedTimer memoryClock;
    qint64 duration = 0;
    int hiddenTurns = 0;
    int closing = 0;
    int count = 0;
    qint64 peak = 0;
    bool done = false;
};

qint64 RandomDriver::baselineKb = 0;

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
        const QVector<Kind> kinds = kindsFromEnvironment();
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
                RandomDriver driver(random, run, watchdog, kinds, clock);
                watchdog.arm(kHangBoundMs);
                driver.begin(length);
                while (!driver.finished()) {
                    watchdog.beat();
                    QTest::qWait(50);
                }
                watchdog.arm(kStartStopNetMs);
                events += driver.eventCount();
                peak = qMax(peak, driver.peakKb());
                LastWords::note("start " + QByteArray::number(starts) + " ends after "
                                + QByteArray::number(driver.eventCount()) + " events; resident "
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

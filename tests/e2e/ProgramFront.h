#pragma once
// What a user of the program faces at a moment, told by the program's own
// classes and object names: an open action list (the output picker's
// searchable tree), an open choice list or pop-up menu of the widget kit, a
// menu or pop-up panel, one of the program's dialogs, the toolkit's file
// dialog, or else the program's windows. The random-input test spends its
// events by it: where each lies on the screen, the rows of the open list, and
// the controls that open the program's rarely seen windows.

#include "ButtonGraphicsItem.h"
#include "ComboBox.h"
#include "ComboItemView.h"
#include "ComboTree.h"
#include "ComboTreeView.h"
#include "MenuItemView.h"
#include "MenuList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTreeView>
#include <QVector>

#include <algorithm>
#include <iterator>

namespace ProgramFront {

enum class Kind {
    Windows,     // nothing open over the program's windows
    ActionList,  // the output picker's tree (ComboTree), open
    ChoiceList,  // a combo box's pop-up list (ComboItemView, or the toolkit's own)
    MenuList,    // the widget kit's pop-up menu (MenuList)
    Menu,        // a QMenu the program made (a profile's menu)
    ToolkitMenu, // a QMenu of the toolkit's own (an edit field's)
    Panel,       // a pop-up panel of the program (main menu, mouse, information)
    Dialog,      // one of the program's dialogs
    FileDialog,  // the toolkit's file dialog: left at once
};

inline const char *name(Kind kind)
{
    switch (kind) {
    case Kind::Windows:
        return "windows";
    case Kind::ActionList:
        return "action list";
    case Kind::ChoiceList:
        return "choice list";
    case Kind::MenuList:
        return "pop-up menu";
    case Kind::Menu:
        return "menu";
    case Kind::ToolkitMenu:
        return "toolkit menu";
    case Kind::Panel:
        return "panel";
    case Kind::Dialog:
        return "dialog";
    case Kind::FileDialog:
        return "file dialog";
    }
    return "";
}
constexpr int kKinds = int(Kind::FileDialog) + 1;

struct Front
{
    Kind kind = Kind::Windows;
    // The open list, menu, panel or dialog; null over the windows.
    QPointer<QWidget> widget;
    // The rows of an open list.
    QPointer<QAbstractItemView> list;
};

inline bool shown(const QWidget *widget)
{
    return widget && widget->isVisible() && !widget->isMinimized();
}

// Every window of the program, those embedded in a graphics scene too.
inline QList<QWidget *> shownWindows()
{
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (shown(window) && window->windowType() != Qt::ToolTip && window->windowType() != Qt::Desktop)
            windows << window;
    }
    return windows;
}

inline bool isProgramClass(const QObject *object)
{
    return object->metaObject()->className()[0] != 'Q';
}

// A menu the program made and filled, as against the toolkit's own menu of
// an edit field.
inline bool isProgramMenu(const QMenu *menu)
{
    return menu->property("menu_type").isValid() || !menu->objectName().isEmpty()
           || (menu->parentWidget() && isProgramClass(menu->parentWidget()));
}

// The modal dialogs shown in a graphics scene (those of a widget embedded
// there), which the toolkit does not name as its active modal widget.
inline QList<QWidget *> embeddedModalDialogs(const QList<QWidget *> &windows)
{
    QList<QWidget *> dialogs;
    for (QWidget *window : windows) {
        if (window->graphicsProxyWidget() && qobject_cast<QDialog *>(window) && window->isModal())
            dialogs << window;
    }
    return dialogs;
}

// What is in front now, the open lists first: they take the keys.
inline Front current()
{
    const QList<QWidget *> windows = shownWindows();
    // An open list is in front of the dialog or window it belongs to.
    for (QWidget *window : windows) {
        for (ComboTree *picker : window->findChildren<ComboTree *>()) {
            if (picker->isPopupVisible() && shown(picker->popup()))
                return {Kind::ActionList, picker->popup(), picker->treeView()};
        }
    }
    for (QWidget *window : windows) {
        if (auto *menu = qobject_cast<MenuList *>(window))
            return {Kind::MenuList, menu, menu->findChild<MenuItemView *>()};
    }
    for (QWidget *window : windows) {
        // Found from the window the combo is in, the list's own window being
        // a child of it.
        for (ComboItemView *list : window->findChildren<ComboItemView *>()) {
            if (shown(list))
                return {Kind::ChoiceList, list->window(), list};
        }
    }
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (auto *menu = qobject_cast<QMenu *>(popup))
            return {isProgramMenu(menu) ? Kind::Menu : Kind::ToolkitMenu, menu, nullptr};
        // The toolkit's own combo box's list, where the program uses one.
        if (popup->inherits("QComboBoxPrivateContainer"))
            return {Kind::ChoiceList, popup, popup->findChild<QAbstractItemView *>()};
        return {Kind::Panel, popup, nullptr};
    }
    for (QWidget *window : QList<QWidget *>{QApplication::activeModalWidget()} + embeddedModalDialogs(windows)
                               + QList<QWidget *>{QApplication::activeWindow()}) {
        if (qobject_cast<QFileDialog *>(window))
            return {Kind::FileDialog, window, nullptr};
        if (qobject_cast<QDialog *>(window) && shown(window))
            return {Kind::Dialog, window, nullptr};
    }
    return {};
}

// A rectangle of a widget on the screen, where it is not covered; for a
// widget embedded in a graphics scene, where its view shows it. Empty when
// it is not on the screen.
inline QRect onScreen(QWidget *widget, const QRect &inWidget)
{
    QWidget *window = widget->window();
    if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget()) {
        const QGraphicsScene *scene = proxy->scene();
        if (!scene || scene->views().isEmpty())
            return QRect();
        QGraphicsView *view = scene->views().first();
        // Through the proxy's own transformation, which may ignore the
        // view's scale.
        const QRectF inProxy(proxy->subWidgetRect(window).topLeft() + widget->mapTo(window, inWidget.topLeft()),
                             inWidget.size());
        const QRect inViewport = proxy->deviceTransform(view->viewportTransform()).mapRect(inProxy).toAlignedRect();
        return onScreen(view->viewport(), inViewport);
    }
    const QRect visible = widget->visibleRegion().boundingRect() & inWidget;
    if (visible.isEmpty())
        return QRect();
    QRect rect(widget->mapToGlobal(visible.topLeft()), visible.size());
    rect &= window->geometry();
    if (QScreen *screen = widget->screen())
        rect &= screen->geometry();
    return rect;
}

// The rows of a list or tree that show now, at most 60.
inline QVector<QModelIndex> shownRows(QAbstractItemView *view)
{
    QVector<QModelIndex> rows;
    QWidget *viewport = view->viewport();
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        for (QModelIndex index = tree->indexAt(QPoint(2, 2)); index.isValid() && rows.size() < 60;
             index = tree->indexBelow(index)) {
            if (!tree->visualRect(index).intersects(viewport->rect()))
                break;
            rows << index;
        }
        return rows;
    }
    const QAbstractItemModel *model = view->model();
    for (int row = 0; model && row < model->rowCount(view->rootIndex()) && rows.size() < 60; ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (view->visualRect(index).intersects(viewport->rect()))
            rows << index;
    }
    return rows;
}

// What opens an action list in those windows: the pickers shown whose list
// is closed, and the expert view's cards' buttons for the library.
inline QVector<QWidget *> closedPickers(const QList<QWidget *> &roots)
{
    QVector<QWidget *> pickers;
    for (QWidget *root : roots) {
        for (ComboTree *picker : root->findChildren<ComboTree *>()) {
            if (picker->isVisible() && picker->isEnabled() && !picker->isPopupVisible())
                pickers << picker;
        }
        for (QWidget *button : root->findChildren<QAbstractButton *>(QStringLiteral("pushButton_actionLibrary"))) {
            if (button->isVisible() && button->isEnabled())
                pickers << button;
        }
    }
    return pickers;
}

// How a control that opens a rarely seen window is worked.
enum class Gesture { Click, RightClick, HoverThenRename };

struct Opener
{
    QByteArray what; // what it opens, for the log
    QPointer<QWidget> widget;
    Gesture gesture;
    QRect rect; // where in the widget
};

// The openers of one kind, and how often the kind is chosen: the ways to
// the action lists and the rename dialogs, which lie deeper, more often.
struct Openers
{
    int weight = 1;
    QVector<Opener> of;
};

// The controls of the shown windows (or the dialog) that open the program's
// rarely reached windows: the choice lists, the action lists and the editors
// that hold them (an input on the simple view's picture, the expert view's
// mappings page), the rename dialog of an action (the picker's button on
// hover) and of a profile (its menu's Duplicate), the profile, link and
// settings dialogs, the mouse panel with the calibration, the main menu with
// the calibration and the firmware, the expert view's profile menu.
inline QVector<Openers> openers(const QList<QWidget *> &roots)
{
    struct Named
    {
        const char *objectName;
        const char *opens;
        int weight;
    };
    static const Named named[] = {
        {"pushButton_settings", "the settings", 1},
        {"pushButton_mouse", "the mouse panel (calibration)", 1},
        {"pushButton_info", "the information panel (firmware)", 1},
        {"pushButton_create", "the profile dialog", 1},
        {"pushButton_manage", "the profile manager", 1},
        {"btn_add_app", "the link dialog", 1},
        {"pushButton_mainMenu", "the main menu (calibration, firmware)", 1},
        {"pushButton_profileMenu", "the profile menu (rename)", 3},
        {"pushButton_menu", "a card's menu", 3},
        {"pushButton_add", "the link or new-profile dialog", 1},
        {"pushButton_update", "the firmware update", 1},
        {"pushButton_mappings", "the mappings page (action lists)", 3},
    };
    enum { Rename, ActionList, ChoiceList, ProfileMenu, InputEditor, FirstNamed };
    QVector<Openers> groups(FirstNamed + int(std::size(named)));
    groups[Rename].weight = groups[ActionList].weight = 6;
    groups[ChoiceList].weight = groups[ProfileMenu].weight = groups[InputEditor].weight = 3;
    for (size_t i = 0; i < std::size(named); ++i)
        groups[FirstNamed + int(i)].weight = named[i].weight;
    for (QWidget *picker : closedPickers(roots)) {
        if (qobject_cast<ComboTree *>(picker))
            groups[Rename].of.append({"the action's rename dialog", picker, Gesture::HoverThenRename, picker->rect()});
        groups[ActionList].of.append({"the action list", picker, Gesture::Click, picker->rect()});
    }
    for (QWidget *root : roots) {
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !widget->isEnabled())
                continue;
            if (qobject_cast<ComboBox *>(widget)) {
                groups[ChoiceList].of.append({"a choice list", widget, Gesture::Click, widget->rect()});
                continue;
            }
            if (qstrcmp(widget->metaObject()->className(), "ProfileButton") == 0) {
                groups[ProfileMenu].of.append(
                    {"the profile's menu (rename, modify)", widget, Gesture::RightClick, widget->rect()});
                continue;
            }
            if (auto *view = qobject_cast<QGraphicsView *>(widget); view && view->scene()) {
                for (QGraphicsItem *item : view->items(view->viewport()->rect())) {
                    if (dynamic_cast<ButtonGraphicsItem *>(item) && item->isVisible())
                        groups[InputEditor].of.append({"an input's editor (action lists)", view->viewport(),
                                                       Gesture::Click,
                                                       item->deviceTransform(view->viewportTransform())
                                                               .mapRect(item->boundingRect())
                                                               .toAlignedRect()
                                                           & view->viewport()->rect()});
                }
                continue;
            }
            if (!qobject_cast<QAbstractButton *>(widget))
                continue;
            for (size_t i = 0; i < std::size(named); ++i) {
                if (widget->objectName() == QLatin1String(named[i].objectName))
                    groups[FirstNamed + int(i)].of.append({named[i].opens, widget, Gesture::Click, widget->rect()});
            }
        }
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Openers &group) { return group.of.isEmpty(); }),
                 groups.end());
    return groups;
}

} // namespace ProgramFront

/*
 * Builds a test host for an OutputBar whose output model is filled from the library text below, so
 * the bar's combo pop-up and tree can be driven by clicks and keys. In every place except Expert,
 * the page is embedded in a QGraphicsScene through a proxy widget and shown by a fixed-size
 * QGraphicsView. In Expert, the page itself is the top-level window. Call show() before
 * openPopup() or the row helpers, because clicks need an exposed window. The tree and pop-up
 * helpers reach the bar's combo through combo() and tree().
 */
#include "PickerHost.h"

#include "ActionLibrary.h"
#include "WidgetDriver.h"

#include <QGraphicsProxyWidget>
#include <QVBoxLayout>
#include <QtTest>

// Rows carry fewer fields than the header names, leaving the trailing columns empty. The loop then
// appends single-key letter rows.
QByteArray pickerLibraryFile()
{
    QStringList lines{
        "Depth,Category,Name,Input,Press,Release,Notes,Category zh_TW,Name zh_TW",
        "0,Editing,Copy,None,ControlLeft↓ + C↓,C↑ + ControlLeft↑",
        "0,Editing,Paste,None,ControlLeft↓ + V↓,V↑ + ControlLeft↑",
        "0,Editing > Text,Bold,None,ControlLeft↓ + B↓,B↑ + ControlLeft↑",
        "0,Editing > Text,Code Block,None,ControlLeft↓ + E,ControlLeft↑",
        "0,Media > Recording,Record Screen,None,F9,None",
        "0,Clicks,Left with nested,None,MouseButton1↓,MouseButton1↑",
        "1,Clicks,Inner copy,Button 2,C,None",
        "1,Clicks,Inner paste,Button 3,V,None",
    };
    // The range 'A' to 'Y' is inclusive, which adds 25 rows, each pressing the letter alone with
    // no release.
    for (char letter = 'A'; letter <= 'Y'; ++letter)
        lines << QStringLiteral("0,Letters,Letter %1,None,%1,None").arg(QChar(letter));
    // Without the final newline, the last row would be the only one not ending in a line break.
    return lines.join('\n').toUtf8() + '\n';
}

// simple is true for every place but Expert, and it picks both the bar's look and how the page is
// hosted.
PickerHost::PickerHost(InputMapActionConfig *mapping, Place place)
    : simple(place != Expert)
{
    ActionLibrary::fillModel(entries, &library);
    page = new QWidget;
    page->setObjectName("page");
    page->setStyleSheet("QWidget#page { background: #1d2040; }");
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    // The bar is parented to the page, so it is deleted together with the page in both hosting
    // modes.
    bar = new OutputBar(mapping, "v", simple, page);
    bar->setProperty("frame_type", simple ? "output_container" : "");
    bar->setFixedHeight(simple ? 40 : 20);
    // SimpleBottom puts the stretch above the bar to push it to the bottom. Other places put the
    // stretch below, keeping the bar at the top.
    if (place == SimpleBottom)
        layout->addStretch();
    layout->addWidget(bar);
    if (place != SimpleBottom)
        layout->addStretch();
    bar->setOutputModel(&library, entries);

    if (simple) {
        page->resize(520, 440);
        scene = std::make_unique<QGraphicsScene>();
        proxy = scene->addWidget(page); // owns the page
        // The scene rect, the page size and the view size are all 520×440, so scene and view
        // coordinates line up without scrolling.
        scene->setSceneRect(0, 0, 520, 440);
        view = std::make_unique<QGraphicsView>(scene.get());
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFixedSize(520, 440);
    } else {
        // In Expert there is no scene or proxy, so the window member owns the page.
        window.reset(page);
        page->resize(520, 300);
    }
}

PickerHost::~PickerHost()
{
    // The view goes before the scene, which deletes the page with the bar.
    view.reset();
    scene.reset();
}

bool PickerHost::show()
{
    QWidget *top = simple ? static_cast<QWidget *>(view.get()) : window.get();
    top->show();
    top->activateWindow();
    return QTest::qWaitForWindowExposed(top);
}

QWidget *PickerHost::popup() const
{
    return combo()->popup();
}

QWidget *PickerHost::keyTarget() const
{
    return tree()->isVisible() ? static_cast<QWidget *>(tree()) : popup();
}

bool PickerHost::openPopup()
{
    ComboTree *c = combo();
    if (simple) {
        const QPoint inPage = c->mapTo(page, c->rect().center());
        // The combo's centre is mapped from the combo to the page, then through the proxy to the
        // scene, then to the view. The click goes to the viewport because the embedded widgets
        // receive input only through the view.
        const QPoint inView = view->mapFromScene(proxy->mapToScene(QPointF(inPage)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, inView);
    } else {
        QTest::mouseClick(c, Qt::LeftButton);
    }
    // The result is true only when the combo reports its pop-up open and the pop-up widget exists
    // and is visible.
    return c->isPopupVisible() && popup() && popup()->isVisible();
}

QStringList PickerHost::shownRows() const
{
    return WidgetDriver::shownTreeRows(tree());
}

bool PickerHost::clickRow(const QString &text)
{
    return WidgetDriver::clickTreeRow(tree(), text);
}

bool PickerHost::clickArrow(const QString &text)
{
    return WidgetDriver::clickTreeRow(tree(), text, true);
}

QRect PickerHost::comboRect() const
{
    return QRect(combo()->mapToGlobal(QPoint(0, 0)), combo()->size());
}

QRect PickerHost::popupRect() const
{
    return popup()->geometry();
}

QWidget *PickerHost::picture() const
{
    // This is the same top-level widget that show() displays.
    return simple ? static_cast<QWidget *>(view.get()) : window.get();
}

#include "ComboBox.h"

#include "ComboItemView.h"

#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const char *const popupScrollBarStyle =
    "QScrollBar:vertical { background-color: #b2afaf; width: 14px; border-radius: 0px; }"
    "QScrollBar:horizontal { background-color: #b2afaf; height: 14px; border-radius: 0px; }"
    "QScrollBar::handle:vertical, QScrollBar::handle:horizontal { background-color: #666666; "
    "margin: 4 4 4 4; border-radius: 3px; }"
    "QScrollBar::add-line:vertical, QScrollBar::add-line:horizontal,"
    "QScrollBar::sub-line:vertical, QScrollBar::sub-line:horizontal { background-color: #b2afaf; "
    "border-radius: 7px; }"
    "QScrollBar::add-page:vertical, QScrollBar::add-page:horizontal,"
    "QScrollBar::sub-page:vertical, QScrollBar::sub-page:horizontal { background-color: #b2afaf; }";

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    texts.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
    , popupModel(new QStandardItemModel(this))
{
    installEventFilter(this);
}

ComboBox::ComboBox(QComboBox *source, QWidget *parent)
    : QComboBox(parent)
    , popupModel(new QStandardItemModel(this))
{
    setStyleSheet(source->styleSheet());
    setFixedSize(source->size());
    const QStringList texts = itemTexts(source);
    addItems(texts);
    buildPopup();
    fillPopupModel(texts);
    selectRow(currentIndex());
}

void ComboBox::setItems(const QStringList &texts)
{
    clear();
    insertItems(0, texts);
    // The pop-up built later checks the row shown now, not one set before.
    rememberedIndex = currentIndex();
    fillPopupModel(texts);
    if (popup)
        selectRow(currentIndex());
}

void ComboBox::setPopupItems(const QStringList &texts)
{
    fillPopupModel(texts);
    if (popup)
        selectRow(currentIndex());
}

void ComboBox::setCurrentIndex(int index)
{
    QComboBox::setCurrentIndex(index);
    rememberedIndex = index;
    if (popup)
        selectRow(index);
}

void ComboBox::setPopupColor(const QColor &color)
{
    popupColor = color;
    if (popup)
        restyle();
}

void ComboBox::setPopupWidth(int width)
{
    popupWidth = width;
}

void ComboBox::addSelectedItemStyle()
{
    listStyle += QStringLiteral("QListView::item:selected:hover { height: %1px; color: #373737; "
                                "background-color: #ffda00; }"
                                "QListView::item:selected:!hover { height: %1px; color: #ffda00; "
                                "background-color: #b2afaf; }")
                     .arg(rowHeight);
}

void ComboBox::fillPopupModel(const QStringList &texts)
{
    popupModel->clear();
    for (const QString &text : texts)
        popupModel->appendRow(new QStandardItem(text));
    checkedRow = -1;
}

void ComboBox::updatePopupChecks(int row)
{
    const QIcon check(checkPixmap);
    const QIcon blank(blankPixmap);
    for (int i = 0; i < popupModel->rowCount(); ++i)
        popupModel->item(i)->setIcon(i == row ? check : blank);
    checkedRow = row >= 0 && row < popupModel->rowCount() ? row : -1;
}

// The one path by which a row becomes the chosen one, whether the user
// clicked it or the program set it.
void ComboBox::selectRow(int row)
{
    updatePopupChecks(row);
    if (list && popupModel->rowCount() > 0)
        list->selectionModel()->setCurrentIndex(popupModel->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // No row means nothing was chosen: receivers take the argument as a row.
    if (row >= 0 && row < popupModel->rowCount())
        emit selected(row);
    QComboBox::setCurrentIndex(row);
    if (popup)
        popup->hide();
}

void ComboBox::buildPopup()
{
    if (popupWidth < width())
        popupWidth = width();

    popup = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    popup->setMinimumHeight(rowHeight + 10);
    popup->setStyleSheet(popupScrollBarStyle);

    auto *windowLayout = new QVBoxLayout(popup);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);
    popupFrame = new QFrame(popup);
    windowLayout->addWidget(popupFrame);
    auto *frameLayout = new QVBoxLayout(popupFrame);
    frameLayout->setContentsMargins(0, 5, 0, 5);
    frameLayout->setSpacing(0);

    list = new ComboItemView(popupFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(true);
    list->setFocusPolicy(Qt::WheelFocus);
    list->setModel(popupModel);
    frameLayout->addWidget(list);

    restyle();
    connect(list, &ComboItemView::focusOutHide, popup, &QWidget::hide);
    connect(list, &ComboItemView::escaped, this, [this] { focusBefore.giveBack(); });
    connect(list, &ComboItemView::clicked, this, [this](const QModelIndex &index) {
        selectRow(index.row());
        keyboardBack();
    });

    updatePopupChecks(rememberedIndex);
}

void ComboBox::restyle()
{
    popupFrame->setStyleSheet(
        QStringLiteral("QFrame { border-radius: 5px; background-color: %1; }").arg(popupColor.name()));
    // One row is lit: the current one, which the keys move and the pointer
    // takes as it moves (ComboItemView); a row under a resting pointer is
    // not lit beside it.
    listStyle += QStringLiteral("QListView { background-color: %2; outline: none; }"
                                "QListView::item { font-size: 13px; color: #3f3f3f; background-color: %2; "
                                "height: %1px; }"
                                "QListView::item:focus, QListView::item:selected:focus { height: %1px; "
                                "color: #373737; background-color: #ffda00; }")
                     .arg(rowHeight)
                     .arg(popupColor.name());
    list->setStyleSheet(listStyle);
}

void ComboBox::showPopup()
{
    if (!popup)
        buildPopup();
    const int rows = popupModel->rowCount();
    if (rows == 0)
        return;

    const QRect screenRect = screen()->geometry();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    int x = topLeft.x();
    int y = topLeft.y();
    const int w = popupFollowsWidth ? width() : popupWidth;
    const int h = rows * rowHeight + 10;

    popup->setMaximumHeight(screenRect.height());
    popup->setGeometry(x, y, w, h);
    list->startAt(chosenRow());
    focusBefore.remember(popup);
    popup->show();

    // Corrections against the screen's edges, in this order.
    const int left = screenRect.x();
    const int top = screenRect.y();
    if (x < left)
        x = left + 5;
    if (y < top)
        y = top + 5;
    if (x + w > left + screenRect.width())
        x = left + screenRect.width() - w - 5;
    if (y + h > top + screenRect.height()) {
        if (y - top > h) {
            // Opens upwards, its last row ending at the combo's lower edge.
            y += height() - h;
        } else if (y - top < screenRect.height() / 2) {
            popup->setMaximumHeight(top + screenRect.height() - y - 5);
        } else {
            // The room above; measured from the screen's top so that a screen
            // below another one keeps the list on it.
            popup->setMaximumHeight(y - top);
            y = top + 5;
        }
    }
    popup->move(x, y);
    popup->activateWindow();
    list->setFocus();
    // Where the list is shorter than its rows.
    list->scrollTo(list->currentIndex());
}

bool ComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolling past a combo must never change its choice.
    if (watched == this && event->type() == QEvent::Wheel)
        return true;
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::keyboardBack()
{
    // As after Escape, the keyboard goes back to the window the list opened
    // over: to the combo, or where the choice moved that window's focus on
    // (a page that takes the combo's place).
    QWidget *target = window()->focusWidget();
    focusBefore = PopupFocus();
    if (!target || !target->isVisible())
        return;
    target->window()->activateWindow();
    target->setFocus(Qt::PopupFocusReason);
}

int ComboBox::chosenRow() const
{
    const int row = popup ? checkedRow : rememberedIndex;
    return row >= 0 && row < popupModel->rowCount() ? row : -1;
}

int ComboBox::rowForKey(int key, const QString &text) const
{
    const int rows = popupModel->rowCount();
    const int chosen = chosenRow();
    if (rows == 0)
        return -1;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return qMax(chosen - 1, 0);
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return qMin(chosen + 1, rows - 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return rows - 1;
    default:
        break;
    }
    // A letter: the next row after the chosen one that begins with it, so
    // that the same letter again steps through those rows.
    for (int step = 1; step <= rows; ++step) {
        const int row = (chosen + step) % rows;
        if (popupModel->item(row)->text().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool plain = !(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Return opens the list as Space does: the toolkit's combo would leave
    // it to the dialog's default button.
    const bool opens =
        (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F4))
        || (key == Qt::Key_Down && (held & Qt::AltModifier));
    if (opens) {
        showPopup();
        return;
    }
    // The toolkit's combo would show the row these keys move to without
    // choosing it: here they choose it, as a click in the list does.
    const QString text = event->text();
    const bool letter = text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                       || key == Qt::Key_Home || key == Qt::Key_End;
    if (!plain || !(moves || letter)) {
        event->ignore();
        return;
    }
    const int row = rowForKey(key, text);
    if (row >= 0 && row != chosenRow()) {
        rememberedIndex = row;
        selectRow(row);
    }
}

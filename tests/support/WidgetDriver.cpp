#include "WidgetDriver.h"

#include "TimeBounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

namespace {

QWidget *reachable(const QWidget *root, const QString &objectName)
{
    QWidget *widget = WidgetDriver::child(root, objectName);
    if (!widget) {
        qWarning().noquote() << "WidgetDriver: no widget named" << objectName;
        return nullptr;
    }
    if (!widget->isVisible() || !widget->isEnabled()) {
        qWarning().noquote() << "WidgetDriver:" << objectName << "is hidden or disabled";
        return nullptr;
    }
    return widget;
}

// One word of WidgetDriver::pressKeys, pressed and released at target (a
// window or a widget).
template<class Target>
bool sendKey(const QString &word, Target *target)
{
    static const QHash<QString, Qt::Key> modifierKeys{
        {QStringLiteral("Shift"), Qt::Key_Shift},
        {QStringLiteral("Ctrl"), Qt::Key_Control},
        {QStringLiteral("Alt"), Qt::Key_Alt},
    };
    if (word.size() == 1 && word.at(0).unicode() < 0x80) {
        QTest::keyClick(target, word.at(0).toLatin1());
        return true;
    }
    if (modifierKeys.contains(word)) {
        QTest::keyClick(target, modifierKeys.value(word));
        return true;
    }
    const QKeySequence sequence = QKeySequence::fromString(word, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0] == Qt::Key_unknown) {
        qWarning().noquote() << "WidgetDriver: no key" << word;
        return false;
    }
    const auto key = Qt::Key(sequence[0] & ~Qt::KeyboardModifierMask);
    const auto modifiers = Qt::KeyboardModifiers(sequence[0] & Qt::KeyboardModifierMask);
    if (key == Qt::Key_Space && !modifiers)
        QTest::keyClick(target, ' ');
    else if (modifiers & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        QTest::sendKeyEvent(QTest::Click, target, key, QString(QChar(key - Qt::Key_A + 1)), modifiers);
    else
        QTest::keyClick(target, key, modifiers);
    return true;
}

} // namespace

namespace WidgetDriver {

QString shownText(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    return label->text();
}

bool pressKeys(const QString &keys)
{
    for (const QString &word : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Between two windows the focus is on its way through the window
        // manager, which takes its time on a busy machine.
        (void)QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, TimeBounds::answerMs);
        QWindow *window = QGuiApplication::focusWindow();
        if (!window) {
            qWarning().noquote() << "WidgetDriver: no window has the focus for" << word;
            return false;
        }
        if (!sendKey(word, window))
            return false;
    }
    return true;
}

bool pressKey(const QString &word, QWidget *widget)
{
    return sendKey(word, widget);
}

QString shownButtonText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            shown += text.at(i);
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            shown += text.at(++i);
    }
    return shown;
}

bool clickText(const QWidget *root, const QString &text)
{
    if (!root)
        return false;
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            return true;
        }
    }
    return false;
}

bool click(const QWidget *root, const QString &objectName)
{
    QWidget *widget = reachable(root, objectName);
    if (!widget)
        return false;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    return true;
}

bool typeInto(const QWidget *root, const QString &objectName, const QString &text, bool replace)
{
    QWidget *widget = reachable(root, objectName);
    if (!widget)
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    if (replace)
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    return true;
}

QString outputFolder()
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QString folder =
        executable.absolutePath() + QLatin1Char('/') + executable.fileName() + QStringLiteral("-output");
    QDir().mkpath(folder);
    return folder;
}

QString grabToPng(QWidget *widget, const QString &name)
{
    if (!widget)
        return QString();
    const QString path = outputFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path, "PNG")) {
        qWarning().noquote() << "WidgetDriver: could not write" << path;
        return QString();
    }
    return path;
}

QModelIndex shownTreeRow(const QTreeView *tree, const QString &text, const QModelIndex &parent)
{
    const QAbstractItemModel *model = tree ? tree->model() : nullptr;
    if (!model)
        return QModelIndex();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (tree->isRowHidden(row, parent))
            continue;
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        if (tree->isExpanded(index)) {
            const QModelIndex found = shownTreeRow(tree, text, index);
            if (found.isValid())
                return found;
        }
    }
    return QModelIndex();
}

namespace {

void collectRows(const QTreeView *tree, const QModelIndex &parent, QStringList *rows)
{
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (tree->isRowHidden(row, parent))
            continue;
        const QModelIndex index = model->index(row, 0, parent);
        rows->append(index.data().toString());
        if (tree->isExpanded(index))
            collectRows(tree, index, rows);
    }
}

} // namespace

QStringList shownTreeRows(const QTreeView *tree)
{
    QStringList rows;
    if (tree && tree->model() && tree->isVisible())
        collectRows(tree, QModelIndex(), &rows);
    return rows;
}

bool clickTreeRow(QTreeView *tree, const QString &text, bool onArrow)
{
    const QModelIndex index = shownTreeRow(tree, text);
    if (!index.isValid())
        return false;
    tree->scrollTo(index);
    const QRect rect = tree->visualRect(index);
    const QPoint point = onArrow ? QPoint(rect.left() - tree->indentation() / 2, rect.center().y()) : rect.center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

} // namespace WidgetDriver

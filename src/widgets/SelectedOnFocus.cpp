#include "SelectedOnFocus.h"

#include <QFocusEvent>
#include <QLabel>
#include <QTextDocument>

SelectedOnFocus::SelectedOnFocus(QLabel *label, const QString &part)
    : QObject(label)
    , m_label(label)
    , m_part(part)
{
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse
                                   | Qt::TextSelectableByKeyboard);
    // A label selectable by keys still takes the focus by clicks only.
    label->setFocusPolicy(Qt::StrongFocus);
    label->installEventFilter(this);
}

bool SelectedOnFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_label || event->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return false;
    // Positions in the text as the label lays it out: rich text read as a
    // document, where markup and entities take no place.
    const QString text = m_label->text();
    QTextDocument shown;
    if (m_label->textFormat() == Qt::RichText || (m_label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        shown.setHtml(text);
    else
        shown.setPlainText(text);
    const int start = int(shown.toPlainText().indexOf(m_part));
    if (start >= 0)
        m_label->setSelection(start, int(m_part.size()));
    return false;
}

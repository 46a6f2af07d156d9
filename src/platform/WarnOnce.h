#pragma once
// Warnings of a kind that may come again and again (a desktop's malformed
// messages, a lost connection retried): each kind reaches the log once, until
// reset (when the connection has held again). The kind is the caller's own
// wording of the fault, never a value a peer chose, so that the kinds stay few.

#include <QSet>
#include <QString>

class WarnOnce
{
public:
    // The prefix, when given, stands before every text.
    explicit WarnOnce(const QString &prefix = QString());

    void operator()(const QString &kind, const QString &text);
    // Every kind is logged once more.
    void reset() { kinds.clear(); }

private:
    QString prefix;
    QSet<QString> kinds;
};

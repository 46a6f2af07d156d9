#pragma once
// Warnings of a kind that may come again and again (a desktop's malformed
// messages, a lost connection retried): each kind reaches the log once.

#include <QSet>
#include <QString>

class WarnOnce
{
public:
    // The prefix, when given, stands before every text.
    explicit WarnOnce(const QString &prefix = QString());

    void operator()(const QString &kind, const QString &text);

private:
    QString prefix;
    QSet<QString> kinds;
};

/*
 * Logs each kind's text only the first time it comes; later ones of that kind are dropped until
 * reset() empties the set.
 */
#include "WarnOnce.h"

#include <QDebug>

WarnOnce::WarnOnce(const QString &prefix)
    : prefix(prefix)
{}

void WarnOnce::operator()(const QString &kind, const QString &text)
{
    if (kinds.contains(kind))
        return;
    kinds.insert(kind);
    if (prefix.isEmpty())
        qWarning().noquote() << text;
    else
        qWarning().noquote() << prefix << text;
}

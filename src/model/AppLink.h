#pragma once
// How a profile's linked application names a program. A link is kept as it
// was made: the bare file name the link dialog gives (Game.exe), or a full
// path, Windows (C:\Games\Game.exe) or Unix (/opt/game/Game.exe), as older
// or imported configurations hold them. It names the program whose file
// name is the same, letter case aside, since that is how the foreground
// application is matched to its profile. Every place that compares links
// with each other or with a running program asks here, so that the link
// dialog, the question about a link another profile has and the switching
// agree.

#include <QString>
#include <QStringList>

namespace AppLink {

// The part of a link after its last "\" or "/" (the whole link without one).
QString fileName(const QString &link);
// Whether both name the same program: equal file names, letter case aside.
// Either may be a link or a program's file name; an empty file name names
// nothing.
bool sameProgram(const QString &link, const QString &other);
// The position of the first of links naming the same program as other; -1
// when none does.
int indexIn(const QStringList &links, const QString &other);

} // namespace AppLink

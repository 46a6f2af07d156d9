#pragma once
// Pictures of the resource tree at the screen's device pixel ratio. The
// picture generator draws each picture also at twice its size beside it, as
// name@2x.png; where the ratio asks for more than one pixel per point, that
// file is taken, so that a 150 % or 200 % desktop sees it sharp. Style
// sheets find the larger file by themselves.

#include <QPixmap>
#include <QString>

namespace SharpPixmap {

// The file to draw at that ratio, as the toolkit picks it: the picture's
// name@Nx variant for the ratio rounded up (or the next smaller one there
// is) where the ratio is above 1, else the picture's own; its ratio in
// fileRatio.
QString fileFor(const QString &path, qreal ratio, qreal *fileRatio = nullptr);

// The picture for that ratio, its device pixel ratio set, so that it lays out
// at the picture's size in points. Null when the file cannot be read.
QPixmap load(const QString &path, qreal ratio);
// At the application's device pixel ratio (the largest of its screens').
QPixmap load(const QString &path);

} // namespace SharpPixmap

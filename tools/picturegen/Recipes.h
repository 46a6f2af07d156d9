#pragma once
// The recipes of the manifest: each draws one file from its size and its
// arguments.

#include "PictureManifest.h"

#include <QByteArray>
#include <QString>

class Recipes
{
public:
    // The file's bytes (PNG, or GIF for the animation), or empty with error
    // set when the recipe is unknown or its arguments do not fit it. scale 2
    // draws the picture with twice the pixels each way, for screens of twice
    // the density (the animation has one size only).
    static QByteArray render(const PictureEntry &entry, QString *error, int scale = 1);
    // The file of the picture at twice the size beside it ("name@2x.png"),
    // empty for a file that has none: the animation, and the mouse pictures,
    // which the views' scenes always draw smaller than their own size (at
    // 2x, about one of their pixels to each of the screen's).
    static QString largerPath(const PictureEntry &entry);
};

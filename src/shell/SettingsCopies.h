#pragma once
// The two copies the settings dialog makes for the user: the log file onto
// the desktop, and a picture into the settings folder as the simple view's
// background. Both are written through a temporary file beside the target,
// so a failed copy leaves nothing half-written.

#include "PictureBounds.h"

#include <QSize>
#include <QString>

namespace SettingsCopies {

// The desktop folder's "log.txt", worked out once per run.
QString desktopLogPath();
// Copies the settings folder's "log.txt" (never "log1.txt") to
// desktopLogPath(), making the desktop folder when it is missing. A file
// already there is never replaced: false, with the reason.
bool copyLogToDesktop(QString *reason);

// Whether the file name ends in one of the picture types the background
// accepts (png, bmp, jpg, jpeg, in any letter case).
bool isPictureName(const QString &fileName);
enum class BackgroundCopy {
    Copied,
    NotAPicture, // not named as a picture, empty, or does not load as one
    TooLarge,    // larger than any screen shows (PictureBounds), by its header
    NotRead,     // the chosen file could not be read
    NotWritten,  // the copy in the settings folder could not be made
};
// Copies the chosen picture into the settings folder under its own file name
// and gives that path in target. Its size is read from its header first: one
// larger than drawn (by default the largest the simple view is drawn at on
// the screens there are) is read scaled down to fit it, its proportions kept, and
// written in the format its name says; any other is copied byte for byte.
// Choosing the copy that already lies there keeps it as it is, unless it is
// larger than drawn. After a good copy the previous copy goes, but only when
// it is a picture directly in the settings folder and not the new one: the
// path comes from the settings file, and nothing else is deleted through it.
// Anything but Copied comes with the reason, and leaves the previous copy
// and a file at the target as they were.
BackgroundCopy copyBackground(const QString &chosen, const QString &previous, QString *target, QString *reason,
                              const QSize &drawn = PictureBounds::largestDrawnOnScreens());

} // namespace SettingsCopies

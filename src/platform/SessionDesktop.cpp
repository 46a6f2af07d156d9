/*
 * Maps the session's environment to a desktop name; a set SWAYSOCK wins, then sway, GNOME or KDE
 * anywhere in XDG_CURRENT_DESKTOP, else its first entry, and the other two functions build on that
 * name.
 */
#include "SessionDesktop.h"

#include <QStringList>

namespace SessionDesktop {

namespace {
const QString sway = QStringLiteral("sway");
} // namespace

QString name(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("SWAYSOCK")).isEmpty())
        return sway;
    const QStringList names =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The session names the desktop, a distribution's flavour of it first at
    // times ("ubuntu:GNOME"); users know its window manager by name.
    const auto named = [&names](const char *desktop) {
        for (const QString &each : names) {
            // Blanks around an entry and case are ignored, so "ubuntu: gnome" still gives GNOME
            // Shell.
            if (each.trimmed().compare(QLatin1String(desktop), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (named("sway"))
        return sway;
    if (named("GNOME"))
        return QStringLiteral("GNOME Shell");
    if (named("KDE"))
        return QStringLiteral("KWin");
    // value(0) yields an empty string when the variable is unset or holds only colons.
    return names.value(0).trimmed();
}

QString described(const QProcessEnvironment &environment)
{
    const QString desktop = name(environment);
    return desktop.isEmpty() ? QStringLiteral("the desktop") : desktop;
}

bool keepsMinimisedWindows(const QProcessEnvironment &environment)
{
    // Any other desktop, or none named, counts as keeping minimised windows.
    return name(environment) != sway;
}

} // namespace SessionDesktop

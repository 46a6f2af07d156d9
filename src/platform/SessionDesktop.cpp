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
    for (const QString &each : names) {
        if (each.compare(sway, Qt::CaseInsensitive) == 0)
            return sway;
    }
    const QString first = names.value(0).trimmed();
    // The session names the desktop; users know its window manager by name.
    if (first.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GNOME Shell");
    if (first.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("KWin");
    return first;
}

QString described(const QProcessEnvironment &environment)
{
    const QString desktop = name(environment);
    return desktop.isEmpty() ? QStringLiteral("the desktop") : desktop;
}

bool keepsMinimisedWindows(const QProcessEnvironment &environment)
{
    return name(environment) != sway;
}

} // namespace SessionDesktop

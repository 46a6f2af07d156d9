#include "AppIdentifier.h"

#include "DesktopEntry.h"
#include "DesktopEntryRegistry.h"
#include "ForegroundWrapper.h"
#include "ProcessTools.h"
#include "SettingsFile.h"

#include <QDateTime>
#include <QDebug>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString frameHostName = QStringLiteral("ApplicationFrameHost.exe");

// The applications folders, the user's first.
QStringList applicationsFolders()
{
    return QStringList{DesktopEntryRegistry::userApplicationsFolder()}
           + DesktopEntryRegistry::systemApplicationsFolders();
}

// What tells whether the folders changed: each one's time of change.
QString foldersStamp(const QStringList &folders)
{
    QString stamp;
    for (const QString &folder : folders)
        stamp += folder + QLatin1Char('=') + QString::number(QFileInfo(folder).lastModified().toMSecsSinceEpoch())
                 + QLatin1Char('\n');
    return stamp;
}

// A program's path with its links resolved, as it is when it does not lead
// to a file; a name without folder as it is.
QString resolved(const QString &program)
{
    if (!program.startsWith(QLatin1Char('/')))
        return program;
    const QString target = QFileInfo(program).canonicalFilePath();
    return target.isEmpty() ? program : target;
}

// An entry's "Icon": a file when absolute, else a name of the icon theme.
QIcon iconOf(const QString &value)
{
    if (value.startsWith(QLatin1Char('/')))
        return QFileInfo(value).isFile() ? QIcon(value) : QIcon();
    return QIcon::fromTheme(value);
}

} // namespace

AppIdentifier::AppIdentifier(WindowSystem &windows, ProcessTools &processes, const QString &settingsPath,
                             QObject *parent)
    : QObject(parent)
    , windows(windows)
    , processes(processes)
{
    retryTimer.setInterval(100);
    connect(&retryTimer, &QTimer::timeout, this, &AppIdentifier::retryUwpChild);

    QSettings settings(settingsPath, QSettings::IniFormat);
    recheckTimer.setInterval(250);
    recheckLimit = SettingsFile::readInteger(settings, SettingsFile::recheckAppSwitchTimeoutKey) * 4;
    if (recheckLimit > 0)
        connect(&recheckTimer, &QTimer::timeout, this, &AppIdentifier::recheckForeground);
    adminAppDetection = settings.value("AdminAppDetection", false).toBool();
    // The default holds the empty name, so that an unidentified process is
    // not announced unless the user listed names of their own.
    ignoredApps << QStringLiteral("dwm.exe") << settings.value("IgnoredApps", QStringList{QString()}).toStringList();
}

QString AppIdentifier::identifyApp(quint32 processId)
{
    QString name = processes.programName(processId);
    if (name.isEmpty() && adminAppDetection)
        name = identifyViaTasklist(processId);
    qDebug().noquote() << "ForegroundDetector: App identified:" << name;
    return name;
}

QString AppIdentifier::identifyViaTasklist(quint32 processId)
{
    qDebug() << "ForegroundDetector: Unable to open process with PID" << processId << ", identifying via tasklist";
    return processes.shortName(processId);
}

QString AppIdentifier::findUwpChildApp(quint32 processId, WindowId window)
{
    qDebug() << "ForegroundDetector: Enumerating child windows for PID:" << processId;
    const QVector<WindowId> children = windows.descendants(window);
    for (WindowId child : children) {
        const quint32 childProcessId = windows.windowProcessId(child);
        if (childProcessId != processId)
            return identifyApp(childProcessId);
    }
    return QString();
}

QIcon AppIdentifier::appIcon(WindowId window)
{
    const QIcon own = windows.windowIcon(window);
    if (!own.isNull())
        return own;
    const QString path = processes.executablePath(windows.windowProcessId(window));
    const QIcon entry = iconOf(desktopEntryIcon(path));
    if (!entry.isNull())
        return entry;
    return QFileIconProvider().icon(QFileInfo(path));
}

QString AppIdentifier::desktopEntryIcon(const QString &executablePath)
{
    if (executablePath.isEmpty())
        return QString();
    // Read again only when a folder changed: the dialog asks once per window.
    const QStringList folders = applicationsFolders();
    const QString stamp = foldersStamp(folders);
    if (stamp != entryIconsStamp) {
        entryIconsStamp = stamp;
        entryIcons.clear();
        DesktopEntryRegistry::forEachEntry([this](const QString &, const DesktopEntry &entry, bool) {
            const QString icon = entry.value(QStringLiteral("Icon"));
            const QString program = DesktopEntryRegistry::programOf(entry);
            const QString key = resolved(program);
            // An earlier folder's entry wins, as it hides the later ones.
            if (!icon.isEmpty() && !key.isEmpty() && !entryIcons.contains(key))
                entryIcons.insert(key, icon);
        });
    }
    // An entry names its program by path (often a link, such as one in
    // /usr/bin) or by the name found on PATH.
    const QString byPath = entryIcons.value(resolved(executablePath));
    return byPath.isEmpty() ? entryIcons.value(ProcessTools::fileNameOf(executablePath)) : byPath;
}

void AppIdentifier::reportApp(const QString &app)
{
    // Asked for here, not kept from the constructor: the program's detector is
    // built before main, when the relay and the model must not be created yet.
    ForegroundWrapper::instance()->setForegroundApp(app);
    recheckCount = 0;
    // With the recheck off nothing listens to the timer: it would tick for nothing.
    if (recheckLimit > 0)
        recheckTimer.start();
}

void AppIdentifier::winEventProc(WindowId window)
{
    retryTimer.stop();
    recheckTimer.stop();
    lastForegroundWindow = window;
    const quint32 processId = windows.windowProcessId(window);
    if (processId == 0)
        return;
    QString name = identifyApp(processId);
    if (ignoredApps.contains(name))
        return;
    if (name == frameHostName) {
        name = findUwpChildApp(processId, window);
        if (name.isEmpty()) {
            retryProcessId = processId;
            retryCount = 0;
            retryTimer.start();
            return;
        }
    }
    reportApp(name);
}

void AppIdentifier::retryUwpChild()
{
    if (retryCount > 100) {
        qDebug() << "ForegroundDetector: Failed after" << retryCount << "attempts, stop timer";
        retryTimer.stop();
        return;
    }
    qDebug() << "ForegroundDetector: Retrying for PID" << retryProcessId << "Attempt" << retryCount;
    const QString name = findUwpChildApp(retryProcessId, lastForegroundWindow);
    if (!name.isEmpty()) {
        retryTimer.stop();
        reportApp(name);
    }
    ++retryCount;
}

void AppIdentifier::recheckForeground()
{
    if (recheckCount > recheckLimit) {
        recheckTimer.stop();
        return;
    }
    const WindowId window = windows.activeWindow();
    if (window != lastForegroundWindow) {
        qDebug() << "ForegroundDetector: Focus changed without notification, rechecking";
        lastForegroundWindow = window;
        recheckTimer.stop();
        const QString name = identifyApp(windows.windowProcessId(window));
        if (!ignoredApps.contains(name))
            reportApp(name);
    }
    ++recheckCount;
}

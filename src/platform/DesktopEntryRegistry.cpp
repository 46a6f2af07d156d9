/*
 * Builds a Registry of uninstall lists from desktop-entry files. forEachEntry gives one Reader
 * every applications folder, then reads the user's folder first and each system folder after it,
 * passing each valid entry and its id to a visitor. read() turns each visited entry into a sub-key
 * through addEntry, under the user's list (Users, default view) or the machine list (LocalMachine,
 * 64-bit view). The Reader's set of seen ids is shared by all its readFolder calls, so the order
 * of those calls decides which folder's entry wins an id.
 */
#include "DesktopEntryRegistry.h"

#include "DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <functional>

#include <unistd.h>

namespace {

const QString uninstallPath = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

QString applicationsIn(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QStringLiteral("/applications");
}

class Reader
{
public:
    explicit Reader(const QStringList &folders)
    {
        for (const QString &folder : folders) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            // The trailing slash keeps a root such as "/a/applications" from matching a path in
            // "/a/applications2"; a folder that does not exist yields an empty canonical path and
            // is left out.
            if (!canonical.isEmpty())
                roots.append(canonical + QLatin1Char('/'));
        }
    }

    // Each valid entry of the folder by its desktop-file id, unless an
    // earlier folder had that id.
    void readFolder(const QString &folder, const std::function<void(const QString &, const DesktopEntry &)> &visit)
    {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            return;
        // Links to folders are not followed, so a loop of links cannot hold the scan.
        QDirIterator files(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList found;
        while (files.hasNext())
            found.append(files.next());
        // The same order on every run, whatever order the folder lists them in.
        found.sort();
        for (const QString &path : qAsConst(found)) {
            // The id is the path below the root with each "/" turned to "-". For example, root
            // "/usr/share/applications" and file ".../kde/foo.desktop" give "kde/foo.desktop" and
            // then "kde-foo.desktop".
            QString id = path.mid(root.size() + 1);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // A key's name cannot hold the path separator.
            if (id.contains(QLatin1Char('\\')) || seen.contains(id))
                continue;
            // The id is marked seen before the file is read, so it hides the same id in later
            // folders even when this file proves unreadable or invalid.
            seen.insert(id);
            const QString canonical = QFileInfo(path).canonicalFilePath();
            // The file's real target is checked against every root given to the Reader, not only
            // this folder. A link from one applications folder into another is kept, while one
            // leading anywhere else is skipped.
            if (canonical.isEmpty() || !inApplicationsFolder(canonical))
                continue;
            const std::optional<QByteArray> text = DesktopEntry::readFile(canonical);
            if (!text)
                continue;
            const DesktopEntry entry = DesktopEntry::parse(*text);
            if (entry.isValid())
                visit(id, entry);
        }
    }

private:
    bool inApplicationsFolder(const QString &canonical) const
    {
        for (const QString &root : roots) {
            if (canonical.startsWith(root))
                return true;
        }
        return false;
    }

    QStringList roots;
    QSet<QString> seen;
};

void addEntry(Registry &registry, const DesktopEntry &entry, Registry::Hive hive, int view, const QString &keyPath)
{
    const QString program = DesktopEntryRegistry::programOf(entry);
    QString location = entry.value(QStringLiteral("Path"));
    // With no "Path", an absolute program such as "/opt/tool/bin/tool" gives the location
    // "/opt/tool/bin"; a bare name like "tool" leaves it empty.
    if (location.isEmpty() && QDir::isAbsolutePath(program))
        location = QFileInfo(program).path();
    const bool hidden = entry.isTrue(QStringLiteral("NoDisplay")) || entry.isTrue(QStringLiteral("Hidden"))
                        || entry.value(QStringLiteral("Type")) != QLatin1String("Application");

    registry.addKey(hive, view, keyPath);
    // The key is added even when every value turns out empty; only the values with no text are
    // skipped.
    const auto setText = [&](const char *name, const QString &text) {
        if (!text.isEmpty())
            registry.setValue(hive, view, keyPath, QLatin1String(name), Registry::Value::text(text));
    };
    setText("DisplayName", entry.value(QStringLiteral("Name")));
    setText("InstallLocation", location);
    setText("DisplayIcon", entry.value(QStringLiteral("Icon")));
    setText("UninstallString", program);
    if (hidden)
        registry.setValue(hive, view, keyPath, QStringLiteral("SystemComponent"), Registry::Value::number(1));
}

} // namespace

namespace DesktopEntryRegistry {

QString userApplicationsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored in favour of the home default.
    if (!QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return applicationsIn(data);
}

QStringList systemApplicationsFolders()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // Only an empty variable takes the default. A value holding just colons or only relative
    // entries gives an empty list.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            folders.append(applicationsIn(dir));
    }
    return folders;
}

QString userKeyName()
{
    return QString::number(::getuid());
}

QString programOf(const DesktopEntry &entry)
{
    const QString program = entry.value(QStringLiteral("TryExec"));
    // With no "TryExec" and no "Exec" arguments this is empty, so addEntry stores no
    // "UninstallString".
    return program.isEmpty() ? entry.execArguments().value(0) : program;
}

void forEachEntry(const std::function<void(const QString &id, const DesktopEntry &entry, bool user)> &visit)
{
    const QString user = userApplicationsFolder();
    const QStringList system = systemApplicationsFolders();
    Reader reader(QStringList{user} + system);
    reader.readFolder(user, [&](const QString &id, const DesktopEntry &entry) { visit(id, entry, true); });
    for (const QString &folder : system)
        reader.readFolder(folder, [&](const QString &id, const DesktopEntry &entry) { visit(id, entry, false); });
}

Registry read()
{
    Registry registry;
    // For example, user id 1000 gives "1000\Software\...\Uninstall". The key is added even when
    // the user's folder holds no entries.
    const QString userList = userKeyName() + QLatin1Char('\\') + uninstallPath;
    registry.addKey(Registry::Users, Registry::DefaultView, userList);
    forEachEntry([&](const QString &id, const DesktopEntry &entry, bool user) {
        if (user)
            addEntry(registry, entry, Registry::Users, Registry::DefaultView, userList + QLatin1Char('\\') + id);
        else
            addEntry(registry, entry, Registry::LocalMachine, Registry::View64, uninstallPath + QLatin1Char('\\') + id);
    });
    return registry;
}

} // namespace DesktopEntryRegistry

#pragma once
// The folders a desktop that a test starts reads: a HOME and XDG folders of
// its own, and of the machine's data folders (/usr/local/share, /usr/share)
// and configuration folder (/etc/xdg) only the entries it is given, linked
// into folders of its own. What else the machine holds there (an installed
// program's shell extension, menu entries, icons, autostart entries) and the
// user's own folders do not reach it: the desktop is the same on every
// machine.
//
//     DesktopFolders folders(dir.filePath("desktop"), {"themes"}, {"openbox"});
//     QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
//     folders.applyTo(environment);
//
// An entry "x/*" takes each entry of the folder x but those named in except.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>

class DesktopFolders
{
public:
    DesktopFolders(const QString &root, const QStringList &data, const QStringList &config,
                   const QStringList &except = {})
        : root(root)
    {
        for (const char *name : {"home", "config", "data", "cache"})
            QDir(root).mkpath(QLatin1String(name));
        int index = 0;
        for (const QString &system : {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")})
            dataFolders << take(system, QStringLiteral("%1/data-dirs/%2").arg(root).arg(index++), data, except);
        configFolder = take(QStringLiteral("/etc/xdg"), root + QStringLiteral("/config-dirs"), config, except);
    }

    QString home() const { return root + QStringLiteral("/home"); }
    QString configHome() const { return root + QStringLiteral("/config"); }
    QString dataHome() const { return root + QStringLiteral("/data"); }
    QString dataDirs() const { return dataFolders.join(QLatin1Char(':')); }
    QString configDirs() const { return configFolder; }

    void applyTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs());
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), configDirs());
    }

private:
    static QString take(const QString &system, const QString &copy, const QStringList &entries,
                        const QStringList &except)
    {
        QDir().mkpath(copy);
        for (const QString &entry : entries) {
            if (!entry.endsWith(QLatin1String("/*"))) {
                link(system, copy, entry);
                continue;
            }
            const QString folder = entry.chopped(2);
            const QDir source(system + QLatin1Char('/') + folder);
            for (const QString &name : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
                if (!except.contains(folder + QLatin1Char('/') + name))
                    link(system, copy, folder + QLatin1Char('/') + name);
            }
        }
        return copy;
    }

    static void link(const QString &system, const QString &copy, const QString &entry)
    {
        const QString target = system + QLatin1Char('/') + entry;
        if (!QFileInfo::exists(target))
            return;
        const QString path = copy + QLatin1Char('/') + entry;
        QDir().mkpath(QFileInfo(path).path());
        QFile::link(target, path);
    }

    QString root;
    QStringList dataFolders;
    QString configFolder;
};

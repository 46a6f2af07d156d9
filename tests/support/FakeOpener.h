#pragma once
// Stands in for the desktop's opener of local files: an "xdg-open" script in
// a temporary folder put first on PATH while this object lives. It records
// the arguments of each run and ends with the status the test chose, at once
// or once the test releases it.
//
//     FakeOpener opener;               // exits 0
//     opener.setExitStatus(3);          // "no method available"
//     opener.hold();                    // runs until release()
//     ... the program opens a package ...
//     QTRY_COMPARE(opener.opened(), QStringList{package});
//     opener.remove();                  // no opener at all on PATH

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

class FakeOpener
{
public:
    FakeOpener()
        : m_path(qgetenv("PATH"))
    {
        // sleep and cat by their full names: PATH may hold only this folder.
        const QByteArray script =
            "#!/bin/sh\n"
            "dir=${0%/*}\n"
            "printf '%s\\n' \"$*\" >> \"$dir/opened\"\n"
            "n=0\n"
            "while [ -e \"$dir/held\" ] && [ $n -lt 2400 ]; do /bin/sleep 0.05; n=$((n+1)); done\n"
            "echo \"xdg-open: fake opener ending with $(/bin/cat \"$dir/status\")\" >&2\n"
            "exit $(/bin/cat \"$dir/status\")\n";
        QFile file(program());
        if (file.open(QIODevice::WriteOnly))
            file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setExitStatus(0);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ":" + m_path);
    }
    ~FakeOpener() { qputenv("PATH", m_path); }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    void setExitStatus(int status) { write("status", QByteArray::number(status)); }
    // Each run waits until release() (at most two minutes).
    void hold() { write("held", QByteArray()); }
    void release() { QFile::remove(m_folder.filePath("held")); }
    // No opener on PATH, and nothing else there either.
    void remove()
    {
        QFile::remove(program());
        qputenv("PATH", QFile::encodeName(m_folder.path()));
    }

    // The arguments of each run so far, one line a run.
    QStringList opened() const
    {
        QFile file(m_folder.filePath("opened"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void clear() { QFile::remove(m_folder.filePath("opened")); }

private:
    QString program() const { return m_folder.filePath("xdg-open"); }
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(m_folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    const QByteArray m_path;
    QTemporaryDir m_folder;
};

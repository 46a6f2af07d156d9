#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What the system tells about running processes, read from /proc, and ending
// the user's own. Virtual so that tests can script a process list of their
// own; the /proc folder itself can be another (a recorded copy). Meant for
// one thread: it remembers the names of Windows programs it worked out.
class ProcessTools
{
public:
    explicit ProcessTools(const QString &procFolder = QStringLiteral("/proc"));
    virtual ~ProcessTools();

    // The full path of the process's executable; empty when it cannot be read
    // (a process of another user, or one that has ended). The " (deleted)"
    // that the kernel adds for a removed or replaced file is cut off.
    virtual QString executablePath(quint32 processId) const;
    // The short name the kernel keeps for the process (at most 15 bytes, from
    // the executable's name unless the process changed it); empty when unknown.
    virtual QString shortName(quint32 processId) const;
    // The first word of the process's command line (argv[0]) as its parent,
    // or the process itself, set it; empty when unknown.
    virtual QString firstArgument(quint32 processId) const;
    // The files named *.exe (in any letter case) that the process has mapped,
    // each once, in address order: under Wine its Windows program and any
    // other Windows executable it loaded. Only the first mappingsReadLimit
    // bytes of the list of mappings are read.
    virtual QStringList mappedWindowsExecutables(quint32 processId) const;
    // What of a process's list of mappings is read at most. A Windows
    // program's image lies low in its address space, within the first few
    // hundred of a real Wine process's mappings (about 100 bytes a line); the
    // limit holds over 150,000 lines, more than the kernel allows a process
    // unless raised. Another program of the user may list far more.
    static constexpr qint64 mappingsReadLimit = 16 * 1024 * 1024;
    // How long after its start a process run by Wine's loader may still be
    // without its program's file: Wine maps it while the process sets itself
    // up, within a tenth of a second, also in a prefix being made; the rest
    // is room for a cold start on a loaded machine. Until then a process
    // without a Windows name is looked at again.
    static constexpr int settingUpSeconds = 10;
    // When the process started, in clock ticks since boot; 0 when unknown.
    virtual quint64 startTime(quint32 processId) const;
    // Every running process, by the numbered folders of /proc.
    virtual QList<quint32> processIds() const;
    // Sends SIGTERM to the process when it belongs to this user (never to
    // this process itself); false when it was not sent.
    virtual bool terminate(quint32 processId);
    // How long endProcesses waits between two looks at the process list.
    virtual void pause(int ms);

    // The name the user knows the process's program by: its executable's
    // file name, and for a Windows program run by Wine's loader the Windows
    // executable's (Game.exe, its letter case as on disk). Empty when the
    // executable cannot be read.
    QString programName(quint32 processId) const;

    // The processes whose program has this name (programName, letter case
    // counting); a process whose executable cannot be read counts by its
    // short name, which holds the name's first 15 bytes.
    QList<quint32> findProcesses(const QString &programName) const;
    bool isRunning(const QString &programName) const { return !findProcesses(programName).isEmpty(); }
    // Asks every process of that name to end and waits up to timeoutMs for
    // them to be gone; true when none is left.
    bool endProcesses(const QString &programName, int timeoutMs = 2000);

    // The part of a path after its last folder separator; backslashes count
    // too, as in the paths of Windows programs (C:\\Tools\\Editor.EXE gives
    // Editor.EXE).
    static QString fileNameOf(const QString &path);
    // Whether the file name is one of Wine's loaders.
    static bool isWineLoader(const QString &fileName);

    // The process list the program's own questions use; tests put a fake
    // one in its place (null gives back the system's).
    static ProcessTools &current();
    static void setCurrent(ProcessTools *tools);

private:
    QString procPath(quint32 processId, const char *entry) const;
    bool hasEnded(const QString &entry) const;
    // The Windows executable's name of a process run by Wine's loader, or
    // empty; settled tells whether that holds for the process's life: a name
    // found among the mapped files, or none at all, where a name from the
    // command line alone may give way to the file once it is mapped.
    QString windowsProgramName(quint32 processId, const QString &shortForm, bool &settled) const;

    QString procFolder;
    // What a process run by Wine's loader was named, by process id: the
    // Windows program's name, or none. The start time tells a later process
    // of the same id apart; the short name, which the kernel sets anew at
    // exec, a program that replaced the process's image.
    struct KnownProgram
    {
        quint64 started = 0;
        QString shortName;
        QString name;
    };
    mutable QHash<quint32, KnownProgram> knownPrograms;
    // The short name from the last read of a process's stat by startTime(),
    // which holds it too: a look at a known program reads the file once.
    mutable quint32 statProcess = 0;
    mutable quint64 statStarted = 0;
    mutable QString statName;
};

// Whether a program of that name runs, by ProcessTools::current().
bool isProcessRunning(const QString &programName);

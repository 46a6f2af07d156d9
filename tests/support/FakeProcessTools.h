#pragma once
#include "ProcessTools.h"

#include <QHash>
#include <QSet>

// A process list scripted by the test. A terminated process leaves the list
// unless the test made it one that stays; nothing waits in pause().
class FakeProcessTools : public ProcessTools
{
public:
    // An empty path stands for an executable that cannot be read.
    void addProcess(quint32 processId, const QString &executablePath, const QString &shortName = QString())
    {
        processes.insert(processId, {executablePath, shortName, QString(), {}});
    }
    // A Windows program run by Wine's loader: its command line's first word
    // and the Windows executables it has mapped.
    void addWineProcess(quint32 processId, const QString &firstArgument, const QStringList &mapped = {},
                        const QString &shortName = QString())
    {
        processes.insert(processId, {QStringLiteral("/usr/lib/wine/wine64"), shortName, firstArgument, mapped});
    }
    // The process ignores SIGTERM (or belongs to another user).
    void keepRunning(quint32 processId) { stubborn.insert(processId); }
    // The processes asked to end, in order.
    QList<quint32> terminated() const { return asked; }
    int pauses() const { return paused; }

    QString executablePath(quint32 processId) const override { return processes.value(processId).path; }
    QString shortName(quint32 processId) const override { return processes.value(processId).shortName; }
    QString firstArgument(quint32 processId) const override { return processes.value(processId).firstArgument; }
    QStringList mappedWindowsExecutables(quint32 processId) const override { return processes.value(processId).mapped; }
    // Unknown: nothing is remembered between two questions.
    quint64 startTime(quint32) const override { return 0; }
    QList<quint32> processIds() const override { return processes.keys(); }
    bool terminate(quint32 processId) override
    {
        asked.append(processId);
        if (stubborn.contains(processId))
            return false;
        return processes.remove(processId) > 0;
    }
    void pause(int) override { ++paused; }

private:
    struct Process
    {
        QString path;
        QString shortName;
        QString firstArgument;
        QStringList mapped;
    };
    QHash<quint32, Process> processes;
    QSet<quint32> stubborn;
    QList<quint32> asked;
    int paused = 0;
};

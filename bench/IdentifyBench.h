#pragma once

#include "BenchTable.h"

#include <QString>

// What naming the foreground program costs at each focus change: the
// program's name of a native process and of a Windows program run by Wine
// (ProcessTools::programName), beside the yardstick of the executable's file
// name alone, which was all the naming once did, in the same run. The Wine
// process is Wine's cmd.exe waiting for input, in a prefix of its own.
class IdentifyBench
{
public:
    // homes: where the Wine prefix is made.
    IdentifyBench(const QString &homes, int runs)
        : m_homes(homes)
        , m_runs(runs)
    {}

    // False when Wine is missing or its program did not come up.
    bool run(BenchTable &table);

private:
    QString m_homes;
    int m_runs;
};

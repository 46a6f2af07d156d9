#pragma once

#include "BenchTable.h"

#include <QString>

// What naming the foreground program costs at each focus change: the
// program's name of a native process and of a Windows program run by Wine
// (ProcessTools::programName), beside the yardstick of the executable's file
// name alone, which was all the naming once did, in the same run. The Wine
// process is Wine's cmd.exe waiting for input, in a prefix of its own. Then
// another program of the user named wine64 that maps thousands of files of
// its own (bench/ManyMappingsProgram.cpp), named by them or by none.
class IdentifyBench
{
public:
    // homes: where the Wine prefix and the other program's files are made.
    // manyMappings: that program.
    IdentifyBench(const QString &homes, const QString &manyMappings, int runs)
        : m_homes(homes)
        , m_manyMappings(manyMappings)
        , m_runs(runs)
    {}

    // False when Wine is missing or a program did not come up.
    bool run(BenchTable &table);

private:
    bool runWine(BenchTable &table);
    bool runManyMappings(BenchTable &table);

    QString m_homes;
    QString m_manyMappings;
    int m_runs;
};

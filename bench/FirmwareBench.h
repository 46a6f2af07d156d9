#pragma once

#include "BenchTable.h"

// The reading of a firmware image (on the GUI thread when the update starts)
// with many data records of no bytes at a segment's address, at two sizes:
// four times the records must take about four times as long.
class FirmwareBench
{
public:
    explicit FirmwareBench(int runs)
        : m_runs(runs)
    {}

    // False when an image could not be written or was read differently at
    // the two sizes.
    bool run(BenchTable &table);

private:
    int m_runs;
};

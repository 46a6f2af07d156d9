#pragma once

#include "BenchTable.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// What a stored background picture costs the simple view: the control panel
// started shown in the simple view, on an X server without a window manager,
// in a home of its own whose settings name a picture in the settings folder;
// the peak of its resident memory (VmHWM) once the window is mapped and the
// start has settled. A photo of the size of a screen is the yardstick; an
// ordinary 48-megapixel photo and a small PNG of 20000x20000 pixels are
// compared with it in the same run.
class BackgroundBench
{
public:
    struct Programs
    {
        QString controlPanel;
        QString probe;
        QString homes;
        QString runtimes;
        QString display;
    };

    BackgroundBench(const Programs &programs, int runs)
        : m_programs(programs)
        , m_runs(runs)
    {}

    // False when a program did not start or map its window.
    bool run(BenchTable &table);

private:
    struct Picture
    {
        QString what;
        QString fileName;
        QSize size;
        QByteArray bytes;
    };
    // One start with that picture stored: its peak and its resident memory
    // after the start, in kilobytes; false when it failed.
    bool startOnce(const Picture &picture, Samples &peak, Samples &resident) const;

    Programs m_programs;
    int m_runs;
};

/*
 * Measures the peak resident memory of the control panel when its settings name a stored
 * background picture, for three picture sizes. run() makes the pictures in memory, then calls
 * startOnce() m_runs times for each picture in a rotating order. Each start writes the picture and
 * a settings file into a fresh temporary home, launches the program through ChildProcess on the
 * given X display, waits for its window to map and its event loop to go idle, and then samples
 * VmHWM and VmRSS. The first picture's median peak is the yardstick; the other two are reported as
 * a ratio to it and checked against memoryGoal.
 */
#include "BackgroundBench.h"

#include "ChildProcess.h"
#include "TestPictures.h"
#include "WindowWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The 48-megapixel photo, and the 20000x20000 one no worse.
constexpr double memoryGoal = 1.2;
// Applies separately to the window map and to the idle wait, so one start may take up to twice
// this long before it counts as failed.
constexpr int startTimeoutMs = 30000;
// What the start left queued (the first painting) is done with by then.
constexpr int settleMs = 300;

// Samples hold kilobytes read from /proc, and medians may be fractional. For example, 51200.5 kB
// becomes 52429312 bytes for BenchTable::bytes to format.
QString kilobytes(double value)
{
    return BenchTable::bytes(qint64(value * 1024));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, just like a failed open. Truncate keeps a reused path from
    // holding leftover bytes.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

bool BackgroundBench::startOnce(const Picture &picture, Samples &peak, Samples &resident) const
{
    // Both folders are removed when startOnce returns. The later-declared ChildProcess is
    // destroyed first, and its destructor stops the program, so the child is gone before its
    // folders are, even on an early return.
    QTemporaryDir home(m_programs.homes + QStringLiteral("/home-XXXXXX"));
    QTemporaryDir runtime(m_programs.runtimes + QStringLiteral("/runtime-XXXXXX"));
    // A returning user's settings: no greeting, no update check.
    const QString folder = home.path() + QStringLiteral("/.config/Corvanelle R7 Control Panel");
    // The picture lies in the settings folder itself, which is the path the settings entry names.
    const QString path = folder + QLatin1Char('/') + picture.fileName;
    if (!QDir().mkpath(folder) || !writeFile(path, picture.bytes)) {
        std::fprintf(stderr, "the background %s could not be written\n", qPrintable(path));
        return false;
    }
    {
        // The enclosing block ends right after these values, so QSettings is destroyed and the INI
        // file is written before the program starts and reads it.
        QSettings settings(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("HasBeenRunBefore"), true);
        settings.setValue(QStringLiteral("ShowIntroOnLaunch"), false);
        settings.setValue(QStringLiteral("AutoUpdate"), false);
        settings.setValue(QStringLiteral("CustomBackground"), path);
    }
    // An unreachable display fails here, before any program has been started.
    WindowWatch watch;
    if (!watch.open(m_programs.display)) {
        std::fprintf(stderr, "no X server at %s\n", qPrintable(m_programs.display));
        return false;
    }
    ChildProcess process;
    // A guard key of its own, so that a control panel the user runs does not
    // turn the measured one away.
    const QStringList arguments{QStringLiteral("instance"),
                                QStringLiteral("r7-bench-%1").arg(QCoreApplication::applicationPid())};
    if (!process.start(m_programs.controlPanel, arguments, home.path(), runtime.path(), m_programs.probe,
                       m_programs.display)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(m_programs.controlPanel));
        return false;
    }
    // Both waits must succeed. The idle wait consumes the probe's two reported times, which also
    // marks the start as finished.
    if (watch.waitForMap(process.pid(), startTimeoutMs) < 0 || process.waitForIdle(startTimeoutMs) < 0) {
        std::fprintf(stderr, "the control panel with the %s did not map its window\n", qPrintable(picture.what));
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    // VmHWM covers the whole life of the process so far, so it must be read before stop().
    peak.add(process.peakKilobytes());
    resident.add(process.residentKilobytes());
    process.stop();
    return true;
}

bool BackgroundBench::run(BenchTable &table)
{
    table.addSection(QStringLiteral("Background picture: the peak resident memory (VmHWM) of the control panel "
                                    "started shown in the simple view with a stored background; the X server as "
                                    "above, a returning user's home with the starter profiles"));
    // The order matters: the first entry is the yardstick that both peaks.first() and
    // pictures.first() rely on.
    QList<Picture> pictures = {
        {QStringLiteral("1280x800 photo"), QStringLiteral("screen.jpg"), QSize(1280, 800), QByteArray()},
        {QStringLiteral("8000x6000 photo"), QStringLiteral("photo.jpg"), QSize(8000, 6000), QByteArray()},
        {QStringLiteral("20000x20000 PNG"), QStringLiteral("bomb.png"), QSize(20000, 20000), QByteArray()},
    };
    for (Picture &picture : pictures) {
        // Each picture is one flat colour, so the file sizes stay small next to their pixel
        // counts.
        picture.bytes = picture.fileName.endsWith(QLatin1String(".png"))
                            ? TestPictures::plainPng(picture.size, QColor(40, 120, 200))
                            : TestPictures::filled(picture.size, QColor(40, 120, 200), "JPG");
    }
    // Indexed like pictures, so index i always collects the samples of pictures[i].
    QVector<Samples> peaks(pictures.size());
    QVector<Samples> residents(pictures.size());
    const int count = pictures.size();
    for (int run = 0; run < m_runs; ++run) {
        for (int k = 0; k < count; ++k) {
            // The order rotates each round. With three pictures, round 0 runs 0,1,2, round 1 runs
            // 1,2,0 and round 2 runs 2,0,1, so no picture is always started first or last.
            const int which = (run + k) % count;
            // The first failed start ends the whole bench, and no rows of this section are
            // written.
            if (!startOnce(pictures.at(which), peaks[which], residents[which]))
                return false;
        }
    }
    const Samples &yardstick = peaks.first();
    for (int i = 0; i < count; ++i) {
        const Picture &picture = pictures.at(i);
        const Samples &peak = peaks.at(i);
        const QString file = QStringLiteral("%1 %2 file").arg(picture.what, BenchTable::bytes(picture.bytes.size()));
        const QString after = QStringLiteral("resident after the start %1").arg(kilobytes(residents.at(i).median()));
        // The yardstick row carries no goal, only its own spread.
        if (i == 0) {
            table.addValue(QStringLiteral("background memory: %1 (the yardstick)").arg(picture.what),
                           kilobytes(peak.median()),
                           QStringLiteral("%1; min %2, max %3; %4")
                               .arg(file, kilobytes(peak.minimum()), kilobytes(peak.maximum()), after));
            continue;
        }
        // For example, a yardstick median of 80000 kB and a photo median of 92000 kB give 1.15,
        // which meets the 1.2 goal, and 12000 kB more is shown in the note.
        const double ratio = peak.median() / yardstick.median();
        table.addValue(QStringLiteral("background memory: %1").arg(picture.what), kilobytes(peak.median()),
                       QStringLiteral("%1x the %2's, %3 more; %4; %5")
                           .arg(ratio, 0, 'f', 2)
                           .arg(pictures.first().what, kilobytes(peak.median() - yardstick.median()), file, after),
                       QStringLiteral("<= %1x").arg(memoryGoal), BenchTable::check(ratio <= memoryGoal));
    }
    // Reaching here means every start succeeded; missed goals are counted by the table, not by
    // this return value.
    return true;
}

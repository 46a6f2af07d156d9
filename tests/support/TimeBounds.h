#pragma once
// Time in tests that hold on a loaded machine, where the machine's other work
// takes the processor from the test, and from the programs it starts, for
// long stretches.
//
//     QVERIFY2(kwin.start(), ...);                       // waits up to TimeBounds::startMs
//     TRY_VERIFY(kwin.isScriptLoaded(name));             // an outside program's answer
//     const qint64 spent = TimeBounds::threadCpuMs();    // what a step costs the GUI thread
//     QVERIFY(TimeBounds::shortestRunMs([&] { windows.topLevelWindows(); }) < listWaitMs);
//
// A bound on a duration measures what the program controls (its thread's
// processor time, or its time less the waits for a processor) or lies far
// from the expected value: below the time limit that a faulty step would
// wait out, never just above what a step takes on an idle machine.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QtGlobal>

#include <ctime>

namespace TimeBounds {

// How long a test waits for a program it starts (a desktop, a bus daemon, an
// X server) to come up: ten times what one takes on a loaded machine.
constexpr int startMs = 120000;

// How long a test waits for what an outside program does in answer (a
// window shown, the focus moved, a script loaded): ten times a loaded
// machine's time. A wait that ends sooner costs nothing; one of the TRY_
// macros below that fails reports after three times this, as the toolkit
// looks as long again twice to tell whether more time would have done.
constexpr int answerMs = 30000;

// The calling thread's own processor time: the time the machine's other work
// takes from it does not count.
inline qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A step's time on the wall clock, and its own: the wall-clock time less the
// time the calling thread waited for a processor (the kernel's schedstat),
// which is the step's work and its own waits, however busy the machine. A
// busy machine only lengthens the wall-clock time, so a lower bound holds for
// it; an upper bound holds for the own time.
//
//     TimeBounds::Clock clock;
//     device->sendProfilesToMouse();
//     QVERIFY(clock.ownMs() < MouseFunctions::replyTimeoutMs);   // sat out no time-out
class Clock
{
public:
    Clock() { start(); }
    void start()
    {
        m_queuedAtStart = queuedNs();
        m_wall.start();
    }
    qint64 wallMs() const { return m_wall.elapsed(); }
    qint64 ownMs() const { return wallMs() - (queuedNs() - m_queuedAtStart) / 1000000; }

private:
    // Nanoseconds this thread has waited for a processor; 0 where the kernel does not tell.
    static qint64 queuedNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    QElapsedTimer m_wall;
    qint64 m_queuedAtStart = 0;
};

// Waits ms at least, and runs the timers that fell due meanwhile: on a busy
// machine QTest::qWait() may end before it ran a timer due well before its end.
inline void waitPast(int ms)
{
    QTest::qWait(ms);
    QCoreApplication::processEvents();
}

// The shortest own time (Clock) of several runs of step: a step that waits
// out a time limit waits it each time, while what the kernel does not tell
// of a busy machine delays some runs of one that does not wait, not all.
template<typename Step>
qint64 shortestRunMs(Step step, int runs = 5)
{
    qint64 shortest = -1;
    for (int i = 0; i < runs; ++i) {
        const Clock clock;
        step();
        const qint64 took = clock.ownMs();
        shortest = shortest < 0 ? took : qMin(shortest, took);
    }
    return shortest;
}

} // namespace TimeBounds

// QTRY_VERIFY and QTRY_COMPARE for what an outside program does.
#define TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TimeBounds::answerMs)
#define TRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, TimeBounds::answerMs)
#define TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TimeBounds::answerMs)

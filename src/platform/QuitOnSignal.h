#pragma once
// Ends the program cleanly on SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C),
// so it releases its single-instance lock as on "Quit". A second SIGTERM or
// SIGINT, while the first is still being acted on, ends it at once, as the
// signal's default action would; SIGHUP, which a log-out sends after its
// SIGTERM, never does. However many signals come, none makes it wait. A quit
// signal that was ignored when the program started (nohup, a script's
// background job) stays ignored.
//
// A thread blocked in a file system (a USB stick or a network share that
// stopped answering) does not run a handler until the system call returns,
// and a second signal of the same number merges into the one it holds. So a
// thread of its own, which touches no file system, takes the signals sent to
// the process that the other threads leave waiting, and ends the process at
// the quit's bound; a fatal signal also ends threads that wait killably in
// the file system. Where that thread cannot be made, the handlers act alone.

namespace QuitOnSignal {
// Catches the signals from now on; call first thing in main, on the thread
// that runs the quit.
void install();
// Quits every running event loop, a modal box's among them, for a signal
// caught before or after this call; call as soon as the application object
// exists, before the start builds its windows.
void connectToApplication();
// A signal was acted on: the program is ending, and its main event loop is
// not to be entered (it would run on).
bool quitRequested();
// The main event loop has returned: the process ends within the same bound,
// whatever the quit waits for.
void boundTheQuit();

// How long a quit may take, counted from the signal or from the end of the
// main event loop: quitMs of the time it could run, which leaves out its
// waits for a processor on a busy machine, so that only a quit that hangs is
// cut short. Work under way (below) holds it past quitMs while the work goes
// on, until stallMs pass without progress. Never past longestMs in all on
// the wall clock, which a log-out still waits for.
struct Bounds
{
    int quitMs = 10000;
    int stallMs = 10000;
    int longestMs = 80000;
};
// Other bounds than the usual ones, for a quit that has not begun yet.
void setBounds(const Bounds &bounds);

// Work that the bound should not cut short (a file being written or copied
// into place) holds one of these while it runs, on any thread, and tells of
// its progress: the bound then ends the process only once no such work is
// under way, or the work has stalled or run out of time, and counts again
// from the end of the last of it. Work cut short so must leave the earlier
// file as it was.
class WorkInProgress
{
public:
    WorkInProgress();
    ~WorkInProgress();
    WorkInProgress(const WorkInProgress &) = delete;
    WorkInProgress &operator=(const WorkInProgress &) = delete;
    // A part of the work is done (bytes reached the disk).
    static void progressed();

    // A sync of the work's bytes to the disk, and the instant step that
    // follows it (a rename), under way while one of these lives: however long
    // the disk takes, it is no stall, and only the longest bound ends it. Its
    // end counts as progress.
    class Syncing
    {
    public:
        Syncing();
        ~Syncing();
        Syncing(const Syncing &) = delete;
        Syncing &operator=(const Syncing &) = delete;
    };
};
} // namespace QuitOnSignal

#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace QuitOnSignal {

namespace {
int signalPipe[2] = {-1, -1};
bool connected = false;
bool requested = false;
// Set by the first SIGTERM or SIGINT; lock-free, so the handler may use it.
std::atomic_flag insistSeen = ATOMIC_FLAG_INIT;
// Set once the quit's bound runs.
std::atomic_flag boundArmed = ATOMIC_FLAG_INIT;
// The quit signal acted on, or 0 when the program quit of itself.
volatile std::sig_atomic_t quitSignal = 0;
// The bounds of a quit: a start that waits (for a thread that was never
// made, say) cannot hold the single-instance lock any longer, nor can a copy
// to a disk that stalls. Plenty for any quit, and below the time a log-out
// waits before it kills what is left.
std::atomic<int> quitMs{Bounds().quitMs};
std::atomic<int> stallMs{Bounds().stallMs};
std::atomic<int> longestMs{Bounds().longestMs};
// Work under way that the bound waits for, whether the bound ran out
// meanwhile, when the quit began and when work last went on; lock-free, so
// the handlers may use them.
std::atomic<int> workInProgress{0};
// Syncs under way: they are no stall.
std::atomic<int> syncsUnderWay{0};
std::atomic<bool> overdueWhileWorking{false};
std::atomic<long long> quitStartedMs{0};
// The quit thread's own clock (below) when the quit began, or began again
// after work.
std::atomic<long long> quitOwnStartMs{0};
std::atomic<long long> lastProgressMs{0};
static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// A monotonic clock; clock_gettime may be called in a handler.
long long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The thread that runs main, and so the quit, and its files in /proc, held
// open: a handler reads them with no path to look up. -1 where the kernel
// keeps none.
pthread_t quitThread;
pid_t quitThreadId = 0;
int quitThreadSchedStat = -1;
int quitThreadStat = -1;

// Reads a file held open from its start, so a handler may call it.
bool readHeld(int descriptor, char *text, size_t size)
{
    const ssize_t got = descriptor < 0 ? -1 : ::pread(descriptor, text, size - 1, 0);
    if (got <= 0)
        return false;
    text[got] = '\0';
    return true;
}

// The number at text, which then points past it and the blank after it.
long long readNumber(const char *&text)
{
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10 + (*text - '0');
    if (*text == ' ')
        ++text;
    return number;
}

// How long the quit thread has waited for a processor, and how often it got
// one. The kernel counts a wait only once the thread gets the processor.
struct Queued
{
    long long waitedMs = 0;
    long long runs = 0;
};

bool readQueued(Queued &queued)
{
    char text[96];
    if (!readHeld(quitThreadSchedStat, text, sizeof text))
        return false;
    // "<ns run> <ns waited for a processor> <times run>"
    const char *at = text;
    readNumber(at);
    queued.waitedMs = readNumber(at) / 1000000;
    queued.runs = readNumber(at);
    return true;
}

// Whether the quit thread runs or waits for a processor: "pid (name) R ...",
// where the name may hold blanks and parentheses of its own.
bool quitThreadRunnable()
{
    char text[64];
    if (!readHeld(quitThreadStat, text, sizeof text))
        return true;
    const char *state = nullptr;
    for (const char *at = text; *at != '\0'; ++at) {
        if (*at == ')')
            state = at;
    }
    return state == nullptr || state[1] != ' ' || state[2] == 'R';
}

// The quit thread's own clock: the monotonic clock less the thread's waits
// for a processor. A busy machine that leaves the quit a small share of a
// processor slows it down without its hanging; a quit that waits on a lock,
// another thread or a disk is not held back so, and its wait counts.
//
// Only this thread counts: the quit runs on it, the work of LeakSanitizer's
// check at the exit of a test build for the most part too (some tenths of a
// second of processor time). The check's scan of the memory runs in tasks
// outside the process for a few hundredths of a second, and the other
// threads the quit waits for do as little; this thread's wait for them
// counts, but it is short of the bound even when they wait for a processor
// too.
//
// A wait under way is left out; where the quit starts, that only lengthens
// it by one wait.
long long quitThreadOwnMs()
{
    const long long now = nowMs();
    Queued queued;
    return readQueued(queued) ? now - queued.waitedMs : now;
}

// The quit thread's own clock where a wait under way cannot be left out, or
// -1: on the quit thread itself, which runs, and on another while the quit
// thread sleeps and has not run since it was first read (a thread that waits
// for a processor leaves the queue only by running). The wall clock where the
// kernel tells nothing.
long long quitThreadOwnMsWhereSure()
{
    const long long now = nowMs();
    Queued before;
    if (!readQueued(before))
        return now;
    if (::gettid() == quitThreadId)
        return now - before.waitedMs;
    Queued after;
    if (!quitThreadRunnable() && readQueued(after) && after.runs == before.runs)
        return now - before.waitedMs;
    return -1;
}

// SIGALRM in ms from now, at least one; it replaces one set before.
void overdueIn(long long ms)
{
    ms = std::max(ms, 1LL);
    itimerval timer = {};
    timer.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void armBound()
{
    if (!boundArmed.test_and_set()) {
        quitStartedMs = nowMs();
        quitOwnStartMs = quitThreadOwnMs();
        overdueIn(quitMs);
    }
}

void say(const char *text, size_t size)
{
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, size);
}

void setDefaultAction(int signal)
{
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
}

// Unblocks signal in the calling thread: blocked in the watching thread, and
// in a handler of its own.
void letThrough(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void endWithSignal(int signal)
{
    setDefaultAction(signal);
    ::raise(signal);
    letThrough(signal);
}

// The quit took longer than its bound: the process ends, as the signal's
// default action would have ended it, and the system lets go of its locks.
// The line goes to the error output, which may be a file on the disk that
// stalls: should its write not return, SIGALRM's default action ends the
// process a moment later all the same.
[[noreturn]] void endAtTheBound(const char *text, size_t size)
{
    setDefaultAction(SIGALRM);
    overdueIn(1000);
    letThrough(SIGALRM);
    say(text, size);
    if (quitSignal != 0)
        endWithSignal(quitSignal);
    ::_exit(1);
}

void onOverdue(int)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    // Set before the work is looked at: work that ends meanwhile sees it and
    // starts the bound again.
    overdueWhileWorking = true;
    const long long now = nowMs();
    const long long longestEnds = quitStartedMs + longestMs;
    if (workInProgress > 0) {
        // Held while the work goes on, within the longest bound. A sync goes
        // on until it returns. Stalls count on the wall clock: between two
        // reports of progress the work needs a processor for milliseconds
        // (a piece handed to the disk), which no busy machine stretches to a
        // stall, while a disk that stops answering does.
        const long long stallEnds = syncsUnderWay > 0 ? LLONG_MAX : lastProgressMs + stallMs;
        const long long holdEnds = std::min(longestEnds, stallEnds);
        if (now < holdEnds) {
            overdueIn(holdEnds - now);
            errno = savedErrno;
            return;
        }
        static const char text[] = "The program's work in progress did not finish within its bound after it was "
                                   "asked to quit; it ends now, and the file being written stays as it was\n";
        endAtTheBound(text, sizeof text - 1);
    }
    // No work held the bound: work that comes later does not start it again.
    overdueWhileWorking = false;
    // The quit's own time (quitThreadOwnMs) is what it may spend, within the
    // longest bound on the wall clock, which a log-out waits for.
    if (now < longestEnds) {
        const long long ownNow = quitThreadOwnMsWhereSure();
        if (ownNow < 0) {
            // The quit thread runs or waits for a processor: it looks itself
            // once it runs. Until then the longest bound holds; set first, as
            // the quit thread's look sets its own.
            overdueIn(longestEnds - now);
            ::pthread_kill(quitThread, SIGALRM);
            errno = savedErrno;
            return;
        }
        const long long ownLeftMs = quitMs - (ownNow - quitOwnStartMs);
        if (ownLeftMs > 0) {
            // Not sooner than a tenth of a second: a quit with a small share
            // of a processor would otherwise be interrupted ever more often.
            overdueIn(std::min(std::max(ownLeftMs, 100LL), longestEnds - now));
            errno = savedErrno;
            return;
        }
    }
    static const char text[] = "The program did not end within its bound after it was asked to quit; it ends now\n";
    endAtTheBound(text, sizeof text - 1);
}

void onSignal(int signal)
{
    // Only async-signal-safe calls here; the notifier does the rest. The
    // interrupted code may be about to read errno.
    const int savedErrno = errno;
    if (signal != SIGHUP && insistSeen.test_and_set()) {
        // A second SIGTERM or SIGINT while the program quits: the user
        // insists, and it ends at once as if the signal were not caught. A
        // log-out's SIGHUP, which follows its SIGTERM, does not count.
        endWithSignal(signal);
    } else {
        // The write end does not block: once bytes wait unread, the program
        // knows already, and this one is dropped.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
        // The event loop that reads it may never run again (the GUI thread
        // waits for another, say).
        if (quitSignal == 0)
            quitSignal = signal;
        armBound();
    }
    errno = savedErrno;
}

// Reads the quit signals and the bound's SIGALRM that the other threads leave
// waiting, blocked in a file system, and acts on them; it touches no file
// system itself. The signals are blocked here, so that their handlers never
// run on this thread.
void *watch(void *descriptor)
{
    const int reader = int(reinterpret_cast<intptr_t>(descriptor));
    for (;;) {
        signalfd_siginfo info = {};
        const ssize_t got = ::read(reader, &info, sizeof info);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != ssize_t(sizeof info))
            return nullptr;
        if (info.ssi_signo == SIGALRM)
            onOverdue(SIGALRM);
        else
            onSignal(int(info.ssi_signo));
    }
}

// The quit signals that were ignored when the program started: nohup's
// SIGHUP, the SIGINT of a script's background job. They stay ignored, as in
// every program, so the terminal's hang-up or the Ctrl+C meant for the
// script does not end this one.
sigset_t ignoredAtStart;

bool wasIgnored(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void startWatching()
{
    sigset_t watched;
    sigemptyset(&watched);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) {
        if (!sigismember(&ignoredAtStart, sig))
            sigaddset(&watched, sig);
    }
    const int reader = ::signalfd(-1, &watched, SFD_CLOEXEC);
    if (reader < 0)
        return;
    // The thread starts with the signals blocked.
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &watched, &previous);
    pthread_t thread;
    const bool made = ::pthread_create(&thread, nullptr, watch, reinterpret_cast<void *>(intptr_t(reader))) == 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (made)
        ::pthread_detach(thread);
    else
        ::close(reader);
}
} // namespace

void install()
{
    if (signalPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    // Before any handler can look at them.
    quitThread = ::pthread_self();
    quitThreadId = ::gettid();
    quitThreadSchedStat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    quitThreadStat = ::open("/proc/thread-self/stat", O_RDONLY | O_CLOEXEC);
    // Both or neither: without its state, the thread's waits are no use.
    if (quitThreadSchedStat < 0 || quitThreadStat < 0) {
        for (int *held : {&quitThreadSchedStat, &quitThreadStat}) {
            if (*held >= 0)
                ::close(*held);
            *held = -1;
        }
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    // One at a time in a thread: a second quit signal waits until the
    // handler has seen the first.
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    sigemptyset(&ignoredAtStart);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        if (wasIgnored(sig))
            sigaddset(&ignoredAtStart, sig);
        else
            ::sigaction(sig, &action, nullptr);
    }
    struct sigaction overdue = {};
    overdue.sa_handler = onOverdue;
    sigemptyset(&overdue.sa_mask);
    // Work the bound waits for goes on undisturbed.
    overdue.sa_flags = SA_RESTART;
    ::sigaction(SIGALRM, &overdue, nullptr);
    startWatching();
}

void connectToApplication()
{
    if (signalPipe[1] == -1 || connected || !QCoreApplication::instance())
        return;
    connected = true;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[64];
        while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {}
        requested = true;
        // Ends each event loop that runs, nested ones (a modal box's exec)
        // included, and any that starts later returns at once; only the
        // application's own exec starts afresh.
        QCoreApplication::quit();
    });
}

bool quitRequested()
{
    return requested;
}

void boundTheQuit()
{
    if (signalPipe[0] != -1)
        armBound();
}

void setBounds(const Bounds &bounds)
{
    quitMs = bounds.quitMs;
    stallMs = bounds.stallMs;
    longestMs = bounds.longestMs;
}

WorkInProgress::WorkInProgress()
{
    progressed();
    ++workInProgress;
}

WorkInProgress::~WorkInProgress()
{
    // The rest of the quit has its usual bound, within the longest one.
    if (--workInProgress == 0 && overdueWhileWorking.exchange(false)) {
        quitOwnStartMs = quitThreadOwnMs();
        overdueIn(std::min<long long>(quitMs, quitStartedMs + longestMs - nowMs()));
    }
}

void WorkInProgress::progressed()
{
    lastProgressMs = nowMs();
}

WorkInProgress::Syncing::Syncing()
{
    ++syncsUnderWay;
}

WorkInProgress::Syncing::~Syncing()
{
    // Progress first: the bound never sees the sync ended with the time of
    // the progress before it.
    progressed();
    --syncsUnderWay;
}

} // namespace QuitOnSignal

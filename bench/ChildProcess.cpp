/*
 * Starts one program per ChildProcess with fork and execve in a controlled environment, then reads
 * its timing and resource use from the pipe and /proc. start() builds argv and the environment,
 * forks, and in the child points a pipe's write end at descriptor 100, writing the pre-exec
 * monotonic time there. The parent reads that value through readTimes(), and waitForIdle() later
 * reads two more values that the preloaded probe writes. The /proc readers sum per-thread values
 * into mutable hashes that start() clears. stop() closes the pipe and reaps the child, and both
 * start() and the destructor call it.
 */
#include "ChildProcess.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

// The descriptor the probe writes to, inside the child.
constexpr int probeDescriptor = 100;

// Uses the same clock as the child's pre-exec time, so differences with the probe's times are
// meaningful.
qint64 monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The pointers point into strings' storage, so strings must outlive them unchanged. The trailing
// nullptr ends the list for execve. Building both lists before fork means the child only uses
// memory that is already prepared.
std::vector<char *> pointersTo(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A field of /proc/<pid>/task/<tid>/<file>, summed over the threads. A thread
// that has ended counts with its last value in seen, so that the sum never
// falls when one ends between two readings.
template<class Read>
qint64 sumOverThreads(pid_t pid, const char *file, Read read, QHash<QString, qint64> &seen)
{
    // With no child, returns 0 and leaves seen untouched.
    if (pid <= 0)
        return 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + '/' + task + '/' + QLatin1String(file));
        // A thread that ends between the listing and the open keeps its earlier value in seen.
        if (f.open(QIODevice::ReadOnly))
            seen[task] = read(f.readAll());
    }
    qint64 sum = 0;
    for (const qint64 value : qAsConst(seen))
        sum += value;
    return sum;
}

qint64 statusField(const QByteArray &status, const QByteArray &name)
{
    // Requires a newline before the name, so a field on the very first line never matches. For
    // "\nVmHWM:\t  123456 kB\n", skipping the newline, name and colon leaves "123456 kB", whose
    // first word gives 123456. A missing field gives 0.
    const int at = status.indexOf('\n' + name + ':');
    if (at < 0)
        return 0;
    const int end = status.indexOf('\n', at + 1);
    return status.mid(at + name.size() + 2, end - at - name.size() - 2).trimmed().split(' ').value(0).toLongLong();
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const QString &program, const QStringList &arguments, const QString &home,
                         const QString &runtime, const QString &probe, const QString &display)
{
    // Any earlier child is stopped first, so one object holds only one program at a time.
    stop();
    std::vector<std::string> argv{program.toStdString()};
    for (const QString &argument : arguments)
        argv.push_back(argument.toStdString());

    // The caller's environment without what would reach the user's files,
    // display or a probe of its own.
    static const char *const dropped[] = {
        "HOME=",           "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",         "XDG_CACHE_HOME=",
        "XDG_STATE_HOME=", "QT_QPA_PLATFORM=", "QT_XCB_GL_INTEGRATION=", "LD_PRELOAD=",
        "DISPLAY=",        "WAYLAND_DISPLAY=", "R7_IDLE_PROBE_FD=",      "XDG_RUNTIME_DIR="};
    // Removes variables by their "NAME=" prefix, so HOME=... is dropped but HOMEDIR=... is kept.
    // The dropped names are added back below with the child's own values.
    std::vector<std::string> env;
    for (char **variable = environ; *variable; ++variable) {
        bool keep = true;
        for (const char *prefix : dropped)
            keep = keep && std::string(*variable).rfind(prefix, 0) != 0;
        if (keep)
            env.emplace_back(*variable);
    }
    const std::string homePath = home.toStdString();
    env.push_back("HOME=" + homePath);
    env.push_back("XDG_CONFIG_HOME=" + homePath + "/.config");
    env.push_back("XDG_DATA_HOME=" + homePath + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + homePath + "/.cache");
    if (!runtime.isEmpty())
        env.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
    // An empty display selects the offscreen platform; otherwise xcb is used on that display.
    if (display.isEmpty()) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    } else {
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=" + display.toStdString());
    }
    env.push_back("QT_XCB_GL_INTEGRATION=none");
    // The probe is preloaded and learns from R7_IDLE_PROBE_FD which descriptor to write to.
    env.push_back("LD_PRELOAD=" + probe.toStdString());
    env.push_back("R7_IDLE_PROBE_FD=" + std::to_string(probeDescriptor));
    std::vector<char *> argPointers = pointersTo(argv);
    std::vector<char *> envPointers = pointersTo(env);

    int fds[2];
    // Both ends close on exec. Only the dup2 copy at descriptor 100 lacks the flag, so it is the
    // one the program inherits.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Taken before fork, so the child can detect a parent that died before prctl took effect.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent is already gone, the death signal would never come, so the child leaves at
        // once.
        if (getppid() != parent)
            _exit(127);
        dup2(fds[1], probeDescriptor); // without close-on-exec
        // The program's standard input and output all go to /dev/null.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        timespec now{};
        // Computed inline with clock_gettime, which is async-signal-safe. The parent reads this
        // value back as m_execTime.
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 execTime = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        [[maybe_unused]] const ssize_t written = write(probeDescriptor, &execTime, sizeof execTime);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    // Once the parent's write end is closed, a read returns 0 when the child side closes, so
    // readTimes fails at once instead of waiting out its timeout.
    close(fds[1]);
    m_pid = pid;
    m_threadCpu.clear();
    m_threadWakeups.clear();
    m_probe = fds[0];
    // The pre-exec time is written before exec, so 5 s is ample. Failure stops the child and makes
    // start return false.
    if (!readTimes(&m_execTime, 1, 5000)) {
        stop();
        return false;
    }
    return true;
}

bool ChildProcess::readTimes(qint64 *nanoseconds, int count, int timeoutMs)
{
    // Holds at most two values, so count must be 1 or 2.
    char buffer[2 * sizeof(qint64)];
    const size_t wanted = size_t(count) * sizeof(qint64);
    size_t got = 0;
    // A single deadline covers all partial reads. Each read resumes at got and asks only for the
    // bytes still missing.
    const qint64 deadline = monotonicNow() + qint64(timeoutMs) * 1000000;
    while (got < wanted) {
        // Milliseconds, rounded down, so less than 1 ms left counts as timed out.
        const qint64 left = (deadline - monotonicNow()) / 1000000;
        if (left <= 0)
            return false;
        pollfd pfd{m_probe, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        // A signal interrupting poll is retried against the same deadline.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = read(m_probe, buffer + got, wanted - got);
        // 0 means end of file, which happens when every writer has closed.
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    memcpy(nanoseconds, buffer, wanted);
    return true;
}

double ChildProcess::waitForIdle(int timeoutMs)
{
    qint64 idle[2] = {};
    if (m_pid <= 0 || !readTimes(idle, 2, timeoutMs))
        return -1;
    m_idleCpu = idle[1];
    // The probe writes the idle moment and then the CPU time. For example, an idle time 412500000
    // ns after m_execTime gives 412.5 ms.
    return (idle[0] - m_execTime) / 1e6;
}

qint64 ChildProcess::cpuNanoseconds() const
{
    // The first field of schedstat is the time spent on a processor.
    return sumOverThreads(
        m_pid, "schedstat", [](const QByteArray &text) { return text.split(' ').value(0).toLongLong(); }, m_threadCpu);
}

qint64 ChildProcess::residentKilobytes() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
    // Current resident memory. It reads 0 with no child or when the status file cannot be opened.
    return m_pid > 0 && status.open(QIODevice::ReadOnly) ? statusField(status.readAll(), "VmRSS") : 0;
}

qint64 ChildProcess::peakKilobytes() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
    return m_pid > 0 && status.open(QIODevice::ReadOnly) ? statusField(status.readAll(), "VmHWM") : 0;
}

qint64 ChildProcess::wakeups() const
{
    return sumOverThreads(
        m_pid, "status", [](const QByteArray &text) { return statusField(text, "voluntary_ctxt_switches"); },
        m_threadWakeups);
}

void ChildProcess::stop()
{
    // The probe is closed first, so a stop after a failed start also releases the pipe.
    if (m_probe >= 0) {
        close(m_probe);
        m_probe = -1;
    }
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Polls every 10 ms, 200 times, for about two seconds. It then sends SIGKILL and waits
    // blocking. m_pid becomes -1, so a second stop() does nothing.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

#include "StartThreads.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// The threads of this process, as the system counts them: a thread the
// toolkit could not make is not among them (it only warns, and goes on).
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The pool's threads that the toolkit's image code splits a large picture
// over; a few are enough for the pictures of two windows.
constexpr int poolThreads = 4;

// What the work running on this thread needs a thread for, while it runs.
thread_local const QString *threadFor = nullptr;
// Set when a thread could not be made while work watched on this thread ran.
thread_local bool *refused = nullptr;
QtMessageHandler previousHandler = nullptr;
std::atomic<bool> anyRefused{false};

void forward(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void watchThreads(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    forward(type, context, message);
    // The toolkit only warns when it cannot make a thread, and goes on.
    if (!message.startsWith(QLatin1String("QThread::start: Thread creation error")))
        return;
    anyRefused = true;
    if (refused)
        *refused = true;
    if (!threadFor)
        return;
    const QString what = *threadFor;
    threadFor = nullptr;
    // Straight to the log: a message from inside the handler would not go
    // there.
    forward(QtCriticalMsg, context, StartThreads::endingLine(what));
    // The lock of the single instance goes with the process.
    ::_exit(1);
}

} // namespace

QString StartThreads::endingLine(const QString &what)
{
    return QStringLiteral("Start: no thread could be made for %1 (the user's limit of processes or threads is "
                          "reached); the program cannot run without it and ends")
        .arg(what);
}

QString StartThreads::make()
{
    int before = threadCount();
    // Makes the bus's manager and its thread, and connects to no bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("corvanelle-none"));
    if (threadCount() <= before)
        return QStringLiteral("the message bus");

    QThreadPool *pool = QThreadPool::globalInstance();
    // Kept for the whole run: a thread the pool had let go of would be made
    // again when next wanted.
    pool->setExpiryTimeout(-1);
    const int wanted = std::clamp(QThread::idealThreadCount(), 1, poolThreads);
    // Outlives this call: the threads look at it until they see it set.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    int made = 0;
    // Each thread waits until all are made, so that the pool makes a new one
    // for the next rather than handing it to one that is free again.
    for (; made < wanted; ++made) {
        before = threadCount();
        pool->start([release] {
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        if (threadCount() <= before)
            break;
    }
    *release = true;
    if (made < wanted) {
        // The pool handed its work to a thread that never started, and would
        // wait for it for ever.
        return QStringLiteral("the image code (%1 of its %2 threads made)").arg(made).arg(wanted);
    }
    // Not waited for: the pool would let go of its threads afterwards. They
    // take the next work as soon as they are free.
    pool->setMaxThreadCount(made);
    return QString();
}

namespace {
void installWatch()
{
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(watchThreads); });
}
} // namespace

void StartThreads::runEndingWithoutThread(const QString &what, const std::function<void()> &work)
{
    installWatch();
    threadFor = &what;
    work();
    threadFor = nullptr;
}

bool StartThreads::threadRefusedDuring(const std::function<void()> &work)
{
    installWatch();
    bool seen = false;
    refused = &seen;
    work();
    refused = nullptr;
    return seen;
}

bool StartThreads::toolkitThreadRefused()
{
    return anyRefused;
}

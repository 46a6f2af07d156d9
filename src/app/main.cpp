#include "App.h"
#include "AppExtensions.h"
#include "LogFile.h"
#include "QuitOnSignal.h"
#include "SettingsFile.h"
#include "SingleInstanceGuard.h"
#include "StartThreads.h"
#include "StartupEnvironment.h"

#include <QDateTime>
#include <QDebug>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// App sets the log up, and a start that ends before it never makes one: its
// line goes to the same log file, as App's handler would write it, so that a
// start that seemed to do nothing can be told from one that failed.
void appendEarlyLogLine(QtMsgType type, const QString &text)
{
    const QSettings settings(SettingsFile::pathBeforeApplication(), QSettings::IniFormat);
    if (settings.value("DisableLogging", false).toBool())
        return;
    LogFile::appendLogLine(LogFile::formatLine(type, text, settings.value("VerboseLogging", false).toBool(),
                                               QDateTime::currentDateTime()));
}

void logRefusedStart(const SingleInstanceGuard &guard, const AppExtensions &extensions)
{
    QString text = QStringLiteral("Another instance runs (%1): ").arg(guard.refusalReason());
    // Why the flag cannot be used is the running instance's to log.
    text += extensions.isAttached() ? QStringLiteral("this start asks it to open its window and ends")
                                    : QStringLiteral("this start ends; the open-window flag cannot be used");
    appendEarlyLogLine(QtInfoMsg, text);
}

// Also on the error output, for whoever started it.
void logEndedStart(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    appendEarlyLogLine(QtCriticalMsg, text);
}

} // namespace

int main(int argc, char *argv[])
{
    StartupEnvironment::apply();
    QuitOnSignal::install();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    auto guard = std::make_unique<SingleInstanceGuard>(SingleInstanceGuard::keyFromArguments(arguments));
    auto extensions = std::make_unique<AppExtensions>();
    if (!guard->tryAcquire()) {
        // The running instance may see another temporary folder, and poll
        // the flag in its own key folder, which it names.
        const QString running = guard->runningInstanceFolder();
        std::unique_ptr<AppExtensions> runningOnes;
        if (!running.isEmpty())
            runningOnes = std::make_unique<AppExtensions>(running);
        AppExtensions &asked = runningOnes ? *runningOnes : *extensions;
        // The launcher's proof that the user started the program goes to
        // the window's owner, for the desktop to give it the focus.
        asked.requestOpenWindow(AppExtensions::tokensFromEnvironment());
        logRefusedStart(*guard, asked);
        return 0;
    }
    // A request that an instance killed before its next poll left behind is
    // not this start's: a hidden start stays hidden.
    extensions->clearOpenRequest();

    const QString missing = StartThreads::make();
    if (!missing.isEmpty()) {
        logEndedStart(StartThreads::endingLine(missing));
        // The lock is let go of for the next start. The toolkit would wait
        // for the thread it lacks at its exit: the process ends here.
        extensions.reset();
        guard.reset();
        ::_exit(1);
    }

    auto settings = std::make_unique<QSettings>(SettingsFile::pathBeforeApplication(), QSettings::IniFormat);
    App::setHighDpiPolicy(settings->value("EnableHighDpiScaling", true).toBool());

    int result = 0;
    {
        App app(argc, argv);
        // Logged only now: App sets the log up.
        for (const QString &problem : {guard->problem(), extensions->problem()}) {
            if (!problem.isEmpty())
                qWarning().noquote() << problem;
        }
        // A signal during the start (while a box of the start's waited, say)
        // ends the program here.
        if (!QuitOnSignal::quitRequested())
            result = app.exec();
        // Whatever the quit waits for, it ends within a bound.
        QuitOnSignal::boundTheQuit();
    }
    settings.reset();
    extensions.reset();
    return result;
}

/*
 * Runs the opener as a child QProcess of this object, one at a time; a non-null m_process marks a
 * run in progress. Each way a run ends (failed start, crash, non-zero or zero exit) goes through
 * end(), which clears m_process, detaches and later deletes the process, and queues finished.
 * Stderr gathers in m_errors, trimmed to its last 512 bytes, for the failure text.
 */
#include "PackageOpener.h"

#include <QMetaObject>
#include <QProcess>

#include <utility>

namespace {

// The opener says in a line why it failed; more is not kept.
constexpr int errorsKept = 512;
// Ending a killed opener takes the system a moment.
constexpr int killWaitMs = 1000;

const QString program = QStringLiteral("xdg-open");

} // namespace

PackageOpener::PackageOpener(QObject *parent)
    : QObject(parent)
{}

PackageOpener::~PackageOpener()
{
    if (!m_process)
        return;
    // Detached before the kill, so the ending process cannot reach end() and emit finished while
    // this object is being destroyed.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(killWaitMs);
}

bool PackageOpener::open(const QString &path)
{
    if (m_process)
        return false;
    // The previous run's complaint is dropped, so a failure names only this run's.
    m_errors.clear();
    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(program);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardError, this, &PackageOpener::readErrors);
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        // A crash is told by finished as well.
        if (error == QProcess::FailedToStart)
            end(path, false, program + " cannot be started: " + process->errorString());
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, path](int exitCode, QProcess::ExitStatus status) {
                // Takes what stderr still holds, which may not have come through
                // readyReadStandardError before finished.
                readErrors();
                const QString said = QString::fromLocal8Bit(m_errors).simplified();
                if (status == QProcess::CrashExit)
                    end(path, false, program + " ended by a signal");
                else if (exitCode != 0)
                    end(path, false,
                        QStringLiteral("%1 exit status %2%3")
                            .arg(program)
                            .arg(exitCode)
                            .arg(said.isEmpty() ? QString() : ": " + said));
                else
                    end(path, true, QString());
            });
    process->start();
    return true;
}

void PackageOpener::readErrors()
{
    if (!m_process)
        return;
    m_errors += m_process->readAllStandardError();
    // Keeps the end: 600 bytes gathered leave the last 512.
    if (m_errors.size() > errorsKept)
        m_errors = m_errors.right(errorsKept);
}

void PackageOpener::end(const QString &path, bool ok, const QString &problem)
{
    // Only the first report of a run passes; any later one finds m_process null and returns.
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    // Deleted later, as end() runs inside the process's own signal.
    process->deleteLater();
    // Never from inside open(), where a failed start may be told.
    QMetaObject::invokeMethod(
        this, [this, path, ok, problem] { emit finished(path, ok, problem); }, Qt::QueuedConnection);
}

#include "OwnPackage.h"

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QStringList>

namespace OwnPackage {

namespace {

const QString packageName = QStringLiteral(R7_PACKAGE_NAME);
const QString anyArchitecture = QStringLiteral("all");
// Where every Debian system has them, and the programs they run (tar, the
// decompressors), whatever PATH the panel was started with.
const QString dpkg = QStringLiteral("/usr/bin/dpkg");
const QString dpkgDeb = QStringLiteral("/usr/bin/dpkg-deb");
const QString systemPath = QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin");

// A tool's complaint is a line or two; more is not kept for the log.
constexpr int complaintKept = 300;

struct Run
{
    QByteArray output;
    // Empty when the program ended well.
    QString problem;
};

// program with arguments, no shell between; standard output, or why it gave
// none within answerMs.
Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), systemPath);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(answerMs))
        return {{}, program + " cannot be started: " + process.errorString()};
    if (!process.waitForFinished(answerMs)) {
        process.kill();
        process.waitForFinished(answerMs);
        return {{}, QStringLiteral("%1 gave no answer within %2 ms").arg(program).arg(answerMs)};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {{}, program + " ended by a signal"};
    if (process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError().left(complaintKept)).simplified();
        return {{},
                QStringLiteral("%1 exit status %2%3")
                    .arg(program)
                    .arg(process.exitCode())
                    .arg(said.isEmpty() ? QString() : ": " + said)};
    }
    return {process.readAllStandardOutput(), QString()};
}

// What dpkg calls this machine's architecture; empty when it cannot tell.
// Asked once: it does not change while the program runs.
QString machineArchitecture()
{
    static const QString architecture = [] {
        const Run answer = run(dpkg, {QStringLiteral("--print-architecture")});
        return QString::fromLatin1(answer.output).trimmed();
    }();
    return architecture;
}

} // namespace

QString problem(const QString &path, const QString &version)
{
    const QStringList wanted = {QStringLiteral("Package"), QStringLiteral("Version"), QStringLiteral("Architecture")};
    const Run answer = run(dpkgDeb, QStringList{QStringLiteral("--field"), path} + wanted);
    if (!answer.problem.isEmpty())
        return answer.problem;
    // Asked for several fields, dpkg-deb writes each as "Name: value".
    QHash<QString, QString> fields;
    for (const QByteArray &line : answer.output.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(QString::fromUtf8(line.left(colon)).toLower(),
                          QString::fromUtf8(line.mid(colon + 1)).trimmed());
    }
    const QString package = fields.value(QStringLiteral("package"));
    const QString architecture = fields.value(QStringLiteral("architecture"));
    const QString packageVersion = fields.value(QStringLiteral("version"));
    if (package != packageName)
        return QStringLiteral("package \"%1\", not %2").arg(package, packageName);
    if (architecture.isEmpty() || (architecture != anyArchitecture && architecture != machineArchitecture()))
        return QStringLiteral("architecture \"%1\", not this machine's %2")
            .arg(architecture, machineArchitecture().isEmpty() ? QStringLiteral("(unknown)") : machineArchitecture());
    if (packageVersion != version)
        return QStringLiteral("version \"%1\", not %2").arg(packageVersion, version);
    return QString();
}

} // namespace OwnPackage

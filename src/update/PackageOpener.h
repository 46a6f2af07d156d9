#pragma once
// Hands a downloaded package to the desktop's opener for local files
// ("xdg-open", found on PATH) and tells how that went once the opener has
// ended. Its exit status is the answer: 0 when a program took the file, any
// other (3 where nothing on the desktop takes a package) when none did. The
// opener runs beside the event loop: some desktops' openers return only
// when the program they started has ended.

#include <QByteArray>
#include <QObject>
#include <QString>

class QProcess;

class PackageOpener : public QObject
{
    Q_OBJECT

public:
    explicit PackageOpener(QObject *parent = nullptr);
    // An opener still running is ended: it only hands the file on, and what
    // it started keeps running.
    ~PackageOpener() override;

    // Starts the opener on path; false, and nothing started, while one runs.
    // finished follows in every case, never from inside this call.
    bool open(const QString &path);

signals:
    // problem: why no program took the file, for the log; empty when ok.
    void finished(const QString &path, bool ok, const QString &problem);

private:
    void readErrors();
    void end(const QString &path, bool ok, const QString &problem);

    QProcess *m_process = nullptr;
    // The end of what the opener wrote to stderr, for the log.
    QByteArray m_errors;
};

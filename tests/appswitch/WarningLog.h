#pragma once
// The warnings logged while it lives, for tests that check what is said and
// how often.
//
//     WarningLog log;
//     hook.start();
//     QCOMPARE(log.lines.size(), 1);
//     QCOMPARE(log.containing("lost the connection"), 1);

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

class WarningLog
{
public:
    WarningLog()
        : previous(qInstallMessageHandler(&WarningLog::keep))
    {
        current() = this;
    }
    ~WarningLog()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    QStringList lines;

    // The lines that contain text.
    int containing(const QString &text) const
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); }));
    }

private:
    static WarningLog *&current()
    {
        static WarningLog *log = nullptr;
        return log;
    }
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg && current())
            current()->lines << message;
    }

    QtMessageHandler previous;
};

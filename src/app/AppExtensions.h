#pragma once
// The open-window flag: a second start sets it, and the running instance,
// polling every 100 ms, clears it and brings its window forward. Keyed, like
// the single-instance guard, by files in SingleInstanceGuard::keyFolder(); a
// segment on its key that is not this user's own flag (UserSharedMemory) is
// never used, so no other user can open the window and no other program's
// memory is written.

#include "ProcessLock.h"
#include "UserSharedMemory.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class AppExtensions : public QObject
{
    Q_OBJECT
public:
    static const QString flagName;
    // The flag's own project id (UserSharedMemory): its key never agrees
    // with the guard's nor with a Qt program's.
    static constexpr int segmentProjectId = 0xc8;

    // The flag in keyFolder, a private folder of the user's (as another
    // instance's key folder); in SingleInstanceGuard::keyFolder() when none
    // is given.
    explicit AppExtensions(const QString &keyFolder = QString());
    ~AppExtensions() override;

    void setPollingEnabled(bool on);
    // The proof a launcher gives a start that the user made it; a desktop
    // gives the window the focus on it.
    struct ActivationTokens
    {
        QByteArray startupId;       // DESKTOP_STARTUP_ID, for X11 windows
        QByteArray activationToken; // XDG_ACTIVATION_TOKEN, for Wayland ones
    };
    // This process's, as its environment holds them.
    static ActivationTokens tokensFromEnvironment();

    // Asks the running instance to open its window, handing it the start's
    // tokens. Does nothing when the flag segment could neither be attached
    // nor created.
    void requestOpenWindow(const ActivationTokens &tokens = ActivationTokens());
    // Drops a request that nobody handled (its instance was killed first);
    // the first instance does so when it takes the guard.
    void clearOpenRequest();
    bool isAttached() const { return sharedMemory.isAttached(); }
    // Why the flag could be neither attached nor created, for the log; empty
    // when it is attached.
    QString problem() const { return setUpProblem; }

signals:
    // With the tokens of the request.
    void sigOpenWindow(const AppExtensions::ActivationTokens &tokens);

public slots:
    void checkOpenRequest();

private:
    // The 64-bit flag under the segment's own lock, or null (not locked) when
    // the segment is not attached or the lock cannot be had.
    qint64 *lockFlag();
    void unlockFlag();
    // The flag read and written whole, so that a read without the lock never
    // sees half a write.
    qint64 peekFlag() const;
    static void storeFlag(qint64 *flag, qint64 value);
    // The tokens go in a file beside the flag, written and taken under its lock.
    QString tokenFile() const;
    void writeTokens(const ActivationTokens &tokens);
    ActivationTokens takeTokens();

    QString setUpProblem;
    const QString folder;
    UserSharedMemory sharedMemory;
    // The segment's lock, held around every access, attach, create and detach.
    ProcessLock flagLock;
    QTimer timer;
};

Q_DECLARE_METATYPE(AppExtensions::ActivationTokens)

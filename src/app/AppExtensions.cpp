#include "AppExtensions.h"

#include "SingleInstanceGuard.h"
#include "UserPrivateFolder.h"
#include "X11Activation.h"

#include <QFile>
#include <QtGlobal>

namespace {

const QByteArray startupIdKey = QByteArrayLiteral("DESKTOP_STARTUP_ID");
const QByteArray activationTokenKey = QByteArrayLiteral("XDG_ACTIVATION_TOKEN");

} // namespace

const QString AppExtensions::flagName = QStringLiteral("7f6e64af-2f9d-4bb8-a632-d7208e7cdedf");

AppExtensions::AppExtensions(const QString &keyFolder)
    : folder(keyFolder.isEmpty() ? SingleInstanceGuard::keyFolder(&setUpProblem) : keyFolder)
    , sharedMemory(UserPrivateFolder::filePath(folder, flagName), segmentProjectId, sizeof(qint64))
    , flagLock(UserPrivateFolder::filePath(folder, flagName + QStringLiteral(".lock")))
{
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &AppExtensions::checkOpenRequest);
    if (folder.isEmpty()) {
        setUpProblem = QStringLiteral("AppExtensions: no private folder for the open-window flag (%1); a second start "
                                      "cannot bring the window forward")
                           .arg(setUpProblem);
        return;
    }
    if (!flagLock.lock()) {
        setUpProblem = QStringLiteral("AppExtensions: cannot open %1; a second start cannot bring the window forward")
                           .arg(flagLock.fileName());
        return;
    }
    // A segment of ours that nobody is attached to is left from instances
    // that died: it goes, and a request left in it with it.
    sharedMemory.removeLeftBehind();
    UserSharedMemory::Status status = sharedMemory.attach();
    if (status == UserSharedMemory::Status::Missing) {
        status = sharedMemory.create();
        if (status == UserSharedMemory::Status::Done)
            storeFlag(static_cast<qint64 *>(sharedMemory.data()), 0);
    }
    flagLock.unlock();
    if (status != UserSharedMemory::Status::Done)
        setUpProblem = QStringLiteral("AppExtensions: the open-window flag cannot be used (%1); a second start cannot "
                                      "bring the window forward")
                           .arg(sharedMemory.errorString());
}

AppExtensions::~AppExtensions()
{
    timer.stop();
    if (!sharedMemory.isAttached())
        return;
    // Under the lock: a start that attaches meanwhile would find a segment
    // that is being removed.
    const bool locked = flagLock.lock();
    sharedMemory.detach();
    if (locked)
        flagLock.unlock();
}

void AppExtensions::setPollingEnabled(bool on)
{
    if (on) {
        if (sharedMemory.isAttached() && !timer.isActive())
            timer.start();
    } else if (timer.isActive()) {
        timer.stop();
    }
}

qint64 *AppExtensions::lockFlag()
{
    if (!sharedMemory.isAttached() || !flagLock.lock())
        return nullptr;
    return static_cast<qint64 *>(sharedMemory.data());
}

void AppExtensions::unlockFlag()
{
    flagLock.unlock();
}

qint64 AppExtensions::peekFlag() const
{
    if (!sharedMemory.isAttached())
        return 0;
    return __atomic_load_n(static_cast<const qint64 *>(sharedMemory.data()), __ATOMIC_ACQUIRE);
}

void AppExtensions::storeFlag(qint64 *flag, qint64 value)
{
    __atomic_store_n(flag, value, __ATOMIC_RELEASE);
}

void AppExtensions::checkOpenRequest()
{
    // The lock is taken only when there is a request to take, so an idle
    // poll never waits for another process. The flag changes only under the
    // lock, so what is read there decides.
    if (peekFlag() != 1)
        return;
    qint64 *flag = lockFlag();
    if (!flag)
        return;
    const bool requested = *flag == 1;
    ActivationTokens tokens;
    if (requested) {
        storeFlag(flag, 0);
        tokens = takeTokens();
    }
    unlockFlag();
    // Emitted after unlocking: a receiver may run a nested event loop.
    if (requested)
        emit sigOpenWindow(tokens);
}

AppExtensions::ActivationTokens AppExtensions::tokensFromEnvironment()
{
    return {qgetenv(startupIdKey.constData()), qgetenv(activationTokenKey.constData())};
}

QString AppExtensions::tokenFile() const
{
    return UserPrivateFolder::filePath(folder, flagName + QStringLiteral(".tokens"));
}

void AppExtensions::writeTokens(const ActivationTokens &tokens)
{
    // A request without tokens leaves none of an earlier one behind.
    QFile::remove(tokenFile());
    QByteArray text;
    // Launchers' tokens of either kind are short printable words, as a
    // startup id is; anything else is not one.
    if (X11Activation::isUsable(tokens.startupId))
        text += startupIdKey + '=' + tokens.startupId + '\n';
    if (X11Activation::isUsable(tokens.activationToken))
        text += activationTokenKey + '=' + tokens.activationToken + '\n';
    if (text.isEmpty())
        return;
    QFile file(tokenFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write(text);
}

AppExtensions::ActivationTokens AppExtensions::takeTokens()
{
    ActivationTokens tokens;
    QFile file(tokenFile());
    if (!file.open(QIODevice::ReadOnly))
        return tokens;
    const QList<QByteArray> lines = file.read(4 * X11Activation::maximumIdLength).split('\n');
    file.remove();
    for (const QByteArray &line : lines) {
        const QByteArray value = line.mid(line.indexOf('=') + 1);
        if (!X11Activation::isUsable(value))
            continue;
        if (line.startsWith(startupIdKey + '='))
            tokens.startupId = value;
        else if (line.startsWith(activationTokenKey + '='))
            tokens.activationToken = value;
    }
    return tokens;
}

void AppExtensions::requestOpenWindow(const ActivationTokens &tokens)
{
    if (qint64 *flag = lockFlag()) {
        writeTokens(tokens);
        storeFlag(flag, 1);
        unlockFlag();
    }
}

void AppExtensions::clearOpenRequest()
{
    if (peekFlag() == 0)
        return;
    if (qint64 *flag = lockFlag()) {
        storeFlag(flag, 0);
        QFile::remove(tokenFile());
        unlockFlag();
    }
}

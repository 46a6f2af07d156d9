/*
 * Drives the mouse's command protocol over an HIDInterface transport, as one object per process
 * reached through instance(). Each command is written as a packet, then waited for in a nested
 * event loop (runWait) until a matching report, a time-out or a disconnection ends it. While an
 * Exchange lives the object is busy: commands asked for meanwhile are queued and run from
 * runDeferred once the last Exchange ends, and reports that do not answer the wait are held in
 * m_held and handled in arrival order at that end. A connection checks the firmware build by
 * feature report, retrying on read errors, then queries profile, sensor and dpi step before the
 * mouse counts as compatible. Uploads read the mouse's memory size, encode the package, check its
 * size and send it packet by packet.
 */
#include "MouseFunctions.h"

#include "CommandAddress.h"
#include "Crc16.h"
#include "ExpectedReply.h"
#include "GeneralControlCommand.h"
#include "HIDInterface.h"
#include "HIDManager.h"
#include "HidReport.h"
#include "OutputActionConfig.h"
#include "PackageCreator.h"
#include "SettingsFile.h"
#include "SharedConstants.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {
using namespace DeviceCommand;

// Waits before each new read of the firmware build of a connecting mouse
// whose read failed: about a second in all.
constexpr int connectRetryDelaysMs[MouseFunctions::connectAttempts - 1] = {150, 300, 500};

// Byte counts copied out of a reply from offset 5 on: the serial for fwReply_serial, and (next
// line) the CPU id for fwReply_cpu.
constexpr int serialLength = 9;
constexpr int cpuIdLength = 10;

// The object instance() hands out; destroyInstance deletes it and sets this back to null, so a
// later instance() makes a new one.
MouseFunctions *s_instance = nullptr;

// A function-local static, so the factory exists whenever setTransportFactory or init first
// touches it. When it is empty, init builds an HIDManager.
MouseFunctions::TransportFactory &transportFactory()
{
    static MouseFunctions::TransportFactory factory;
    return factory;
}

// Assembles a 32-bit value from four little-endian bytes starting at at: the bytes 0x10 0x27 0x00
// 0x00 give 10000. The packet must hold at + 4 bytes.
int32_t le32(const QVector<uint8_t> &packet, int at)
{
    return int32_t(uint32_t(packet[at]) | uint32_t(packet[at + 1]) << 8 | uint32_t(packet[at + 2]) << 16
                   | uint32_t(packet[at + 3]) << 24);
}

// Copies length bytes from offset at; replies reach here after responseParser padded them to
// HidReport::length.
QByteArray bytesAt(const QVector<uint8_t> &packet, int at, int length)
{
    return QByteArray(reinterpret_cast<const char *>(packet.constData()) + at, length);
}

// Builds a GeneralControlCommand from the three parts of a CommandAddress. commandPacket below
// gives the packet that a new command holds first.
GeneralControlCommand command(CommandAddress address, QVector<uint8_t> payload = {})
{
    return GeneralControlCommand(address.commandClass, address.group, address.command, std::move(payload));
}

QVector<uint8_t> commandPacket(CommandAddress address, QVector<uint8_t> payload = {})
{
    return command(address, std::move(payload)).packet();
}
} // namespace

// The state of one runWait: the report that ends it, where to copy that report, whether to also
// keep it in m_held for handling after the exchange, the nested loop being run, and how the wait
// ended. done stops a second finishWait from replacing the first outcome.
struct MouseFunctions::Wait
{
    explicit Wait(const ExpectedReply &expected)
        : expected(expected)
    {}

    ExpectedReply expected;
    QVector<uint8_t> *answer = nullptr;
    bool passOn = false;
    QEventLoop loop;
    ReplyWait outcome = ReplyWait::TimedOut;
    bool done = false;
};

// One command, or a sequence of them (connect, upload), that waits for
// replies: while one lives the device object is busy.
class MouseFunctions::Exchange
{
public:
    // Exchanges can nest. Only the one that takes m_exchanges back to 0 in leaveExchange releases
    // the held reports and the deferred work.
    explicit Exchange(MouseFunctions *device)
        : device(device)
    {
        ++device->m_exchanges;
    }
    ~Exchange() { device->leaveExchange(); }
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

private:
    MouseFunctions *device;
};

// Creates the object on the first call and registers its cleanup once per process. qAddPostRoutine
// runs the cleanup while the QCoreApplication is being destroyed; without an application object,
// atexit is used.
MouseFunctions *MouseFunctions::instance()
{
    if (!s_instance) {
        s_instance = new MouseFunctions();
        static bool cleanupRegistered = false;
        if (!cleanupRegistered) {
            cleanupRegistered = true;
            // While the application object still exists, so that the
            // transport's notifiers and threads end in an orderly way.
            if (QCoreApplication::instance())
                qAddPostRoutine(&MouseFunctions::destroyInstance);
            else
                std::atexit(&MouseFunctions::destroyInstance);
        }
    }
    return s_instance;
}

void MouseFunctions::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// Only an init() that has not made its transport yet uses the factory, since init returns early
// once m_transport is set.
void MouseFunctions::setTransportFactory(TransportFactory factory)
{
    transportFactory() = std::move(factory);
}

// Starts with the capabilities of the model last connected, as read from the settings file, until
// runConnectQueries replaces them on a connection.
MouseFunctions::MouseFunctions()
    : m_packageSource(PackageCreator::instance())
    , m_mousePID(lastMouseConnected())
    , m_capabilities(MouseCapabilities::forModel(m_mousePID))
{
    // A single shot, because connectDevice starts it again with the next delay after each failed
    // read.
    m_connectRetry.setSingleShot(true);
    connect(&m_connectRetry, &QTimer::timeout, this, &MouseFunctions::retryConnect);
    // Registered so these types can travel through queued connections, as init's connections do
    // for QVector<uint8_t>.
    qRegisterMetaType<QVector<uint8_t>>("QVector<uint8_t>");
    qRegisterMetaType<MouseFunctions::UploadResult>("MouseFunctions::UploadResult");
    // Descriptions of output lists leave out what the model cannot perform.
    OutputActionConfig::setOutputSupportFilter(
        [this](const OutputActionConfig &output) { return m_capabilities.supportsOutput(output); });
}

// The filter installed by the constructor captures this, so it is cleared before the object goes;
// the transport is released after it.
MouseFunctions::~MouseFunctions()
{
    OutputActionConfig::setOutputSupportFilter({});
    m_transport.reset();
}

// Does nothing once a transport exists. The signals are connected queued, so their handlers run on
// this object's thread. subscribe comes last, so the connect notice it emits finds its connection
// already made.
void MouseFunctions::init()
{
    if (m_transport)
        return;
    const TransportFactory &factory = transportFactory();
    m_transport.reset(factory ? factory() : new HIDManager());
    // A factory may give null: the object then stays without a transport, and a later init tries
    // again.
    if (!m_transport)
        return;
    connect(m_transport.get(), &HIDInterface::response, this, &MouseFunctions::responseParser, Qt::QueuedConnection);
    connect(m_transport.get(), &HIDInterface::mouseConnect, this, &MouseFunctions::mouseConnectState,
            Qt::QueuedConnection);
    connect(m_transport.get(), &HIDInterface::wakeFromSleep, this, &MouseFunctions::wokeFromSleep,
            Qt::QueuedConnection);
    m_transport->subscribe();
}

// The product id stored under lastMouseConnectedKey in the INI settings file.
int MouseFunctions::lastMouseConnected()
{
    return SettingsFile::readInteger(QSettings(SettingsFile::path(), QSettings::IniFormat),
                                     SettingsFile::lastMouseConnectedKey);
}

void MouseFunctions::setFirmwareStateProvider(FirmwareStateProvider provider)
{
    m_firmwareState = std::move(provider);
}

// Without a provider the state counts as fwStateNone, so connectDevice hands any bootloader over
// to the firmware restore.
int MouseFunctions::firmwareState() const
{
    return m_firmwareState ? m_firmwareState() : fwStateNone;
}

// --- Waiting ---------------------------------------------------------------

bool MouseFunctions::deferWhileBusy(std::function<void()> command)
{
    // Returns true when the command was queued instead of run. The callers pass a call to
    // themselves, so when runDeferred runs the queued copy it goes through the same checks again.
    if (!busy())
        return false;
    qDebug() << "MouseFunctions: a command waits for its reply, the next one is queued";
    m_queued.push_back(std::move(command));
    return true;
}

// When busy, the packet is dropped and Busy returned; it is not queued. With passOn the matching
// reply is also kept, and handled as a report once the exchange ends.
MouseFunctions::ReplyWait MouseFunctions::sendPacket(const QVector<uint8_t> &packet)
{
    if (busy()) {
        qDebug() << "MouseFunctions: a command waits for its reply, command not sent";
        return ReplyWait::Busy;
    }
    Exchange exchange(this);
    return transmit(m_restState, packet, nullptr, true);
}

MouseFunctions::ReplyWait MouseFunctions::sendCommand(const GeneralControlCommand &command)
{
    return sendPacket(command.packet());
}

// Waits for any report in the current wait state without sending anything. stopWaitForResponse
// ends it early as a time-out.
MouseFunctions::ReplyWait MouseFunctions::startWaitForResponse()
{
    if (busy())
        return ReplyWait::Busy;
    Exchange exchange(this);
    return runWait(m_waitState, ExpectedReply::anyReport(), nullptr, true);
}

void MouseFunctions::stopWaitForResponse()
{
    finishWait(ReplyWait::TimedOut);
}

// The held reports are handled first, and canTransmit is tested again afterwards, because the
// receivers of those reports run in between.
MouseFunctions::ReplyWait MouseFunctions::transmit(int state, const QVector<uint8_t> &packet, QVector<uint8_t> *answer,
                                                   bool passOn)
{
    if (!canTransmit())
        return ReplyWait::NotSent;
    // Nothing that came in before the packet went out can answer it.
    handleHeldReports();
    if (!canTransmit())
        return ReplyWait::NotSent;
    m_transport->writePacket(packet);
    return runWait(state, ExpectedReply::forCommand(packet), answer, passOn);
}

// Looks through the held reports, oldest first. The first one that matches ends the wait at once
// and stays at the front when passOn is set; each report ahead of it is handled and dropped. A
// live wait, with no packet sent, starts only when none matches and the mouse is still present.
MouseFunctions::ReplyWait MouseFunctions::awaitReport(int state, const ExpectedReply &expected,
                                                      QVector<uint8_t> *answer, bool passOn)
{
    while (!m_held.empty()) {
        if (expected.matches(m_held.front())) {
            if (answer)
                *answer = m_held.front();
            if (!passOn)
                m_held.pop_front();
            return ReplyWait::Received;
        }
        const QVector<uint8_t> report = std::move(m_held.front());
        m_held.pop_front();
        handleReport(report);
    }
    if (!m_devicePresent)
        return ReplyWait::Disconnected;
    return runWait(state, expected, answer, passOn);
}

// Runs a nested event loop until responseParser, a disconnection or the replyTimeoutMs single-shot
// timer calls finishWait. m_wait points at the stack object only while the loop runs, so a report
// that arrives later is not matched against a Wait that is gone. The wait state goes back to
// m_restState afterwards.
MouseFunctions::ReplyWait MouseFunctions::runWait(int state, const ExpectedReply &expected, QVector<uint8_t> *answer,
                                                  bool passOn)
{
    Wait wait(expected);
    wait.answer = answer;
    wait.passOn = passOn;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(replyTimeoutMs);
    connect(&timer, &QTimer::timeout, this, [this] {
        // When the program was busy past the deadline (a large page polished
        // meanwhile), an answer the mouse gave in time may still wait in the
        // queue behind this timer: it counts.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        finishWait(ReplyWait::TimedOut);
    });
    m_wait = &wait;
    m_waitState = state;
    timer.start();
    wait.loop.exec();
    m_wait = nullptr;
    m_waitState = m_restState;
    return wait.outcome;
}

// Acts only on a live wait that has not ended yet. The first outcome wins, so a time-out that
// follows a received reply does not replace Received.
void MouseFunctions::finishWait(ReplyWait outcome)
{
    if (!m_wait || m_wait->done)
        return;
    m_wait->done = true;
    m_wait->outcome = outcome;
    m_wait->loop.quit();
}

// Only the outermost exchange goes on past this point. Held reports go to their receivers here,
// with nothing busy; the deferred commands come later, from the event loop.
void MouseFunctions::leaveExchange()
{
    if (--m_exchanges > 0)
        return;
    m_waitState = m_restState;
    // Handled with no command waiting, so that their receivers may send.
    handleHeldReports();
    scheduleDeferred();
}

void MouseFunctions::handleHeldReports()
{
    // One at a time off the front: a receiver may start a command of its own,
    // which handles the rest first.
    while (!m_held.empty()) {
        const QVector<uint8_t> report = std::move(m_held.front());
        m_held.pop_front();
        handleReport(report);
    }
}

// Posts at most one runDeferred at a time, and only when it has something to do: a pending
// connection, queued commands or a wake upload.
void MouseFunctions::scheduleDeferred()
{
    if (m_deferredScheduled || (!m_pendingConnect && m_queued.empty() && !m_pendingWakeUpload))
        return;
    m_deferredScheduled = true;
    QMetaObject::invokeMethod(this, &MouseFunctions::runDeferred, Qt::QueuedConnection);
}

// A connection deferred by connectDevice runs first, then the queued commands in the order they
// were asked for, then the wake upload. The loop stops as soon as a command leaves the object
// busy.
void MouseFunctions::runDeferred()
{
    m_deferredScheduled = false;
    // Each step runs to its end; one that found the device busy again is
    // taken up when that exchange ends.
    if (busy())
        return;
    if (m_pendingConnect) {
        const int pid = *m_pendingConnect;
        m_pendingConnect.reset();
        connectDevice(pid);
    }
    while (!busy() && !m_queued.empty()) {
        const std::function<void()> command = std::move(m_queued.front());
        m_queued.pop_front();
        command();
    }
    if (m_pendingWakeUpload && !busy()) {
        m_pendingWakeUpload = false;
        wokeFromSleep();
    }
}

// --- Connection ------------------------------------------------------------

void MouseFunctions::mouseConnectState(bool connected, int pid)
{
    // Every plug starts the connection afresh.
    m_connectRetry.stop();
    // Resetting the count here gives a newly plugged mouse its full connectAttempts tries.
    m_connectFailures = 0;
    // On a removal, everything meant for the old device is dropped. A wait in progress ends as
    // Disconnected, which lets its runWait return.
    if (!connected) {
        // Queued commands were meant for the device that went away.
        m_pendingConnect.reset();
        m_queued.clear();
        m_devicePresent = false;
        m_compatibleMouse = false;
        m_restState = WaitDisconnected;
        m_waitState = WaitDisconnected;
        finishWait(ReplyWait::Disconnected);
        emit mouseConnect(false);
        return;
    }
    connectDevice(pid);
}

void MouseFunctions::connectDevice(int pid)
{
    if (busy()) {
        // The sequence below waits for replies of its own; it runs once the
        // command that waits now has finished.
        m_pendingConnect = pid;
        return;
    }

    // The mouse is present but not yet compatible. Both wait states stay WaitDisconnected until
    // the queries, or the bootloader branch below, change them.
    m_devicePresent = true;
    m_compatibleMouse = false;
    m_restState = WaitDisconnected;
    m_waitState = WaitDisconnected;
    m_mousePID = pid;
    const int state = firmwareState();
    const bool bootloader = isBootloaderId(pid);
    // A bootloader with no upgrade in progress, or an application while an application upload was
    // being tried, is handed to the firmware restore. m_compatibleMouse stays false.
    if (bootloader && state == fwStateNone) {
        qInfo() << "MouseFunctions: Bootloader detected - starting fw upgrade!";
        emit fwRestoreRequired(fwStateNone);
        return;
    }
    if (!bootloader && state == fwStateUploadApplicationTrying) {
        qInfo() << "MouseFunctions: Incomplete upgrade, continuing";
        emit fwRestoreRequired(fwStateUploadApplicationTrying);
        return;
    }

    // A read error, unlike an incompatible build, is retried. The array size makes connectAttempts
    // 4, so failures 1, 2 and 3 wait 150, 300 and 500 ms, and the fourth emits
    // mouseConnect(false). m_connectingPid tells retryConnect which mouse to try again.
    int readError = 0;
    const bool ok = checkFirmware(&readError);
    if (readError) {
        m_connectingPid = pid;
        if (++m_connectFailures < connectAttempts) {
            const int delay = connectRetryDelaysMs[m_connectFailures - 1];
            qInfo().noquote() << QStringLiteral("MouseFunctions: the mouse did not answer the firmware query (error "
                                                "%1), asking again in %2 ms")
                                     .arg(readError)
                                     .arg(delay);
            m_connectRetry.start(delay);
            return;
        }
        qWarning().noquote() << QStringLiteral("MouseFunctions: mouse given up: it did not answer the firmware query "
                                               "in %1 attempts (error %2); it is tried again when it is plugged in "
                                               "again")
                                    .arg(connectAttempts)
                                    .arg(readError);
        emit mouseConnect(false);
        return;
    }
    // A compatible application runs its queries inside an Exchange, so reports that arrive
    // meanwhile are held until it ends. A compatible bootloader gets WaitConnected without
    // queries. When ok is false, mouseConnect(false) goes out with the states left at
    // WaitDisconnected.
    if (ok && !bootloader) {
        bool present = false;
        {
            Exchange exchange(this);
            present = runConnectQueries(pid);
        }
        // A disconnection during the queries has already been reported.
        if (!present)
            return;
    } else if (ok) {
        m_restState = WaitConnected;
        m_waitState = WaitConnected;
    }
    emit mouseConnect(ok);
}

// A removal during any wait ends it as Disconnected and resets the state, so m_devicePresent is
// checked after each query. An answer of -1 leaves the capability it would set as it stands.
bool MouseFunctions::runConnectQueries(int pid)
{
    // On a reconnection after an upload the answer is this program's own
    // configuration coming back, not a switch of the user's.
    queryActiveProfile(WaitConnected, !m_profilesSent);
    if (!m_devicePresent)
        return false;
    // Replaces the capabilities of the model read at construction with those of the model now
    // connected.
    m_capabilities = MouseCapabilities::forModel(pid);
    qInfo() << "MouseFunctions: getOpticalSensorId";
    const int sensorId = querySensorByte(WaitSensorId, commandPacket(sensorIdQuery), "WaitForOpticalSensorId");
    if (sensorId >= 0)
        setSensor(sensorId);
    if (!m_devicePresent)
        return false;
    qInfo() << "MouseFunctions: WaitForDpiStep";
    // Asked after setSensor, so its answer replaces the step setSensor chose; a step of 0 falls
    // back to defaultDpiStep.
    const int step = querySensorByte(WaitDpiStep, commandPacket(dpiStepQuery), "WaitForDpiStep");
    if (step >= 0)
        m_capabilities.dpiStep = step ? step : MouseCapabilities::defaultDpiStep;
    if (!m_devicePresent)
        return false;
    // Before the exchange ends, so that what its end passes on finds the
    // mouse ready for profile commands.
    m_compatibleMouse = true;
    m_restState = WaitIdle;
    return true;
}

// Returns byte 5 of a sensor reply, or -1 for a reply of another kind, a time-out or no send. Only
// the first two of these are logged.
int MouseFunctions::querySensorByte(int state, const QVector<uint8_t> &packet, const char *stateName)
{
    QVector<uint8_t> answer;
    const ReplyWait outcome = transmit(state, packet, &answer);
    if (outcome == ReplyWait::Received && ExpectedReply::isReply(answer, ReplyCode::sensor))
        return answer[5];
    if (outcome == ReplyWait::Received)
        qWarning().nospace() << "MouseFunctions: unexpected data in " << stateName;
    else if (outcome == ReplyWait::TimedOut)
        qWarning().nospace() << "MouseFunctions: no reply in " << stateName;
    return -1;
}

MouseFunctions::ReplyWait MouseFunctions::queryActiveProfile(int state, bool passOn)
{
    return transmit(state, commandPacket(activeProfileQuery), nullptr, passOn);
}

// m_connectingPid is the product id recorded by the failed attempt.
void MouseFunctions::retryConnect()
{
    // Gone meanwhile: its removal was reported already.
    if (m_devicePresent)
        connectDevice(m_connectingPid);
}

// For callers that do not need to tell a read error apart from an incompatible build.
bool MouseFunctions::checkFirmware()
{
    int readError = 0;
    return checkFirmware(&readError);
}

// True when the check is disabled, or when the build text contains requiredFirmwareBuild. A read
// error or empty text gives false and emits nothing. Otherwise fwUpdateRequired says whether the
// first six characters, read as a number, are below those of the required build: 210315 against
// 220101 gives true. Text that is not a number counts as 0.
bool MouseFunctions::checkFirmware(int *readError)
{
    *readError = 0;
    if (!m_firmwareCheckEnabled)
        return true;
    const QString build = getBuildNumber(readError);
    if (*readError)
        return false;
    qInfo().noquote() << "Firmware version:" << build;
    if (build.isEmpty())
        return false;
    if (build.contains(requiredFirmwareBuild))
        return true;
    qInfo().noquote() << "MouseFunctions: incompatible firmware!" << build;
    emit fwUpdateRequired(build.left(6).toInt() < requiredFirmwareBuild.left(6).toInt());
    return false;
}

// Asks for the feature report whose id is in byte 0. The build is read as Latin-1 from bytes 6 to
// 21, stopping at the first zero, so it is at most 16 characters long. Without a transport there
// is no error and the text is empty, which checkFirmware treats as a failure.
QString MouseFunctions::getBuildNumber(int *error)
{
    qInfo() << "MouseFunctions: getBuildNumber";
    QVector<uint8_t> buffer(HidReport::length, 0);
    buffer[0] = 1;
    const int failed = m_transport ? m_transport->getFeature(buffer) : 0;
    if (error)
        *error = failed;
    QString text;
    for (int i = 6; i < buffer.size() && i <= 21 && buffer[i] != 0; ++i)
        text += QLatin1Char(char(buffer[i]));
    return text;
}

// --- Reports ---------------------------------------------------------------

void MouseFunctions::responseParser(QVector<uint8_t> packet)
{
    // Short reports are padded so that fixed offsets, up to byte 12 for le32 at 9, stay inside the
    // packet.
    if (packet.size() < HidReport::length)
        packet = HidReport::padded(packet);
    // While a wait is live, a matching report ends it and any other report is handled at once, so
    // live input keeps flowing during a command.
    if (m_wait && !m_wait->done) {
        if (m_wait->expected.matches(packet)) {
            if (m_wait->answer)
                *m_wait->answer = packet;
            // Passed on with no command waiting, when the exchange ends.
            if (m_wait->passOn)
                m_held.push_back(packet);
            finishWait(ReplyWait::Received);
            return;
        }
        handleReport(packet);
        return;
    }
    // Between two waits of one exchange (the wait that just ended has not
    // returned yet): kept for the next wait, or handled when the exchange ends.
    if (busy() || !m_held.empty()) {
        // A report is held, not handled, while older ones are still held, so it cannot overtake
        // them.
        m_held.push_back(packet);
        return;
    }
    handleReport(packet);
}

// Sends each report to exactly one signal, tested in this order; a report of no kind listed here
// goes out as genericResponse.
void MouseFunctions::handleReport(const QVector<uint8_t> &packet)
{
    if (ExpectedReply::isLiveReport(packet))
        emit UserInputEvent(packet);
    else if (ExpectedReply::isOwnProfileNotice(packet))
        emit profileChanged(packet[3], packet[4]);
    else if (ExpectedReply::isReply(packet, ReplyCode::resetCauses))
        logResetCauses(packet);
    else
        emit genericResponse(packet);
}

// Acts only when byte 5 is 1. It logs bytes 6 and 7 as numbers and adds one line for each set bit
// that the tables name; a bit the tables leave out shows only in the number.
void MouseFunctions::logResetCauses(const QVector<uint8_t> &packet)
{
    if (packet[5] != 1)
        return;
    static const struct
    {
        uint8_t bit;
        const char *text;
    } first[] = {{0x01, "Reset Info: Wake-up"},
                 {0x02, "Reset Info: Low-voltage"},
                 {0x20, "Reset Info: Watchdog"},
                 {0x40, "Reset Info: Pin"},
                 {0x80, "Reset Info: Power-on"}},
      second[] = {{0x02, "Reset Info: ARM lock-up"},
                  {0x04, "Reset Info: Software reset"},
                  {0x08, "Reset Info: Debug"},
                  {0x20, "Reset Info: Stop-mode Ack"}};
    qWarning() << "Reset Code #1:" << int(packet[6]);
    for (const auto &cause : first) {
        if (packet[6] & cause.bit)
            qWarning("%s", cause.text);
    }
    qWarning() << "Reset Code #2:" << int(packet[7]);
    for (const auto &cause : second) {
        if (packet[7] & cause.bit)
            qWarning("%s", cause.text);
    }
}

// Sensor id 1 gets its own maximum and step. Any other id gets the defaults.
void MouseFunctions::setSensor(int sensorId)
{
    if (sensorId == 1) {
        m_capabilities.maxDpi = 26000;
        m_capabilities.dpiStep = 50;
    } else {
        m_capabilities.maxDpi = MouseCapabilities::defaultMaxDpi;
        m_capabilities.dpiStep = MouseCapabilities::defaultDpiStep;
    }
}

// --- Upload ----------------------------------------------------------------

QVector<uint8_t> MouseFunctions::uploadPayload(const QByteArray &package)
{
    const uint16_t crc = Crc16::compute(package);
    QVector<uint8_t> payload{3, 0, uint8_t(crc & 0xFF), uint8_t(crc >> 8)};
    payload.reserve(4 + package.size());
    for (char byte : package)
        payload.append(uint8_t(byte));
    return payload;
}

// The package is stored in m_package even when it is empty. Empty counts as failure, with the
// source's problem text, or a generic one when the source gave none; on success error is cleared.
bool MouseFunctions::fetchPackage(QString *error)
{
    QString problem;
    m_package = m_packageSource->package(&problem);
    if (m_package.isEmpty() && problem.isEmpty())
        problem = tr("The package is empty.");
    if (error)
        *error = m_package.isEmpty() ? problem : QString();
    return !m_package.isEmpty();
}

double MouseFunctions::memoryUsedPercent()
{
    // Until a mouse told its memory size the share is nought whatever the
    // package: it is not encoded for nothing.
    if (m_deviceMemory <= 0)
        return 0;
    // Encodes the package again on each call, so the share follows the current profiles.
    fetchPackage();
    return packagePercent();
}

// A 6000-byte package on a mouse that reported 24000 bytes gives 25.0.
double MouseFunctions::packagePercent() const
{
    if (m_package.isEmpty() || m_deviceMemory <= 0)
        return 0;
    return m_package.size() * 100.0 / m_deviceMemory;
}

// While the package source reports loading, nothing is sent and uploadFinished is not emitted.
MouseFunctions::UploadResult MouseFunctions::sendProfilesToMouse()
{
    if (m_packageSource->loading)
        return UploadSkipped;
    return runUpload(true);
}

// Uploads without setting m_profilesSent and without the active-profile query that follows a saved
// upload.
MouseFunctions::UploadResult MouseFunctions::saveToRAM()
{
    return runUpload(false);
}

// A busy object does not queue the upload. The caller gets UploadBusy, and uploadFinished is
// emitted with it.
MouseFunctions::UploadResult MouseFunctions::runUpload(bool save)
{
    if (busy())
        return finishUpload(UploadBusy, tr("The mouse is still busy with another command."));
    QString reason;
    UploadResult result;
    {
        Exchange exchange(this);
        result = upload(&reason);
        if (result == UploadOk && save) {
            // Once this is set, later connections query the active profile without passing the
            // answer on (see runConnectQueries).
            m_profilesSent = true;
            // The upload took the mouse's announcement of its new
            // configuration's profile; the answer to the query is passed on.
            if (m_resetPending && !m_savedToFlash)
                queryActiveProfile(m_restState, true);
        }
    }
    return finishUpload(result, reason);
}

MouseFunctions::UploadResult MouseFunctions::finishUpload(UploadResult result, const QString &reason)
{
    if (result != UploadOk)
        qWarning().noquote() << "MouseFunctions: upload failed:" << reason;
    emit uploadFinished(result, reason);
    return result;
}

// The memory size, the encoding, the size check and the sending follow in that order, and each
// step that fails ends the upload with its own result.
MouseFunctions::UploadResult MouseFunctions::upload(QString *reason)
{
    if (!canTransmit() || !m_compatibleMouse) {
        *reason = tr("No compatible mouse is connected.");
        return UploadNoDevice;
    }
    QVector<uint8_t> answer;
    ReplyWait outcome = transmit(WaitMemory, commandPacket(memoryQuery), &answer);
    if (outcome != ReplyWait::Received)
        return uploadFailed(outcome, reason);
    // Without the memory size the package cannot be checked against it.
    const int32_t memory =
        ExpectedReply::isReply(answer, ReplyCode::memory) ? std::min(le32(answer, 5), le32(answer, 9)) : 0;
    // The smaller of the two sizes at offsets 5 and 9 is used: 32768 and 30000 give 30000. A reply
    // of another kind gives 0, and the upload is refused.
    if (memory <= 0) {
        *reason = tr("The mouse did not report its memory size.");
        return UploadRejected;
    }
    // Kept for memoryUsedPercent, which reports 0 until a size is known.
    m_deviceMemory = memory;

    QString problem;
    if (!fetchPackage(&problem)) {
        *reason = tr("The profiles could not be encoded for the mouse: %1").arg(problem);
        return UploadEncodingFailed;
    }
    const double percent = packagePercent();
    // A package over 100 % is refused before anything is sent: 31000 bytes on 30000 gives 103.3.
    if (percent > 100) {
        *reason = tr("The profiles need %1 % of the mouse's memory.").arg(percent, 0, 'f', 1);
        return UploadTooLarge;
    }
    qInfo() << "MouseFunctions: saveToRAM";
    return sendPackage(reason);
}

// The command spreads the payload over several packets. Each packet must be acknowledged with
// statusOk before nextPacket moves on; a time-out or disconnection on any of them ends the upload
// through uploadFailed.
MouseFunctions::UploadResult MouseFunctions::sendPackage(QString *reason)
{
    GeneralControlCommand upload = command(uploadCommand, uploadPayload(m_package));
    QVector<uint8_t> answer;
    ReplyWait outcome;
    do {
        outcome = transmit(WaitUpload, upload.packet(), &answer);
        if (outcome == ReplyWait::Received && ExpectedReply::status(answer) != ExpectedReply::statusOk) {
            *reason = tr("The mouse refused the profiles (status %1).").arg(ExpectedReply::status(answer));
            return UploadRejected;
        }
    } while (outcome == ReplyWait::Received && upload.nextPacket());
    if (outcome != ReplyWait::Received)
        return uploadFailed(outcome, reason);

    // Then the mouse tells whether it took the package, and announces the
    // profile its new configuration starts in (not a switch of the user's).
    // A mouse that tells nothing has not refused it; one that went away has
    // lost it.
    outcome = awaitReport(WaitUpload, ExpectedReply::uploadAnnouncement(uploadCommand), &answer);
    // When the first report is the upload result, a bad status refuses the upload, and a good one
    // leads to waiting for the profile notice as well.
    if (outcome == ReplyWait::Received && ExpectedReply::isReply(answer, ReplyCode::uploadResult)) {
        if (ExpectedReply::status(answer) != ExpectedReply::statusOk) {
            *reason = tr("The mouse refused the profiles (status %1).").arg(ExpectedReply::status(answer));
            return UploadRejected;
        }
        outcome = awaitReport(WaitUpload, ExpectedReply::ownProfileNotice(), &answer);
    }
    // Silence at this stage counts as the package taken. Only Disconnected or NotSent fail here.
    if (outcome == ReplyWait::TimedOut) {
        qDebug() << "MouseFunctions: no report after the upload";
        outcome = ReplyWait::Received;
    }
    if (outcome != ReplyWait::Received)
        return uploadFailed(outcome, reason);
    return UploadOk;
}

// A time-out while the mouse is still present counts as a time-out. A time-out after it left, and
// every other outcome, counts as a disconnection.
MouseFunctions::UploadResult MouseFunctions::uploadFailed(ReplyWait outcome, QString *reason)
{
    if (outcome == ReplyWait::TimedOut && m_devicePresent) {
        *reason = tr("The mouse did not answer.");
        return UploadTimedOut;
    }
    *reason = tr("The mouse was disconnected.");
    return UploadDisconnected;
}

// While busy, the upload waits for runDeferred. It goes through sendProfilesToMouse, so it is also
// skipped while the package source is loading.
void MouseFunctions::wokeFromSleep()
{
    if (busy()) {
        m_pendingWakeUpload = true;
        return;
    }
    if (!m_compatibleMouse) {
        qInfo() << "MouseFunctions: woke from sleep without a compatible mouse, nothing to upload";
        return;
    }
    sendProfilesToMouse();
}

// --- Commands --------------------------------------------------------------

bool MouseFunctions::saveToFlash()
{
    // When busy, the call returns false and is queued, and runDeferred drops the result of the
    // queued call.
    if (deferWhileBusy([this] { saveToFlash(); }))
        return false;
    // Outside a wait m_waitState equals m_restState, which is WaitIdle only after
    // runConnectQueries has completed.
    if (!m_compatibleMouse || m_waitState != WaitIdle)
        return false;
    QVector<uint8_t> answer;
    ReplyWait outcome;
    {
        Exchange exchange(this);
        qInfo() << "MouseFunctions: saveToFlash";
        outcome = transmit(m_restState, commandPacket(storeToFlashCommand), &answer, true);
    }
    // Only an acknowledgement says the flash holds the profiles now; a mouse
    // that stayed silent or refused keeps what it stored before.
    const bool stored = outcome == ReplyWait::Received && ExpectedReply::status(answer) == ExpectedReply::statusOk;
    // With m_savedToFlash set, runUpload skips its active-profile query after a reset.
    if (stored)
        m_savedToFlash = true;
    else
        qWarning() << "MouseFunctions: saveToFlash not acknowledged" << outcome;
    return stored;
}

void MouseFunctions::configReset()
{
    if (deferWhileBusy([this] { configReset(); }))
        return;
    if (!m_compatibleMouse)
        return;
    // Both resets run in one exchange, and their replies are passed on. Setting m_resetPending and
    // clearing m_savedToFlash make the next saved upload ask for the active profile.
    Exchange exchange(this);
    qInfo() << "MouseFunctions: userDataReset";
    transmit(m_restState, commandPacket(userDataResetCommand), nullptr, true);
    qInfo() << "MouseFunctions: configReset";
    transmit(m_restState, commandPacket(configResetCommand), nullptr, true);
    m_resetPending = true;
    m_savedToFlash = false;
}

void MouseFunctions::userDataReset()
{
    if (deferWhileBusy([this] { userDataReset(); }))
        return;
    if (!m_compatibleMouse)
        return;
    qInfo() << "MouseFunctions: userDataReset";
    sendPacket(commandPacket(userDataResetCommand));
}

void MouseFunctions::switchToProfile(int index, int subIndex)
{
    if (deferWhileBusy([this, index, subIndex] { switchToProfile(index, subIndex); }))
        return;
    if (!m_compatibleMouse)
        return;
    qDebug() << "MouseFunctions: switchToProfile" << index << subIndex;
    // index and subIndex are cut to one byte each, so an index of 300 would go out as 44.
    sendPacket(commandPacket(switchProfileCommand, {2, uint8_t(index), uint8_t(subIndex)}));
}

void MouseFunctions::triggerVibration(uint16_t duration, uint8_t strength)
{
    if (deferWhileBusy([this, duration, strength] { triggerVibration(duration, strength); }))
        return;
    if (!hasHaptics())
        return;
    qInfo() << "MouseFunctions: Vibration";
    // duration goes low byte first: 1000 is sent as 0xE8, 0x03.
    sendPacket(commandPacket(vibrationCommand, {1, 0, uint8_t(duration & 0xFF), uint8_t(duration >> 8), strength}));
}

void MouseFunctions::setInputStreaming(bool on)
{
    if (deferWhileBusy([this, on] { setInputStreaming(on); }))
        return;
    // on sends 3 and off sends 0. Unlike the profile commands, there is no compatibility check.
    sendPacket(commandPacket(inputStreamingCommand, {uint8_t(on ? 3 : 0)}));
}

MouseFunctions::ReplyWait MouseFunctions::calibrateIMU()
{
    // Unlike the other commands, this one is not queued when busy: the caller gets Busy back.
    if (busy()) {
        qDebug() << "MouseFunctions: a command waits for its reply, calibrateIMU not sent";
        return ReplyWait::Busy;
    }
    qInfo() << "MouseFunctions: calibrateIMU";
    return sendPacket(commandPacket(calibrateImuCommand));
}

void MouseFunctions::startBootloader()
{
    if (deferWhileBusy([this] { startBootloader(); }))
        return;
    qInfo() << "MouseFunctions: startBootloader";
    // Sent without a compatibility check, so it also goes to a mouse that is connected but not
    // compatible.
    sendPacket(commandPacket(startBootloaderCommand));
}

void MouseFunctions::getCpuUniqueId()
{
    if (deferWhileBusy([this] { getCpuUniqueId(); }))
        return;
    qInfo() << "MouseFunctions: getCpuUniqueId";
    QVector<uint8_t> answer;
    ReplyWait outcome;
    {
        Exchange exchange(this);
        outcome = transmit(WaitCpuId, commandPacket(cpuIdQuery), &answer);
    }
    // The id is emitted only in operationModeFirmwareUpdate; in any other mode the reply is read
    // and dropped.
    if (outcome == ReplyWait::Received && ExpectedReply::isReply(answer, ReplyCode::cpuId)
        && m_operationMode == operationModeFirmwareUpdate)
        emit fwReply_cpu(bytesAt(answer, 5, cpuIdLength));
}

void MouseFunctions::getSerialNumber()
{
    if (deferWhileBusy([this] { getSerialNumber(); }))
        return;
    qInfo() << "MouseFunctions: getSerialNumber";
    QVector<uint8_t> answer;
    ReplyWait outcome;
    {
        Exchange exchange(this);
        outcome = transmit(WaitSerial, commandPacket(serialQuery), &answer);
    }
    if (outcome != ReplyWait::Received && outcome != ReplyWait::TimedOut)
        return; // not sent, or the mouse went away
    // A refusal or no answer at all still gives the caller a serial.
    if (outcome == ReplyWait::Received && ExpectedReply::isReply(answer, ReplyCode::serial)) {
        emit fwReply_serial(bytesAt(answer, 5, serialLength));
        return;
    }
    qWarning() << "Invalid Serial Reply, using empty serial 0xFF";
    emit fwReply_serial(QByteArray(serialLength, char(0xFF)));
}

void MouseFunctions::getActiveProfile()
{
    if (deferWhileBusy([this] { getActiveProfile(); }))
        return;
    if (!m_compatibleMouse)
        return;
    Exchange exchange(this);
    // The answer is passed on and goes through handleReport once the exchange ends.
    queryActiveProfile(m_restState, true);
}

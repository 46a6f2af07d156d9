/*
 * Follows the desktop's windows on GNOME Shell through a shell extension that owns serviceName on
 * the bus. Focus comes from FocusChanged signals and GetFocus replies, and the window list from
 * ListWindows replies that WindowsChanged triggers. Both pass through setActive and takeWindowList
 * into one map from shell ids to small local ids. follow() must run before any question, because
 * it creates the service watcher that clears all state when the extension leaves and asks again
 * when it returns. The counters focusNotices and listRequests are captured by every asynchronous
 * question, so answers that are overtaken are dropped. When the extension is missing,
 * enableExtension asks the shell for its version, enables the matching form and checks its state.
 */
#include "GnomeShellWindowSystem.h"

#include "BusNames.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDebug>

const QString GnomeShellWindowSystem::serviceName = QStringLiteral("example.r7panel.Focus");
const QString GnomeShellWindowSystem::objectPath = QStringLiteral("/example/r7panel/Focus");
const QString GnomeShellWindowSystem::interfaceName = QStringLiteral("example.r7panel.Focus");
// Which of these two forms is enabled is decided by extensionFor from the shell's reported
// version.
const QString GnomeShellWindowSystem::extensionUuid = QStringLiteral("focus@r7panel.example");
const QString GnomeShellWindowSystem::legacyExtensionUuid = QStringLiteral("focus-legacy@r7panel.example");

namespace {

// The shell itself, asked for its version and for enabling extensions when the extension's own
// name is not on the bus.
const QString shellService = QStringLiteral("org.gnome.Shell");
const QString shellPath = QStringLiteral("/org/gnome/Shell");
const QString extensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");
// The states of an extension the shell reports that mean it does not run.
constexpr int errorState = 3;
constexpr int outOfDateState = 4;
// The exact signature a focus message must have; setActive reads only its first two values, the
// shell's window id and the process id.
const QString windowSignature = QStringLiteral("tuss");
// What a call for the window list may take on the GUI thread.
constexpr int listTimeoutMs = 30;
// The first major version that loads only the extension's module form.
constexpr int firstModuleShell = 45;

// Both errors mean no one owns the called name, which is what an absent or not yet started
// extension looks like; callers then enable it or stay silent instead of logging a failure.
bool isMissingService(const QDBusMessage &reply)
{
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
           || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// Runs `done` with the reply when the call ends, on this object's thread.
template<typename Done>
void whenAnswered(QObject *receiver, const QDBusPendingCall &call, Done done)
{
    // Parenting the watcher to receiver ties it to the receiver's life, so the callback cannot run
    // on a destroyed object; deleteLater frees it once the callback has run.
    auto *watcher = new QDBusPendingCallWatcher(call, receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver, [watcher, done] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

} // namespace

bool GnomeShellWindowSystem::available(const QDBusConnection &bus)
{
    return presence(bus) == BusNames::Presence::Owned;
}

// Cases: the extension's name is Owned, so Owned; it is NotOwned, so whatever the shell's name
// gets; it is Unanswered but the shell's name is Owned, so Owned; otherwise Unanswered, since a
// missing answer about the extension is not taken as absence.
BusNames::Presence GnomeShellWindowSystem::presence(const QDBusConnection &bus)
{
    const BusNames::Presence extension = BusNames::presence(bus, serviceName);
    if (extension == BusNames::Presence::Owned)
        return extension;
    const BusNames::Presence shell = BusNames::presence(bus, shellService);
    if (shell == BusNames::Presence::Owned || extension == BusNames::Presence::NotOwned)
        return shell;
    return BusNames::Presence::Unanswered;
}

// Only the major part counts: "45.rc" gives 45 and the module form, "43.9" gives 43 and the legacy
// form; a first part that is not a number converts to 0 and so picks the legacy form.
QString GnomeShellWindowSystem::extensionFor(const QString &shellVersion)
{
    return shellVersion.section(QLatin1Char('.'), 0, 0).toInt() >= firstModuleShell ? extensionUuid
                                                                                    : legacyExtensionUuid;
}

// bus stays empty here; connection() fills it with the session bus on first use.
GnomeShellWindowSystem::GnomeShellWindowSystem(QObject *parent)
    : WindowSystem(parent)
{}

GnomeShellWindowSystem::GnomeShellWindowSystem(const QDBusConnection &bus, QObject *parent)
    : WindowSystem(parent)
    , bus(bus)
{}

GnomeShellWindowSystem::~GnomeShellWindowSystem()
{
    stopWatching();
}

// Lazily takes the session bus the first time, so later calls reuse the same connection.
QDBusConnection &GnomeShellWindowSystem::connection()
{
    if (!bus)
        bus = QDBusConnection::sessionBus();
    return *bus;
}

WindowSystem::WindowId GnomeShellWindowSystem::activeWindow()
{
    return active;
}

// An unknown window yields a default Window and so a process id of 0.
quint32 GnomeShellWindowSystem::windowProcessId(WindowId window)
{
    return windows.value(window).processId;
}

QVector<WindowSystem::WindowId> GnomeShellWindowSystem::descendants(WindowId)
{
    return {};
}

// A current list is returned as is. Otherwise this blocks for at most listTimeoutMs on a direct
// ListWindows call; a timeout keeps the old list and leaves an asynchronous question to refresh
// it.
QVector<WindowSystem::WindowId> GnomeShellWindowSystem::topLevelWindows()
{
    if (listCurrent)
        return list;
    if (!follow())
        return {};
    // An answer still on its way is older than this one.
    ++listRequests;
    // Raising listRequests just before this makes any pending askWindows answer stale, so it
    // cannot overwrite what this call stores.
    const QDBusMessage reply = connection().call(
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("ListWindows")),
        QDBus::Block, listTimeoutMs);
    // A busy shell answers later, and the next question finds its answer;
    // until then the list known so far stands, and no failure is told.
    if (reply.type() == QDBusMessage::ErrorMessage
        && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
        askWindows();
        return list;
    }
    // Any other answer, error included, goes through takeWindowList; an error clears the list and
    // leaves listCurrent false, so the next call asks again.
    listCurrent = takeWindowList(reply);
    return list;
}

void GnomeShellWindowSystem::prepareWindowList()
{
    // The link dialog takes the list once, as it opens, and cannot wait for
    // the shell to start the extension then: so the extension is enabled as
    // the program starts on GNOME Shell, in either switching mode, not only
    // for automatic switching. It only reports windows, and the shell keeps
    // it enabled from then on as it would after automatic switching.
    if (follow())
        askWindows(true);
}

// Only the first call with a connected bus creates the service watcher and subscribes to
// WindowsChanged; later calls just return true. stopWatching does not remove this subscription, so
// the list stays current while not watching.
bool GnomeShellWindowSystem::follow()
{
    QDBusConnection &bus = connection();
    if (!bus.isConnected()) {
        logOnce(QStringLiteral("no bus"), QStringLiteral("no session bus; the desktop's windows go unnoticed"));
        return false;
    }
    if (serviceWatcher)
        return true;
    serviceWatcher = new QDBusServiceWatcher(
        serviceName, bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    connect(serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this, &GnomeShellWindowSystem::serviceAppeared);
    connect(serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &GnomeShellWindowSystem::serviceVanished);
    bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("WindowsChanged"), this, SLOT(windowsChanged()));
    return true;
}

void GnomeShellWindowSystem::startWatching()
{
    // A second call is ignored, and a missing bus makes this do nothing, leaving watching false.
    if (watching || !follow())
        return;
    watching = true;
    QDBusConnection &bus = connection();
    bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("FocusChanged"), this,
                SLOT(focusChanged(QDBusMessage)));

    // The first answer tells whether the extension is active.
    const quint64 notices = focusNotices;
    whenAnswered(this,
                 bus.asyncCall(QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                              QStringLiteral("GetFocus"))),
                 [this, notices](const QDBusMessage &reply) {
                     // A missing service while still watching means the extension is not running,
                     // so the shell is asked to enable it; any other stale-free reply, error or
                     // not, goes to focusChanged, which logs real errors.
                     if (watching && isMissingService(reply))
                         enableExtension();
                     else if (notices == focusNotices)
                         focusChanged(reply);
                 });
    if (!listCurrent)
        askWindows();
}

// Only the FocusChanged subscription is dropped; window ids, the list and the WindowsChanged
// subscription stay.
void GnomeShellWindowSystem::stopWatching()
{
    if (!watching)
        return;
    watching = false;
    connection().disconnect(serviceName, objectPath, interfaceName, QStringLiteral("FocusChanged"), this,
                            SLOT(focusChanged(QDBusMessage)));
}

// Handles both FocusChanged signals and GetFocus replies; an unexpected signature is logged once
// per kind and ignored.
void GnomeShellWindowSystem::focusChanged(const QDBusMessage &message)
{
    if (message.type() == QDBusMessage::ErrorMessage) {
        if (!isMissingService(message))
            logOnce(QStringLiteral("GetFocus error"), QStringLiteral("GetFocus failed: ") + message.errorMessage());
        return;
    }
    if (message.signature() != windowSignature) {
        logOnce(QStringLiteral("focus form"),
                QStringLiteral("ignored a focus notice of the unexpected form \"%1\"").arg(message.signature()));
        return;
    }
    // Counting the notice here makes any GetFocus answer still pending now stale.
    ++focusNotices;
    const QList<QVariant> values = message.arguments();
    // Signals announce unconditionally, so a repeated focus on the same window is still emitted; a
    // reply is emitted only when it changes the active window.
    setActive(values.at(0).toULongLong(), values.at(1).toUInt(), message.type() == QDBusMessage::SignalMessage);
}

void GnomeShellWindowSystem::windowsChanged()
{
    askWindows();
}

// The extension (re)appeared: a later disappearance may need a new enable request, and the list
// and, when watching, the focus are fetched anew.
void GnomeShellWindowSystem::serviceAppeared()
{
    enableAsked = false;
    askWindows();
    if (watching)
        askFocus();
}

// The counter increments make every pending GetFocus and ListWindows answer stale, and clearing
// ids and windows drops all local numbers, so windows get fresh ones once the service returns.
void GnomeShellWindowSystem::serviceVanished()
{
    // Whatever was asked before is answered by nobody now.
    enableAsked = false;
    ++focusNotices;
    ++listRequests;
    active = 0;
    ids.clear();
    windows.clear();
    list.clear();
    listCurrent = false;
    if (watching)
        qWarning().noquote() << "GnomeShellWindowSystem: GNOME Shell's window service went away; following it again "
                                "when it is back";
}

void GnomeShellWindowSystem::askFocus()
{
    const quint64 notices = focusNotices;
    whenAnswered(this,
                 connection().asyncCall(QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                                       QStringLiteral("GetFocus"))),
                 [this, notices](const QDBusMessage &reply) {
                     if (notices == focusNotices)
                         focusChanged(reply);
                 });
}

// Each request takes a new number, and only the answer to the latest one may replace the list. The
// enable step runs before that check, so even an overtaken answer can reveal a missing extension.
void GnomeShellWindowSystem::askWindows(bool enableIfMissing)
{
    const quint64 request = ++listRequests;
    whenAnswered(this,
                 connection().asyncCall(QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                                       QStringLiteral("ListWindows"))),
                 [this, request, enableIfMissing](const QDBusMessage &reply) {
                     if (enableIfMissing && isMissingService(reply))
                         enableExtension();
                     if (request != listRequests)
                         return;
                     listCurrent = takeWindowList(reply);
                 });
}

// Asks once until the service appears or vanishes: first the shell's version through the
// properties interface, then EnableExtension for the matching form, then checkExtension on
// success. Each step runs in the previous step's reply callback.
void GnomeShellWindowSystem::enableExtension()
{
    if (enableAsked)
        return;
    enableAsked = true;
    QDBusMessage version = QDBusMessage::createMethodCall(
        shellService, shellPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version << shellService << QStringLiteral("ShellVersion");
    whenAnswered(this, connection().asyncCall(version), [this](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            logOnce(QStringLiteral("no shell"), QStringLiteral("GNOME Shell does not answer (%1); the focused window "
                                                               "goes unnoticed until it does")
                                                    .arg(reply.errorName()));
            return;
        }
        // The property value arrives wrapped in a D-Bus variant and must be unwrapped before it
        // becomes text.
        const QString shellVersion = reply.arguments().value(0).value<QDBusVariant>().variant().toString();
        const QString uuid = extensionFor(shellVersion);
        QDBusMessage enable = QDBusMessage::createMethodCall(shellService, shellPath, extensionsInterface,
                                                             QStringLiteral("EnableExtension"));
        enable << uuid;
        whenAnswered(this, connection().asyncCall(enable), [this, uuid, shellVersion](const QDBusMessage &reply) {
            // An error or a false result means the shell did not enable it, which is told as a
            // session that predates the installation.
            if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) {
                tellUser(QStringLiteral("GNOME Shell has not loaded the extension %1 (installed after this session "
                                        "began): log out and log in again for automatic profile switching to see "
                                        "every window")
                             .arg(uuid));
                return;
            }
            qInfo().noquote() << "GnomeShellWindowSystem: asked GNOME Shell to enable the extension" << uuid;
            checkExtension(uuid, shellVersion);
        });
    });
}

// Only the error and out-of-date states are reported; any other state, or a failed reply whose
// missing state reads as 0, stays silent.
void GnomeShellWindowSystem::checkExtension(const QString &uuid, const QString &shellVersion)
{
    // A shell enables an extension it knows even when it cannot run it; its
    // state then says why.
    QDBusMessage info = QDBusMessage::createMethodCall(shellService, shellPath, extensionsInterface,
                                                       QStringLiteral("GetExtensionInfo"));
    info << uuid;
    whenAnswered(this, connection().asyncCall(info), [this, uuid, shellVersion](const QDBusMessage &reply) {
        const QVariantMap fields = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        const int state = fields.value(QStringLiteral("state")).toInt();
        if (state == outOfDateState)
            tellUser(QStringLiteral("the extension %1 is not made for GNOME Shell %2; the focused window goes "
                                    "unnoticed")
                         .arg(uuid, shellVersion));
        else if (state == errorState)
            tellUser(QStringLiteral("GNOME Shell could not start the extension %1 (%2); the focused window goes "
                                    "unnoticed")
                         .arg(uuid, fields.value(QStringLiteral("error")).toString()));
    });
}

// Nothing here resets toldUser, so at most one such warning appears for the life of the object.
void GnomeShellWindowSystem::tellUser(const QString &text)
{
    if (toldUser)
        return;
    toldUser = true;
    qWarning().noquote() << "GnomeShellWindowSystem:" << text;
}

// A new shell id gets the next free number: with ids empty and lastId 0, the first window gets 1
// and the second gets 2. After wrapping, 0 and numbers still in windows are skipped. Each call
// also records the latest process id.
GnomeShellWindowSystem::WindowId GnomeShellWindowSystem::idFor(quint64 shellId, quint32 processId)
{
    if (shellId == 0)
        return 0;
    WindowId id = ids.value(shellId);
    if (id == 0) {
        do
            ++lastId;
        while (lastId == 0 || windows.contains(lastId));
        id = lastId;
        ids.insert(shellId, id);
    }
    windows[id] = Window{shellId, processId};
    return id;
}

// The shell id is mapped first, so a newly focused window gets its number before the emission;
// shell id 0 makes the active window 0.
void GnomeShellWindowSystem::setActive(quint64 shellId, quint32 processId, bool announce)
{
    const WindowId id = idFor(shellId, processId);
    const bool changed = id != active;
    active = id;
    if (watching && (announce || changed))
        emit activeWindowChanged(id);
}

// A failed reply clears the list; a reply of the wrong signature leaves the list untouched but
// still returns false, so the list is not taken as current.
bool GnomeShellWindowSystem::takeWindowList(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (!isMissingService(reply))
            logOnce(QStringLiteral("ListWindows error"), QStringLiteral("ListWindows failed: ") + reply.errorName());
        list.clear();
        return false;
    }
    if (reply.signature() != QLatin1String("a(tuss)")) {
        logOnce(QStringLiteral("list form"),
                QStringLiteral("ignored a window list of the unexpected form \"%1\"").arg(reply.signature()));
        return false;
    }
    const QDBusArgument entries = reply.arguments().at(0).value<QDBusArgument>();
    QVector<WindowId> fresh;
    entries.beginArray();
    while (!entries.atEnd()) {
        quint64 shellId = 0;
        quint32 processId = 0;
        QString wmClass;
        QString title;
        entries.beginStructure();
        entries >> shellId >> processId >> wmClass >> title;
        entries.endStructure();
        // Entries whose shell id is 0 get no number and are left out of the list.
        if (const WindowId id = idFor(shellId, processId))
            fresh.append(id);
    }
    entries.endArray();
    list = fresh;

    // Windows that closed are forgotten; the active one stays known.
    for (auto it = windows.begin(); it != windows.end();) {
        if (it.key() != active && !list.contains(it.key())) {
            ids.remove(it->shellId);
            it = windows.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}


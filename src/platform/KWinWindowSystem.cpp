/*
 * Follows KWin's windows by loading a generated KWin script that reports the window list, each
 * activation, each addition and each removal to slots this object exports at its own bus path.
 * setUp registers the object and watches KWin's bus name; askForOwner or ownerChanged learns
 * KWin's unique name, and loadScript then writes the script file, unloads any same-named script,
 * loads and runs it. A generation counter, raised by each load, unload and owner change, makes
 * callbacks of superseded attempts return early. Watching keeps the script loaded, while listing
 * loads it for one list only. close, run on aboutToQuit or destruction, ends everything for good.
 */
#include "KWinWindowSystem.h"

#include "BusNames.h"
#include "UserPrivateFolder.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

#include <cmath>

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptInterface = QStringLiteral("org.kde.kwin.Script");
// The interface the script names when it calls this object back.
const QString ourInterface = QStringLiteral("org.corvanelle.r7.KWinWindows");

// How long topLevelWindows() waits for a first list; the script answers in a
// few milliseconds.
constexpr int listWaitMs = 40;

// Sends the window list with the active window's id, then each activation,
// addition and removal, to service %1 at path %2 with interface %3. KWin 6
// says window where KWin 5 said client. A switch first activates null, which
// is sent as such.
const char scriptSource[] = R"(var service = "%1", path = "%2", face = "%3";
function window(w) {
    return {id: String(w.internalId), pid: w.pid, resourceClass: String(w.resourceClass), caption: String(w.caption)};
}
function describe(w) { return w ? JSON.stringify(window(w)) : "null"; }
function send(method, text) { callDBus(service, path, face, method, text); }
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
var active = workspace.activeWindow || workspace.activeClient;
send("windowList", JSON.stringify({active: active ? String(active.internalId) : "", windows: windows.map(window)}));
(workspace.windowActivated || workspace.clientActivated).connect(function (w) { send("windowActivated", describe(w)); });
(workspace.windowAdded || workspace.clientAdded).connect(function (w) { send("windowAdded", describe(w)); });
(workspace.windowRemoved || workspace.clientRemoved).connect(function (w) { send("windowRemoved", describe(w)); });
)";

// Numbers each object, so that two objects in one process get their own script name, object path
// and script file.
int instances = 0;

// Escapes backslashes before quotes: done the other way round, the backslashes added for quotes
// would be doubled. Example: a"b becomes a\"b, fit for a JavaScript string literal.
QString jsString(const QString &text)
{
    QString quoted = text;
    return quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
}

} // namespace

// The connection made from an empty name is not connected; setUp replaces it with the session bus
// on first use.
KWinWindowSystem::KWinWindowSystem(QObject *parent)
    : WindowSystem(parent)
    , bus(QString())
    , instance(++instances)
{}

KWinWindowSystem::~KWinWindowSystem()
{
    // A program's own window system may outlive the application object, and
    // with it the bus connection.
    if (QCoreApplication::instance())
        close();
}

bool KWinWindowSystem::available(const QDBusConnection &bus)
{
    return presence(bus) == BusNames::Presence::Owned;
}

BusNames::Presence KWinWindowSystem::presence(const QDBusConnection &bus)
{
    return BusNames::presence(bus, kwinService);
}

// Per-instance name; loadScript unloads this name first, because KWin refuses a second script
// under the same name.
QString KWinWindowSystem::scriptName() const
{
    return QStringLiteral("corvanelle-r7-windows-%1").arg(instance);
}

QString KWinWindowSystem::objectPath() const
{
    return QStringLiteral("/KWinWindows/%1").arg(instance);
}

WindowSystem::WindowId KWinWindowSystem::activeWindow()
{
    return active;
}

quint32 KWinWindowSystem::windowProcessId(WindowId window)
{
    return windows.value(window).processId;
}

QVector<WindowSystem::WindowId> KWinWindowSystem::descendants(WindowId)
{
    // KWin names no windows below its top-level ones.
    return {};
}

// Returns at once when a loaded script keeps the list, or when called again during its own wait.
// Otherwise it starts the owner lookup or the script load, then waits up to listWaitMs in a nested
// loop that windowList, loadFailed or a known absent KWin ends early; without a list by then, the
// current, possibly empty, order is returned.
QVector<WindowSystem::WindowId> KWinWindowSystem::topLevelWindows()
{
    // A loaded script keeps the list current.
    if (listKnown || listWait)
        return order;
    // Marks this load as for one list, so windowList unloads the script again once it has the
    // list.
    if (!watching)
        listing = true;
    if (!setUp())
        return order;
    if (!ownerKnown)
        askForOwner();
    else if (!kwinOwner.isEmpty() && script == Script::Unloaded)
        loadScript();
    // KWin is known to be absent, so no script will answer and there is no point waiting.
    if (ownerKnown && kwinOwner.isEmpty())
        return order;
    // The dialog that asks shows the windows once: a short wait for the
    // script's first list, in which no user input is handled.
    QEventLoop loop;
    listWait = &loop;
    QTimer::singleShot(listWaitMs, &loop, &QEventLoop::quit);
    // Bus messages are still handled in this loop, so the script's windowList call can arrive
    // during the wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    listWait = nullptr;
    return order;
}

// Clears listing so that a script loaded for a single list stays loaded, now kept current.
void KWinWindowSystem::startWatching()
{
    if (watching)
        return;
    watching = true;
    listing = false;
    if (!setUp())
        return;
    if (!ownerKnown)
        askForOwner();
    else if (!kwinOwner.isEmpty() && script == Script::Unloaded)
        loadScript();
}

// unloadScript also forgets every window, so ids are assigned afresh when watching resumes.
void KWinWindowSystem::stopWatching()
{
    if (!watching)
        return;
    watching = false;
    unloadScript();
}

// Runs its setup once: later calls return whether the object was registered, and after close it
// returns false for good. The service watcher is created even when registration fails, so the
// failure is not retried.
bool KWinWindowSystem::setUp()
{
    if (closed)
        return false;
    if (serviceWatcher)
        return objectRegistered;
    bus = QDBusConnection::sessionBus();
    serviceWatcher = new QDBusServiceWatcher(kwinService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &KWinWindowSystem::ownerChanged);
    objectRegistered =
        bus.isConnected() && bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots);
    if (!objectRegistered) {
        qWarning().noquote() << "KWinWindowSystem: no session bus to hear KWin on; foreground applications are not"
                                " detected";
        return false;
    }
    // Closing on aboutToQuit unloads the script and unregisters while the bus connection still
    // exists.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &KWinWindowSystem::close);
    return true;
}

// Runs at most once, and clears watching and listing so nothing reloads. The watcher is deleted
// and the connection dropped because the bus may not outlive the application.
void KWinWindowSystem::close()
{
    if (closed)
        return;
    closed = true;
    watching = listing = false;
    unloadScript();
    if (objectRegistered)
        bus.unregisterObject(objectPath());
    objectRegistered = false;
    // The bus connection is not held past the application, which may end
    // before this object does.
    delete serviceWatcher;
    serviceWatcher = nullptr;
    bus = QDBusConnection(QString());
}

// askingOwner keeps to one question at a time. The generation captured here makes the answer count
// only if no owner change, load or unload happened meanwhile and the owner watcher has not already
// reported.
void KWinWindowSystem::askForOwner()
{
    if (askingOwner)
        return;
    askingOwner = true;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << kwinService;
    const quint64 asked = generation;
    call(ask, [this, asked](const QDBusMessage &reply) {
        askingOwner = false;
        // The owner watcher has spoken since: it is newer.
        if (asked != generation || ownerKnown)
            return;
        ownerKnown = true;
        // An error reply leaves kwinOwner empty, which is then handled as KWin being absent.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            kwinOwner = reply.arguments().constFirst().toString();
        if (kwinOwner.isEmpty()) {
            warnOnce(QStringLiteral("absent"), QStringLiteral("KWinWindowSystem: KWin is not on the session bus;"
                                                              " foreground applications are not detected"));
            if (listWait)
                listWait->quit();
            return;
        }
        if (wanted())
            loadScript();
    });
}

// Called for every owner change of KWin's name; an empty newOwner means KWin left. Raising
// generation and marking the script unloaded drops every pending step aimed at the old KWin
// process.
void KWinWindowSystem::ownerChanged(const QString &, const QString &, const QString &newOwner)
{
    const bool wasThere = !kwinOwner.isEmpty();
    ownerKnown = true;
    kwinOwner = newOwner;
    // Whatever the old KWin had loaded or named is gone with it.
    ++generation;
    script = Script::Unloaded;
    forgetWindows();
    if (newOwner.isEmpty()) {
        if (wasThere)
            qWarning().noquote() << "KWinWindowSystem: KWin left the session bus; foreground applications are not"
                                    " detected until it is back";
        return;
    }
    if (wasThere || watching)
        qInfo().noquote() << "KWinWindowSystem: KWin is on the session bus; following its windows";
    if (wanted())
        loadScript();
}

// Sets Loading at once so callers do not start a second load, and takes a new generation; each
// later callback checks it, so an owner change or unload in between stops the chain.
void KWinWindowSystem::loadScript()
{
    script = Script::Loading;
    const quint64 loading = ++generation;
    if (!writeScriptFile()) {
        script = Script::Unloaded;
        return;
    }
    // A script of that name left by an earlier run (or an earlier load that
    // KWin still holds) makes KWin refuse the new one.
    QDBusMessage unload =
        QDBusMessage::createMethodCall(kwinOwner, scriptingPath, scriptingInterface, QStringLiteral("unloadScript"));
    unload << scriptName();
    // The unload's answer, error included, is not checked; an error usually only means no such
    // script was loaded.
    call(unload, [this, loading](const QDBusMessage &) {
        if (loading != generation)
            return;
        // loadScript has a form with the path alone; this one names the script.
        QDBusMessage load =
            QDBusMessage::createMethodCall(kwinOwner, scriptingPath, scriptingInterface, QStringLiteral("loadScript"));
        load << scriptPath << scriptName();
        call(load, [this, loading](const QDBusMessage &reply) {
            if (loading != generation)
                return;
            // Success needs exactly one argument that converts to a non-negative int; anything
            // else is reported once and ends the load.
            bool ok = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1;
            const int id = ok ? reply.arguments().constFirst().toInt(&ok) : -1;
            if (!ok || id < 0) {
                loadFailed(QStringLiteral("load"),
                           QStringLiteral("KWin did not load the script: %1")
                               .arg(reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage()
                                                                               : QStringLiteral("no script id")));
                return;
            }
            runScript(id, true);
        });
    });
}

// Tries the KWin 6 object path first and, when run fails there, retries once with the KWin 5 path;
// only a failure on both is reported.
void KWinWindowSystem::runScript(int id, bool kwin6Path)
{
    // KWin 6 puts a loaded script's object below /Scripting, KWin 5 at the top.
    const QString path = kwin6Path ? QStringLiteral("/Scripting/Script%1").arg(id) : QStringLiteral("/%1").arg(id);
    const quint64 loading = generation;
    call(QDBusMessage::createMethodCall(kwinOwner, path, scriptInterface, QStringLiteral("run")),
         [this, loading, id, kwin6Path](const QDBusMessage &reply) {
             if (loading != generation)
                 return;
             if (reply.type() == QDBusMessage::ReplyMessage) {
                 script = Script::Loaded;
                 return;
             }
             if (kwin6Path) {
                 runScript(id, false);
                 return;
             }
             loadFailed(QStringLiteral("run"),
                        QStringLiteral("KWin did not run the script: %1").arg(reply.errorMessage()));
         });
}

// Also ends a waiting topLevelWindows at once, since no list will come.
void KWinWindowSystem::loadFailed(const QString &kind, const QString &text)
{
    warnOnce(kind, QStringLiteral("KWinWindowSystem: %1; foreground applications are not detected").arg(text));
    script = Script::Unloaded;
    if (listWait)
        listWait->quit();
}

// Raising generation cancels any load in progress. The unload is sent without waiting for a reply
// and without auto-starting KWin, so it is fit for shutdown; the windows are forgotten and the
// script file removed.
void KWinWindowSystem::unloadScript()
{
    ++generation;
    listing = false;
    if (script != Script::Unloaded && !kwinOwner.isEmpty()) {
        QDBusMessage unload = QDBusMessage::createMethodCall(kwinOwner, scriptingPath, scriptingInterface,
                                                             QStringLiteral("unloadScript"));
        unload << scriptName();
        unload.setAutoStartService(false);
        bus.send(unload);
    }
    script = Script::Unloaded;
    forgetWindows();
    if (!scriptPath.isEmpty())
        QFile::remove(scriptPath);
}

// Prefers the runtime folder and falls back to the user's private folder. QSaveFile writes to a
// temporary file and only replaces scriptPath on commit, so KWin never reads a half-written
// script.
bool KWinWindowSystem::writeScriptFile()
{
    QString problem;
    QString folder = UserPrivateFolder::runtimeFolder();
    if (folder.isEmpty())
        folder = UserPrivateFolder::path(&problem);
    scriptPath = UserPrivateFolder::filePath(folder, QStringLiteral("kwin-windows-%1.js").arg(instance));
    QSaveFile file(scriptPath);
    if (!scriptPath.isEmpty() && file.open(QIODevice::WriteOnly)) {
        // The three placeholders get this connection's unique bus name, this instance's object
        // path and the interface, each escaped for a JavaScript string, so the script calls back
        // exactly this object.
        file.write(QString::fromUtf8(scriptSource)
                       .arg(jsString(bus.baseService()), jsString(objectPath()), jsString(ourInterface))
                       .toUtf8());
        if (file.commit())
            return true;
        problem = file.errorString();
    }
    warnOnce(QStringLiteral("file"),
             QStringLiteral("KWinWindowSystem: cannot write the KWin script (%1); foreground applications are not"
                            " detected")
                 .arg(problem));
    return false;
}

// Resets the whole window state; listKnown false makes the next topLevelWindows ask again.
void KWinWindowSystem::forgetWindows()
{
    idsByUuid.clear();
    windows.clear();
    order.clear();
    active = 0;
    listKnown = false;
}

// The watcher is parented to this object, so the callback does not outlive it; done receives the
// reply even when it is an error.
void KWinWindowSystem::call(const QDBusMessage &message, std::function<void(const QDBusMessage &)> done)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

// Direct calls, not from the bus, pass. A call from KWin's current unique name passes only while a
// script is loading or loaded, and otherwise is dropped silently. Any other sender is warned about
// once and answered with AccessDenied.
bool KWinWindowSystem::calledByKWin()
{
    if (!calledFromDBus())
        return true;
    const QString caller = message().service();
    if (!kwinOwner.isEmpty() && caller == kwinOwner)
        return script != Script::Unloaded;
    warnOnce(QStringLiteral("caller"),
             QStringLiteral("KWinWindowSystem: refused a call from %1, which is not KWin").arg(caller));
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only KWin may report windows here"));
    return false;
}

// Returns 0 for null (no window) and for a malformed entry. Otherwise it reuses or assigns the
// number for the id text and refreshes the process id, class and caption.
WindowSystem::WindowId KWinWindowSystem::takeWindow(const QJsonValue &value, const QString &what)
{
    if (value.isNull())
        return 0;
    const QJsonObject object = value.toObject();
    const QString uuid = object.value(QLatin1String("id")).toString();
    const QJsonValue pid = object.value(QLatin1String("pid"));
    // A missing or non-numeric pid reads as -1 here but then fails the isDouble test; 1234.5 fails
    // the floor test and 5e9 the upper bound.
    const double number = pid.toDouble(-1);
    // A whole number that a process id (or KWin's -1 for none) can be.
    const bool whole =
        pid.isDouble() && number >= -2147483648.0 && number <= 4294967295.0 && std::floor(number) == number;
    if (uuid.isEmpty() || !whole) {
        warnOnce(QStringLiteral("window"),
                 QStringLiteral("KWinWindowSystem: ignored a malformed %1 from KWin: %2")
                     .arg(what, QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))));
        return 0;
    }
    // Looking up by reference inserts 0 for an unseen id text, which the next lines replace with a
    // fresh number.
    WindowId &id = idsByUuid[uuid];
    if (!id) {
        id = nextId++;
        // 0 names no window; the numbers wrap only after four billion windows.
        if (!nextId)
            nextId = 1;
    }
    // order keeps windows in first-seen order; a window reported again keeps its place and only
    // gets its fields updated.
    if (!windows.contains(id))
        order.append(id);
    Window &window = windows[id];
    // An X11 window that names no process comes with a pid of 0 (or below).
    window.processId = number > 0 ? quint32(number) : 0;
    window.resourceClass = object.value(QLatin1String("resourceClass")).toString();
    window.caption = object.value(QLatin1String("caption")).toString();
    return id;
}

namespace {

// Example: "null" becomes "[null]" and parses to a null value; "1,2" parses but gives two elements
// and is refused, so a report must be exactly one JSON value.
bool parseJson(const QString &text, QJsonValue &value)
{
    // Wrapped, so that null and other bare values parse too.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return false;
    value = document.array().at(0);
    return true;
}

} // namespace

// Drops reports not from KWin; then a valid window becomes active and, while watching, is emitted,
// even when it was already active.
void KWinWindowSystem::windowActivated(const QString &window)
{
    if (!calledByKWin())
        return;
    QJsonValue value;
    if (!parseJson(window, value)) {
        warnOnce(QStringLiteral("text"),
                 QStringLiteral("KWinWindowSystem: ignored a report from KWin that is not JSON: %1").arg(window));
        return;
    }
    // A switch first activates no window; the window that follows is the news.
    const WindowId id = takeWindow(value, QStringLiteral("activation"));
    // A null or malformed activation leaves the previous active window in place.
    if (!id)
        return;
    active = id;
    if (watching)
        emit activeWindowChanged(id);
}

// Only records the window; nothing is emitted for an addition.
void KWinWindowSystem::windowAdded(const QString &window)
{
    if (!calledByKWin())
        return;
    QJsonValue value;
    if (parseJson(window, value))
        takeWindow(value, QStringLiteral("new window"));
    else
        warnOnce(QStringLiteral("text"),
                 QStringLiteral("KWinWindowSystem: ignored a report from KWin that is not JSON: %1").arg(window));
}

// A removal of an unknown window is ignored silently; only one with no readable id is warned
// about. A removed active window leaves no active window.
void KWinWindowSystem::windowRemoved(const QString &window)
{
    if (!calledByKWin())
        return;
    QJsonValue value;
    const QString uuid = parseJson(window, value) ? value.toObject().value(QLatin1String("id")).toString() : QString();
    const WindowId id = idsByUuid.take(uuid);
    if (!id) {
        if (uuid.isEmpty())
            warnOnce(QStringLiteral("removal"),
                     QStringLiteral("KWinWindowSystem: ignored a malformed removal from KWin: %1").arg(window));
        return;
    }
    windows.remove(id);
    order.removeOne(id);
    if (active == id)
        active = 0;
}

// Rebuilds the state from a full list while keeping known windows' numbers. It also ends a pending
// wait in topLevelWindows.
void KWinWindowSystem::windowList(const QString &list)
{
    if (!calledByKWin())
        return;
    QJsonValue value;
    const QJsonObject object = parseJson(list, value) ? value.toObject() : QJsonObject();
    if (!object.value(QLatin1String("windows")).isArray() || !object.value(QLatin1String("active")).isString()) {
        warnOnce(QStringLiteral("list"),
                 QStringLiteral("KWinWindowSystem: ignored a malformed window list from KWin: %1").arg(list));
        return;
    }
    // Windows known before keep their numbers.
    const QHash<QString, WindowId> before = idsByUuid;
    idsByUuid.clear();
    windows.clear();
    order.clear();
    for (const QJsonValue &window : object.value(QLatin1String("windows")).toArray()) {
        const QString uuid = window.toObject().value(QLatin1String("id")).toString();
        // The second condition makes only the first entry of a repeated id restore the old number;
        // a later one finds it in idsByUuid through takeWindow anyway.
        const bool kept = before.contains(uuid) && !idsByUuid.contains(uuid);
        if (kept)
            idsByUuid.insert(uuid, before.value(uuid));
        // A malformed entry that was given back its old number loses it again, so no id text stays
        // mapped without a window.
        if (!takeWindow(window, QStringLiteral("listed window")) && kept)
            idsByUuid.remove(uuid);
    }
    // An empty or unlisted active id maps to 0, meaning no active window.
    active = idsByUuid.value(object.value(QLatin1String("active")).toString());
    listKnown = true;
    if (listWait)
        listWait->quit();
    // Loaded for this list alone: it is kept for the caller, not kept current.
    if (listing && !watching) {
        // unloadScript clears the windows, so order and windows are copied before and restored
        // after. idsByUuid and listKnown stay cleared, so the next topLevelWindows loads the
        // script again and the windows get new numbers.
        const QVector<WindowId> listed = order;
        const QHash<WindowId, Window> known = windows;
        unloadScript();
        order = listed;
        windows = known;
    }
}


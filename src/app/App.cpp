#include "App.h"

#include "AppExtensions.h"
#include "Autostart.h"
#include "CalibrationStyle.h"
#include "ConfigFile.h"
#include "DesktopWindowSystem.h"
#include "DlgYesNo.h"
#include "ExpertView.h"
#include "FWUpdate.h"
#include "InternetAccess.h"
#include "IntroDialog.h"
#include "KeyboardAfterDialogs.h"
#include "LogFile.h"
#include "MainWindowClose.h"
#include "ManageProfiles.h"
#include "ModalDialog.h"
#include "MouseFunctions.h"
#include "ProcessTools.h"
#include "QuitOnSignal.h"
#include "ReadTextFile.h"
#include "ReturnPressesButtons.h"
#include "SWUpdate.h"
#include "SessionDesktop.h"
#include "SettingsFile.h"
#include "SharedConstants.h"
#include "SimpleView.h"
#include "StartPictures.h"
#include "StartThreads.h"
#include "StartupEnvironment.h"
#include "StyleProperties.h"
#include "ToolkitPlatform.h"
#include "Version.h"
#include "X11Activation.h"
#include "X11ModalFocus.h"
#include "X11Resources.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSslSocket>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

const QString olderDriverExecutable = QStringLiteral("CorvanelleDriver.exe");
constexpr int promptDelayMs = 200;
// How long a desktop is given to focus the window a second start asked for.
constexpr int focusCheckDelayMs = 1500;
// How long the quit waits for a helper thread of the start's: each does a
// few file operations.
constexpr unsigned long helperWaitMs = 3000;

// Starts a helper thread; false, and said why, when it cannot be made (under
// a limit of processes or threads): the toolkit only warns then.
bool started(QThread &thread, const char *without)
{
    thread.start();
    if (thread.isRunning() || thread.isFinished())
        return true;
    qWarning().noquote() << "App: no thread could be made for" << without;
    return false;
}

// Waits a bound for a helper thread; one that does not end is left to the
// process's end, for it cannot be destroyed while it runs.
void finish(std::unique_ptr<QThread> &thread, const char *what)
{
    if (!thread || thread->wait(helperWaitMs))
        return;
    qWarning().noquote() << "App:" << what << "did not end; the quit does not wait for it";
    static_cast<void>(thread.release());
}

QSettings settingsFile()
{
    return QSettings(SettingsFile::path(), QSettings::IniFormat);
}

// Marks a firmware prompt as open for as long as it runs.
class PromptScope
{
public:
    explicit PromptScope(bool &open)
        : flag(open)
    {
        flag = true;
    }
    ~PromptScope() { flag = false; }
    PromptScope(const PromptScope &) = delete;
    PromptScope &operator=(const PromptScope &) = delete;

private:
    bool &flag;
};

} // namespace

void App::setHighDpiPolicy(bool scaleToDesktop)
{
    if (scaleToDesktop)
        QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // A scale the X11 desktop sets (Xft.dpi) is taken as it is. Without one
    // the toolkit takes the monitor's measured density, which no desktop
    // asked for: rounded, a 100 dpi monitor stays at 1 and not 1.04.
    const bool onX11 = !qEnvironmentVariableIsEmpty("DISPLAY")
                       && (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "xcb");
    const bool asked = !onX11 || X11Resources::xftDpi(X11Resources::read()) > 0;
    QApplication::setHighDpiScaleFactorRoundingPolicy(asked ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                                            : Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Before anything that may wait: a box of the start's, or a slow load.
    QuitOnSignal::connectToApplication();
    setupLogging();
    qInfo() << "Start" << productName << versionString;
    // The working file is read and parsed on a thread of its own while the
    // windows are built; the expert view's load takes it up.
    ConfigFile::instance()->prepareSaveFile();
    // So are the large pictures of the window that opens first.
    startPictures();
    // The recorder's view of other windows goes through X11 (XWayland on a
    // Wayland session), and so does foreground detection where the desktop
    // offers nothing of its own; their own lines come only when first used.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // A Wayland desktop may still tell the foreground window through its
        // own interface; the window system says which when detection starts.
        if (DesktopWindowSystem::waylandSession())
            qWarning() << "App: no X display (DISPLAY is unset); recording takes only keys typed into the program's "
                          "own windows";
        else
            qWarning() << "App: no X display (DISPLAY is unset); foreground applications are not detected, and "
                          "recording takes only keys typed into the program's own windows";
    }
    // Before anything starts another program.
    StartupEnvironment::applicationBuilt();
    // Before a window shows: a dialog over the window keeps the keyboard.
    X11ModalFocus::install();
    loadTranslators();
    loadStyleSheet();

    // Closing a window hides or minimises it (WindowClosing); the program
    // keeps running.
    setQuitOnLastWindowClosed(false);

    swUpdate = new SWUpdate;
    fwUpdate = FWUpdate::instance();
    mouseFunctions = MouseFunctions::instance();
    prepareTls();
    connect(mouseFunctions, &MouseFunctions::fwUpdateRequired, this, &App::askForFWUpdate);
    connect(mouseFunctions, &MouseFunctions::mouseConnect, this, &App::updateStyles);
    connect(mouseFunctions, &MouseFunctions::mouseConnect, this, &App::disableUiBasedOnMouse);
    connect(mouseFunctions, &MouseFunctions::fwRestoreRequired, this, &App::restoreFirmware);

    expertView = new ExpertView(nullptr, swUpdate);
    simpleView = new SimpleView(nullptr, swUpdate);
    installEventFilter(new ReturnPressesButtons({expertView, simpleView}, this));
    installEventFilter(new KeyboardAfterDialogs(this));
    updateStyles();

    connect(expertView, &ExpertView::toSimpleView, this, &App::switchActiveView);
    connect(simpleView, &SimpleView::toExpertView, this, &App::switchActiveView);
    connect(expertView, &ExpertView::emitShowActiveView, this, qOverload<>(&App::showActiveView));
    connect(this, &QGuiApplication::applicationStateChanged, this, &App::applicationStateChanged);
    connect(swUpdate, &SWUpdate::updatesAvailable, this, &App::swUpdateAvailable);
    connect(swUpdate, &SWUpdate::updatesAvailable, expertView, &ExpertView::swUpdateAvailable);
    connect(swUpdate, &SWUpdate::channelChanged, expertView, &ExpertView::channelChanged);
    connect(swUpdate, &SWUpdate::channelChanged, simpleView, &SimpleView::channelChanged);
    connect(expertView, &ExpertView::hidden, this, &App::closeDialogs);
    connect(simpleView, &SimpleView::hidden, this, &App::closeDialogs);

    extensions = new AppExtensions;
    connect(extensions, &AppExtensions::sigOpenWindow, this, &App::openForSecondStart, Qt::DirectConnection);
    extensions->setPollingEnabled(true);

    int lastMouse = 0;
    {
        QSettings settings = settingsFile();
        activeView = settings.value("ExpertView", false).toBool() ? static_cast<QWidget *>(expertView)
                                                                  : static_cast<QWidget *>(simpleView);
        if (settings.value("AllowAnyFirmware", false).toBool())
            mouseFunctions->setFirmwareCheckEnabled(false);
        lastMouse = SettingsFile::readInteger(settings, SettingsFile::lastMouseConnectedKey);
    }
    // Building the dialog waits until the window first opens; a start in the
    // tray does not need it.
    introArguments = {activeView == simpleView, activeView, lastMouse, swUpdate->channel()};

    const QStringList args = arguments();
    if (args.size() >= 2 && args.at(1) == QLatin1String("hide")) {
        qInfo() << "Autostart - launched minimized";
        activeView->hide();
    } else {
        applicationStateChanged(Qt::ApplicationActive);
        // On the very first run the predefined profiles of the applications
        // found are installed before the window shows them; the manager's
        // dialog is not made for it.
        ManageProfiles::installOnFirstRun();
        StartPictures::offerToStyleSheet();
        // The window maps now; a window manager's rule for a new window,
        // which weighs the launch's time, decides on its focus. The
        // toolkit's own request would go out only once the program reads
        // that the window is mapped, on a busy machine after the user went
        // on to another window, and take the focus from there.
        const bool askForFocus = !ToolkitPlatform::onX11() || !X11Activation::windowManagerActivates();
        if (settingsFile().value("ExpertView", false).toBool())
            expertView->activateView(askForFocus);
        else
            simpleView->activateView(askForFocus);
        StartPictures::release();
    }

    if (settingsFile().value("AutoUpdate", true).toBool()) {
        {
            QSettings settings = settingsFile();
            SettingsFile::writeIfChanged(settings, QStringLiteral("AutoUpdate"), true);
        }
        // Its request runs on a thread of the network manager's; one that
        // is never made leaves it unanswered, and every later one with it.
        if (StartThreads::threadRefusedDuring([this] { swUpdate->loadSettingsAndCheck(); }))
            qWarning() << "App: no thread could be made for the update check's connection; no update is found in "
                          "this run";
    }

    registerAutostart();
}

App::~App()
{
    // A field still being edited ends its edit now, while everything its
    // change reaches is whole, and not as its window goes below.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    ConfigFile::instance()->finishStartLoad();
    StartPictures::release();
    finish(autostartWriter, "the autostart entry's writer");
    finish(tlsLoader, "the load of the network plugins");
    delete swUpdate;
    delete extensions;
    delete simpleView;
    expertView->resetConnectionToggle();
    delete expertView;
    FWUpdate::destroyInstance();
    // Nothing is saved here: every change was written when it was made.

    // The toolkit waits, as the application object goes, for the work it
    // handed to a thread it could not make (a host lookup, say), for ever.
    // Nothing of the program's is left to do; the system lets go of its
    // locks.
    if (StartThreads::toolkitThreadRefused()) {
        qInfo() << "App: the toolkit could not make a thread it would wait for at the end; the program ends "
                   "without waiting";
        ::_exit(0);
    }
}

void App::setupLogging()
{
    LogFile::setupLogging();
}

void App::startPictures()
{
    // None for a start in the tray: a window decodes its pictures when it
    // first shows.
    const QStringList args = arguments();
    if (args.size() >= 2 && args.at(1) == QLatin1String("hide"))
        return;
    QSettings settings = settingsFile();
    if (settings.value("ExpertView", false).toBool()) {
        StartPictures::start(ExpertView::firstPictures());
        return;
    }
    // The model the widgets take their key from until a mouse connects.
    const int lastMouse = SettingsFile::readInteger(settings, SettingsFile::lastMouseConnectedKey);
    StartPictures::start(SimpleView::firstPictures(CalibrationStyle::modelKey(lastMouse)));
}

void App::loadTranslators()
{
    const QString folder = applicationDirPath() + "/translations";
    const QString language = settingsFile().value("Language", "Auto").toString();
    // A missing file leaves the texts in English; nothing to report.
    if (language == QLatin1String("Auto")) {
        if (!qtTranslator.load(QLocale::system(), "qt_", QString(), folder))
            qDebug() << "App: no toolkit translation for" << QLocale::system().name();
        if (!appTranslator.load(QLocale::system(), QString(), QString(), folder))
            qDebug() << "App: no translation for" << QLocale::system().name();
    } else {
        if (!qtTranslator.load("qt_" + language, folder))
            qDebug() << "App: no toolkit translation for" << language;
        if (!appTranslator.load(language, folder))
            qDebug() << "App: no translation for" << language;
    }
    installTranslator(&qtTranslator);
    installTranslator(&appTranslator);
}

void App::loadStyleSheet()
{
    bool found = false;
    QString sheet = readTextFile(QStringLiteral(":/style/common.css"), &found);
    if (!found)
        return;
    for (const char *path : {":/style/expert_mode.css", ":/style/simple_mode.css", ":/style/v/simple_mode.css",
                             ":/style/tamsel/simple_mode.css", ":/style/additive_win.css"})
        sheet += readTextFile(QString::fromLatin1(path));
    setStyleSheet(sheet);
}

void App::prepareTls()
{
    // The start's update check needs both; loaded meanwhile, they cost the
    // GUI thread nothing when its network manager is made.
    // The first network object makes the network's thread and waits for it.
    const auto loadPlugins = [] {
        StartThreads::runEndingWithoutThread(QStringLiteral("the network"), InternetAccess::loadNetworkPlugins);
    };
    tlsLoader.reset(QThread::create([loadPlugins] {
        QSslSocket::supportsSsl();
        loadPlugins();
    }));
    if (!started(*tlsLoader, "the TLS library and the network plugins; they are loaded on the GUI thread")) {
        tlsLoader.reset();
        loadPlugins();
    }
}

IntroDialog *App::intro()
{
    if (!introDialog) {
        const IntroArguments &with = introArguments;
        introDialog = new IntroDialog(with.simpleMode, with.parent, with.productId, with.releaseChannel);
    }
    return introDialog;
}

void App::registerAutostart()
{
    // Written only when missing; an existing entry is never changed. The
    // entry is synced to disk, which the GUI thread need not wait for.
    const QString executable = QDir::toNativeSeparators(applicationFilePath());
    autostartWriter.reset(QThread::create([executable] {
        if (Autostart::isRegistered(productName))
            return;
        if (!Autostart::registerEntry(productName, executable, "hide", desktopEntryName))
            qWarning() << "App: could not write the autostart entry" << Autostart::entryPath(productName);
    }));
    if (!started(*autostartWriter, "the autostart entry; it is written at a later start"))
        autostartWriter.reset();
}

void App::updateStyles()
{
    const QString key = CalibrationStyle::modelKey(mouseFunctions->mousePID());
    style()->unpolish(this);
    style()->polish(this);
    const QWidgetList widgets = allWidgets();
    for (QWidget *widget : widgets) {
        // The per-model rules apply to a polished widget only once it is
        // polished again; one not yet shown is polished with the key when it
        // first shows.
        if (widget->property(StyleProperties::modelKey).toString() != key) {
            widget->setProperty(StyleProperties::modelKey, key);
            StyleProperties::restyle(widget);
        }
        widget->update();
    }
}

void App::disableUiBasedOnMouse(bool connected)
{
    if (connected)
        settingsFile().setValue("LastMouseConnected", uint(mouseFunctions->mousePID()));
}

void App::switchActiveView()
{
    QObject *from = sender();
    const bool offerShown = swUpdate->isVisible();
    if (from == expertView) {
        activeView = simpleView;
        expertView->hide();
        simpleView->activateView();
        settingsFile().setValue("ExpertView", false);
    } else if (from == simpleView) {
        activeView = expertView;
        simpleView->hide();
        expertView->activateView();
        settingsFile().setValue("ExpertView", true);
    } else {
        return;
    }
    offerFollowsActiveView();
    if (offerShown) {
        styleOffer();
        bringOfferForward();
    }
}

void App::offerFollowsActiveView()
{
    // Taking a parent hides a window, even the same parent again: only a
    // new one is given.
    if (swUpdate->parentWidget() != activeView)
        swUpdate->setParent(activeView, Qt::Tool | Qt::FramelessWindowHint);
}

void App::styleOffer()
{
    const int lastMouse = SettingsFile::readInteger(settingsFile(), SettingsFile::lastMouseConnectedKey);
    swUpdate->updateStyle(activeView == simpleView, lastMouse);
}

void App::bringOfferForward()
{
    swUpdate->show();
    swUpdate->raise();
    swUpdate->activateWindow();
}

void App::showActiveView()
{
    showActiveView(QByteArray());
}

void App::showActiveView(const QByteArray &startupId, bool bringForward)
{
    qDebug() << "App: showActiveView";
    // Before the window maps: the window manager reads it then.
    if (!startupId.isEmpty())
        X11Activation::setStartupId(quint32(activeView->winId()), startupId);
    // In the state it was closed in.
    if (bringForward)
        MainWindowClose::reopen(activeView);
    // The update offer follows the view in use; one not answered yet stays
    // on the screen, above the view.
    const bool offerShown = swUpdate->isVisible();
    offerFollowsActiveView();
    activeView->show();
    if (bringForward)
        activeView->raise();
    if (offerShown)
        swUpdate->show();
    if (!bringForward)
        return;
    // A dialog not answered yet (the offer, the intro, a question) stays in
    // front of the view and keeps the keyboard, which the view would take
    // only for its dialog to block every key.
    QWidget *front = QApplication::activeModalWidget();
    if (!front || !front->isVisible())
        front = activeView;
    front->raise();
    front->activateWindow();
    // The toolkit's request carries the time of the program's last input,
    // which a window manager takes as stale; this one the launch's.
    if (!startupId.isEmpty())
        X11Activation::requestActivation(quint32(front->winId()), startupId);
}

void App::openForSecondStart(const AppExtensions::ActivationTokens &tokens)
{
    const bool onX11 = ToolkitPlatform::onX11();
    // Where the launcher set only a Wayland token, it goes as the startup
    // id: the X11 window has nothing else to offer. A native Wayland window
    // cannot hand either on (the toolkit takes a token only at its start).
    const QByteArray startupId = !onX11                       ? QByteArray()
                                 : tokens.startupId.isEmpty() ? tokens.activationToken
                                                              : tokens.startupId;
    const bool tokenUsed = !startupId.isEmpty();
    const bool hadToken = !tokens.startupId.isEmpty() || !tokens.activationToken.isEmpty();
    // Without a launcher's token the desktop may keep a minimised window
    // minimised (GNOME Shell); the user asked for it by starting the program,
    // as through a task bar. Read before the window shows again.
    const bool minimised =
        onX11 && !tokenUsed && activeView->windowHandle() && X11Activation::isMinimised(quint32(activeView->winId()));
    showActiveView(startupId);
    if (minimised)
        X11Activation::activateAsTaskBar(quint32(activeView->winId()));
    if (focusRefusalLogged)
        return;
    QPointer<QWidget> view = activeView;
    QTimer::singleShot(focusCheckDelayMs, this, [this, view, tokenUsed, hadToken, onX11] {
        if (focusRefusalLogged || !view)
            return;
        // What the window manager says, where it says it. The focus may be
        // on a window over the view (the update offer, the intro): the
        // program's, given as asked.
        std::vector<quint32> windows;
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->internalWinId())
                windows.push_back(quint32(window->internalWinId()));
        }
        const std::optional<bool> active = onX11 ? X11Activation::isActive(windows) : std::optional<bool>();
        if (active.value_or(QApplication::activeWindow() != nullptr))
            return;
        focusRefusalLogged = true;
        const QString what = tokenUsed  ? QStringLiteral("with the start's activation token")
                             : !hadToken ? QStringLiteral("the start had no activation token")
                                         : QStringLiteral("the start's activation token cannot be handed on by a "
                                                          "native Wayland window");
        const QString desktop = SessionDesktop::described();
        const QString rule = desktop == QLatin1String("sway") ? QStringLiteral("; sway marks the window urgent unless "
                                                                               "focus_on_window_activation is focus")
                                                              : QString();
        qInfo().noquote() << QStringLiteral("App: a second start asked for the window (%1), and %2 kept the focus "
                                            "elsewhere (its focus rules decide%3)")
                                 .arg(what, desktop, rule);
    });
}

void App::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive || openState != 1 || !activeView->isVisible())
        return;
    // Marked first: an activation from inside what follows finds it done.
    openState = 2;
    settingsFile().setValue("HasBeenOpenedSinceInstallOrUpgrade", true);
    qInfo() << "Opening Window in"
            << (activeView->objectName() == QLatin1String("SimpleView") ? "Simple Mode" : "Expert Mode");
    // The window manager has just given the window the focus. Brought
    // forward by the program only now, on a busy machine after the user went
    // on to another window or closed this one, it would take the focus back
    // (its request carries a time newer than the user's) or come back.
    showActiveView(QByteArray(), false);
    intro()->showIfWanted();
}

void App::swUpdateAvailable(bool isShown)
{
    // A dialog already on the screen is not run a second time inside itself.
    if (!isShown || !activeView->isVisible() || swUpdate->isVisible())
        return;
    // Over the view in use from the start: given a parent while it is shown
    // (the window's first activation may come later), it would be hidden.
    offerFollowsActiveView();
    styleOffer();
    swUpdate->setModal(true);
    swUpdate->exec();
}

void App::closeDialogs()
{
    if (introDialog && introDialog->isVisible())
        introDialog->close();
    if (swUpdate->isVisible())
        swUpdate->close();
}

void App::askForFWUpdate(bool mouseHasOlderVersion)
{
    QTimer::singleShot(promptDelayMs, this, [this, mouseHasOlderVersion] { updatePrompt(mouseHasOlderVersion); });
}

void App::restoreFirmware(int stage)
{
    if (stage == MouseFunctions::fwStateNone)
        QTimer::singleShot(promptDelayMs, this, [this] { restorePrompt(); });
    else
        fwUpdate->scheduleStep();
}

void App::showFirmwareNotices(bool shown)
{
    expertView->fwUpdateAvailable(shown);
    simpleView->fwUpdateAvailable(shown);
}

bool App::mayPrompt() const
{
    // A reconnection while a prompt is open would stack a second one, and
    // two accepted prompts would start two updates.
    if (promptOpen || fwUpdate->isBusy()) {
        qInfo() << "App: firmware prompt not opened, one is open or an update runs";
        return false;
    }
    return true;
}

void App::updatePrompt(bool mouseHasOlderVersion)
{
    if (!mayPrompt())
        return;
    PromptScope scope(promptOpen);
    showFirmwareNotices(true);
    const QString mode = CalibrationStyle::modelKey(mouseFunctions->mousePID());
    const bool accepted = [&] {
        if (mouseHasOlderVersion) {
            ModalDialog<DlgYesNo> question(
                activeView,
                tr("Your mouse requires a firmware update to connect with the R7 Control Panel.\n\n"
                   "The mouse will not operate during the Firmware Upgrade which will take about 60 "
                   "seconds.\n\nWhile the firmware update is in progress do not launch any other "
                   "software."),
                tr("Upgrade Now"), tr("Upgrade Later"), mode, nullptr);
            question->setMinimumWidth(500);
            return question.exec() != 0;
        }
        ModalDialog<DlgYesNo> question(
            activeView,
            tr("Your mouse firmware must be downgraded to connect with this R7 Control Panel "
               "version.\n\nThe mouse will not operate during this process which will take about 60 "
               "seconds.\n\nWhile the firmware is being flashed do not launch any other software."),
            tr("Upload Firmware"), tr("Don't Update"), mode, nullptr);
        question->setMinimumWidth(500);
        return question.exec() != 0;
    }();
    if (!accepted || !olderDriverClosed(mode))
        return;
    showFirmwareNotices(false);
    fwUpdate->startCustomUpdate(QString());
}

void App::restorePrompt()
{
    if (!MouseFunctions::isBootloaderId(mouseFunctions->mousePID()) || !mayPrompt())
        return;
    PromptScope scope(promptOpen);
    showFirmwareNotices(true);
    const QString mode = QStringLiteral("v");
    ModalDialog<DlgYesNo> question(
        activeView,
        tr("Your mouse firmware is corrupted and needs to be restored. \n\nThis will take up to 3 "
           "minutes."),
        tr("Restore"), tr("Don't Restore"), mode, nullptr);
    question->setMinimumWidth(700);
    if (!question.exec() || !olderDriverClosed(mode))
        return;
    showFirmwareNotices(false);
    fwUpdate->restoreFirmware();
}

bool App::olderDriverClosed(const QString &mode)
{
    while (isProcessRunning(olderDriverExecutable)) {
        ModalDialog<DlgYesNo> question(
            activeView,
            tr("The V's old configuration software (the 'Corvanelle Driver') must be closed for the R7 "
               "Control Panel to perform a firmware update.\n\nWhile the firmware update is in "
               "progress do not relaunch the 'Corvanelle Driver' or any other software."),
            tr("Exit 'Corvanelle Driver' and Proceed"), tr("Cancel"), mode, nullptr);
        question->setMinimumWidth(500);
        if (!question.exec())
            return false;
        if (!ProcessTools::current().endProcesses(olderDriverExecutable))
            qWarning() << "App: the older driver did not end";
    }
    return true;
}

bool App::notify(QObject *receiver, QEvent *event)
{
    // A widget takes the connected model's key as it is made, so it is styled
    // for that model at its first polish, and the next restyle need not
    // polish it again.
    if ((event->type() == QEvent::Create || event->type() == QEvent::Polish) && receiver->isWidgetType()
        && !receiver->property(StyleProperties::modelKey).isValid())
        receiver->setProperty(StyleProperties::modelKey,
                              CalibrationStyle::modelKey(mouseFunctions ? mouseFunctions->mousePID() : 0));
    // Every new widget asks to be polished at the next turn of the event
    // loop. One in a window that is not shown is polished when the window
    // first shows (showing polishes the window and all its children, and so
    // does grabbing it): a start in the tray builds no style of a window
    // nobody sees, nor decodes the pictures of its style sheet.
    // KWin finds the window's desktop entry by this name, which the toolkit
    // gives it on Wayland only; read as the window maps, so set before.
    if (event->type() == QEvent::Show && (receiver == expertView || receiver == simpleView) && ToolkitPlatform::onX11())
        X11Activation::setDesktopFileName(quint32(static_cast<QWidget *>(receiver)->winId()),
                                          desktopEntryName.toUtf8());
    if (event->type() == QEvent::PolishRequest && receiver->isWidgetType()
        && !static_cast<QWidget *>(receiver)->window()->isVisible())
        return true;
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
        return QApplication::notify(receiver, event);

    // A press reaches its window first and then, from inside that delivery,
    // the widget under the pointer: one press, one navigateBack.
    const auto *press = static_cast<QMouseEvent *>(event);
    const bool windowLevel = receiver->isWindowType();
    const bool samePress = !windowLevel && dispatchingWindowPress && press->timestamp() == windowPressTime;
    QPointer<QObject> target(receiver);
    if (!samePress)
        emit navigateBack();
    // A receiver of navigateBack may have closed what was pressed.
    if (!target)
        return true;
    if (!windowLevel)
        return QApplication::notify(receiver, event);

    const bool outerDispatching = dispatchingWindowPress;
    const ulong outerTime = windowPressTime;
    dispatchingWindowPress = true;
    windowPressTime = press->timestamp();
    const bool result = QApplication::notify(receiver, event);
    dispatchingWindowPress = outerDispatching;
    windowPressTime = outerTime;
    return result;
}

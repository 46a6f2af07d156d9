#pragma once
// Keeps the program itself up to date. Once a day (when "AutoUpdate" was set
// at construction), at start-up and on request it fetches the release
// manifest of the user's channel; when that names a version other than the
// program's own, it downloads the release's Debian package into "Driver
// Updates" in the background and announces that an update is ready. The
// dialog then offers to hand the package to the desktop's package installer,
// or to upgrade later. The panel keeps running either way; the user starts
// it again after the install. Nothing in "Driver Updates" is ever run by the
// program itself.
//
// The application object owns the one instance. It connects:
// updatesAvailable(true) to showing the dialog (after updateStyle for the
// active view), channelChanged to the views' version labels, toggleFWCheck
// to MainMenu::toggleFWCheck, and calls loadSettingsAndCheck at start when
// "AutoUpdate" is set. The settings dialog calls switchChannel; the menus
// call checkNow.
//
// A download is bound to its request: when the connection goes it is
// aborted and its file deleted, and only the current request may write or
// complete a package. Nothing is fetched from other than an https address
// (see UpdateServer), and only a plain version with the Debian package's
// suffix names the file that upgrade() hands to the desktop; a manifest
// naming anything else is refused before anything is fetched. A package is
// kept only when it is whole: as long as its server announced, and laid out
// as a Debian package (DebianArchive); and when it is the panel's own, for
// this machine, of the manifest's version (OwnPackage); it is on the disk
// before it takes its name. One in the download folder that is not so is
// removed, never offered, and fetched again.

#include "PackageOpener.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

class InternetAccess;
class MouseFunctions;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
class TempMessage;
namespace Ui {
class SWUpdate;
}

class SWUpdate : public QDialog
{
    Q_OBJECT

public:
    // A release channel: 1 Alpha, 2 Beta, 3 Public ("Stable"), 4 V3 Alpha.
    using ChannelType = int;

    static constexpr int autoUpdateIntervalMs = 86400000;
    // How soon the offer is tried again while the device awaits a reply.
    static constexpr int deviceRetryMs = 100;

    explicit SWUpdate(QWidget *parent = nullptr);
    ~SWUpdate() override;

    // Replaces the update server's address for this process (UpdateServer::
    // setBase): an https address or an http address on 127.0.0.1; empty
    // restores the default. False, and nothing changes, for any other.
    static bool setServerUrl(const QString &address);
    // How long a request may go without a byte before it is given up:
    // a server that stops sending and keeps the connection would hold a
    // check without an answer, and a download that blocks every later one.
    static constexpr int transferStallMs = 60000;
    // Another stall bound for this process; tests shorten it.
    static void setTransferStall(int ms);
    // A download that brings fewer than progressBytes in a progressWindowMs
    // makes no progress, however often a byte comes: a server that sends one
    // now and then would hold it, and every later one. It is given up, its
    // file deleted, and the next check fetches it anew.
    static constexpr int progressWindowMs = 60000;
    static constexpr int progressBytes = 1024;
    // Another progress window for this process; tests shrink it.
    static void setProgressWindow(int ms, int bytes);

    // "Channel.ini" while it exists (beta before alpha; one that selects
    // neither is deleted), else "ReleaseChannel"; an unknown token leaves the
    // channel as it is. channelChanged for a channel found.
    void loadChannel();
    // loadChannel, then checkUpdates.
    void loadSettingsAndCheck();
    // The menus' check: online, checkUpdates under the busy message, and a
    // message box when the manifest cannot be fetched; offline, the "Could
    // not connect" message box. Either box shows once the caller has
    // returned, so a menu that asked has closed.
    void checkNow();

    ChannelType channel() const { return m_channel; }
    // An installer for the manifest's version lies in the download folder:
    // the value updatesAvailable carried last.
    bool isUpdateAvailable() const { return m_ready; }
    // "Alpha", "Beta", "V3 Alpha", or "Public" for any other value.
    static QString channelName(int channel);
    // Styles the dialog for the simple view (with the model of the product
    // id) or the expert view, and links the channel's release notes.
    void updateStyle(bool simpleMode, int mousePID);

    // The online state, made at the first call: the manual check asks it,
    // and it follows the state while a download runs.
    InternetAccess *internetAccess();

    void setVisible(bool visible) override;

    // The settings folder's "Driver Updates/", with the slash.
    QString downloadFolder() const { return m_downloadFolder; }

signals:
    void updatesAvailable(bool available);
    void channelChanged(int channel);
    void toggleFWCheck(int value);

public slots:
    // Hides the dialog and hands the downloaded package to the desktop's
    // opener (PackageOpener), without waiting for it. Without a whole
    // package in place (one that is not whole is removed), checkNow instead.
    // When the opener ends with success, the upgrade counts as started
    // ("HasBeenOpenedSinceInstallOrUpgrade" false); when it fails or there is
    // none, a message says where the package lies and how to install it with
    // apt.
    void upgrade();
    // "Beta", "Alpha", "V3Alpha", any other token the public channel; then
    // the firmware check on (MainMenu::setFirmwareCheck), toggleFWCheck(1),
    // channelChanged and checkNow.
    void switchChannel(const QString &token);
    void checkUpdates();
    void onlineStatusChanged(bool isOnline);
    void emitUpdatesAvailable(bool available);

private:
    struct Download;

    void manifestFinished(QNetworkReply *reply);
    void offerOrDownload();
    void deleteOtherInstallers() const;
    // True when package is a whole Debian package, the panel's own of the
    // manifest's version; otherwise it is removed.
    bool keepIfOurs(const QString &package) const;
    void openerFinished(const QString &package, bool ok, const QString &problem);
    void showInstallByHand(const QString &package);
    // The "Error" message box of the manual check, with text below.
    void showError(const QString &text);
    void startDownload(const QString &address, const QString &fileName, const QString &version);
    void downloadData(QNetworkReply *reply);
    void downloadError(QNetworkReply *reply);
    void downloadFinished(QNetworkReply *reply);
    // Deletes the running download's file and forgets it with its request,
    // which is aborted when abortRequest.
    void dropDownload(bool abortRequest);
    bool isCurrentDownload(const QNetworkReply *reply) const;
    // Follows a redirect only to an address UpdateServer accepts.
    void verifyRedirect(QNetworkReply *reply, const QUrl &target);
    QNetworkReply *get(const QUrl &address);
    QNetworkAccessManager *network();
    void replyGone();
    void ensureForm();
    TempMessage *busyMessage();

    std::unique_ptr<Ui::SWUpdate> ui;
    ChannelType m_channel = 3;
    QNetworkAccessManager *m_network = nullptr;
    int m_openReplies = 0;
    std::unique_ptr<Download> m_download;
    QString m_installerUrl;
    QString m_downloadFolder;
    QString m_installerFileName;
    QString m_manifestVersion;
    QPointer<TempMessage> m_busyMessage;
    QPointer<QWidget> m_busyParent;
    bool m_busyParentGiven = false;
    bool m_busyMade = false;
    InternetAccess *m_internet = nullptr;
    // The download that the connection's going dropped, to start again: its
    // address, file name and version.
    std::optional<std::tuple<QString, QString, QString>> m_interrupted;
    QString m_channelIniPath;
    bool m_ready = false;

    QPointer<MouseFunctions> m_device;
    // Only the manifest asked for last is acted on.
    QPointer<QNetworkReply> m_manifestReply;
    // The manifest the menus' check asked for: its failure is told.
    QPointer<QNetworkReply> m_manualReply;
    QTimer m_autoUpdateTimer{this};
    QTimer m_offerRetry{this};
    PackageOpener m_opener{this};
};

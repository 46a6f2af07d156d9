// What the program takes from the session about its desktop: the name its
// log lines give the desktop, and what closing a main window does there.
#include "SessionDesktop.h"
#include "WindowClosing.h"

#include <QtTest>

class TestSessionDesktop : public QObject
{
    Q_OBJECT

private slots:
    void desktopIsNamedAsUsersKnowIt_data()
    {
        QTest::addColumn<QString>("swaySocket");
        QTest::addColumn<QString>("currentDesktop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("described");
        QTest::addColumn<bool>("keepsMinimised");
        QTest::newRow("sway by its socket") << "/run/user/1000/sway-ipc.sock" << "" << "sway" << "sway" << false;
        QTest::newRow("sway by name") << "" << "sway" << "sway" << "sway" << false;
        QTest::newRow("sway among names") << "" << "wlroots:sway" << "sway" << "sway" << false;
        QTest::newRow("GNOME") << "" << "GNOME" << "GNOME Shell" << "GNOME Shell" << true;
        QTest::newRow("Ubuntu's GNOME") << "" << "ubuntu:GNOME" << "GNOME Shell" << "GNOME Shell" << true;
        QTest::newRow("KDE") << "" << "KDE" << "KWin" << "KWin" << true;
        QTest::newRow("another") << "" << "XFCE" << "XFCE" << "XFCE" << true;
        QTest::newRow("none named") << "" << "" << "" << "the desktop" << true;
    }
    void desktopIsNamedAsUsersKnowIt()
    {
        QFETCH(QString, swaySocket);
        QFETCH(QString, currentDesktop);
        QFETCH(QString, name);
        QFETCH(QString, described);
        QFETCH(bool, keepsMinimised);
        QProcessEnvironment environment;
        if (!swaySocket.isEmpty())
            environment.insert("SWAYSOCK", swaySocket);
        if (!currentDesktop.isEmpty())
            environment.insert("XDG_CURRENT_DESKTOP", currentDesktop);
        QCOMPARE(SessionDesktop::name(environment), name);
        QCOMPARE(SessionDesktop::described(environment), described);
        QCOMPARE(SessionDesktop::keepsMinimisedWindows(environment), keepsMinimised);
    }

    void closingFollowsTheTrayAndTheDesktop_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("keepsMinimised");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("tray") << true << false << true << false;
        QTest::newRow("tray, full screen") << true << true << true << true;
        QTest::newRow("no tray") << false << false << true << true;
        QTest::newRow("sway, tray") << true << false << false << false;
        QTest::newRow("sway, no tray") << false << false << false << false;
        QTest::newRow("sway, full screen") << false << true << false << false;
    }
    void closingFollowsTheTrayAndTheDesktop()
    {
        QFETCH(bool, tray);
        QFETCH(bool, fullScreen);
        QFETCH(bool, keepsMinimised);
        QFETCH(bool, minimise);
        WindowClosing::setTrayShown(tray);
        QCOMPARE(WindowClosing::forClose(fullScreen, keepsMinimised) == WindowClosing::Action::Minimise, minimise);
        WindowClosing::setTrayShown(false);
    }
};

QTEST_GUILESS_MAIN(TestSessionDesktop)
#include "tst_sessiondesktop.moc"

// "Load Default Profiles" of the settings dialog in the whole program: opened
// from either view (the simple view's side bar, the expert view's main menu),
// with and without the simulated mouse (model 20), over the starter profiles
// or 40 profiles of the user's. The starter profiles replace the user's in
// the model, in both views and in the working file, which is written only
// once the replacement is whole, and the program goes on.
#include "App.h"
#include "AppHarness.h"
#include "ConfigFile.h"
#include "DialogAnswerer.h"
#include "ExpertMenu.h"
#include "ExpertView.h"
#include "FileProfileNames.h"
#include "MainMenu.h"
#include "PackageCreator.h"
#include "Profile.h"
#include "ProfileArea.h"
#include "ProfileButton.h"
#include "ProfileData.h"
#include "ProfileScroller.h"
#include "ProfilesView.h"
#include "SharedConstants.h"
#include "SimpleModel.h"
#include "SimpleView.h"
#include "SimulatedMouse.h"
#include "TummyButton.h"
#include "WarningLog.h"
#include "WidgetDriver.h"
#include "WorkingFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The expert view's profiles as it holds and shows them: its pages (each
// with its record in the model, in the model's order), the strip's tabs and
// the entries of the active profile's box, each a list of names.
QString expertDisagreement(ExpertView *view)
{
    const QList<ProfileData *> records = PackageCreator::instance()->profiles();
    const QList<Profile *> pages = view->profilesView()->pages();
    QStringList pageNames;
    QStringList topLevel;
    QStringList listed{globalProfileName};
    for (int i = 0; i < pages.size(); ++i) {
        pageNames << pages.at(i)->name();
        if (!pages.at(i)->data() || i >= records.size() || pages.at(i)->data() != records.at(i))
            return QStringLiteral("page %1 (%2) without its record").arg(i).arg(pages.at(i)->name());
    }
    QStringList recordNames;
    for (const ProfileData *record : records) {
        recordNames << record->name;
        if (record->subIndex == 255)
            topLevel << record->name;
        listed << QStringLiteral("%1%2").arg(record->subIndex == 255 ? "  " : "    ", record->name);
    }
    if (pageNames != recordNames)
        return QStringLiteral("pages %1, records %2").arg(pageNames.join(','), recordNames.join(','));
    QStringList tabs;
    for (const TummyButton *tab : view->profileScroller()->buttons())
        tabs << tab->objectName();
    if (tabs != topLevel)
        return QStringLiteral("tabs %1, top-level profiles %2").arg(tabs.join(','), topLevel.join(','));
    if (view->profilesView()->activeProfileNames() != listed)
        return QStringLiteral("active list %1").arg(view->profilesView()->activeProfileNames().join(','));
    auto *box = view->findChild<QComboBox *>("comboBox_activeProfile");
    if (!box || box->count() != listed.size() + 1)
        return QStringLiteral("active box of %1 entries").arg(box ? box->count() : -1);
    return QString();
}

// The simple view's tiles once all are made: one for each profile.
QString simpleDisagreement(SimpleView *view)
{
    ProfileArea *area = view->profileArea();
    const QList<ProfileData *> profiles = SimpleModel::instance()->profiles();
    const QList<ProfileButton *> tiles = area->rowTiles();
    if (tiles.size() != profiles.size())
        return QStringLiteral("%1 tiles for %2 profiles").arg(tiles.size()).arg(profiles.size());
    for (const ProfileData *profile : profiles) {
        const ProfileButton *tile = area->tileOf(profile);
        if (!tile)
            return QStringLiteral("no tile of %1").arg(profile->name);
        if (!profile->isGlobal() && tile->name() != profile->name)
            return QStringLiteral("tile %1 of %2").arg(tile->name(), profile->name);
    }
    return QString();
}

// Top-level profiles, every fourth followed by a sub-profile, count in all,
// each with a mapping of its own; the global profile the default. Written
// as the working file; the store is empty again afterwards.
bool writeProfiles(int count)
{
    PackageCreator *store = PackageCreator::instance();
    ProfileData *global = SampleModel::emptyModel();
    global->isDefault = true;
    global->inputMaps << WorkingFile::click(0, QStringLiteral("Left Click"));
    int index = -1;
    for (int made = 0; made < count; ++made) {
        const bool sub = made % 4 == 3;
        if (!sub)
            ++index;
        ProfileData *profile = store->addProfile(index, sub ? 0 : 255, QStringLiteral("Mine %1").arg(made));
        profile->inputMaps << WorkingFile::click(1, QStringLiteral("Mine %1 Right").arg(made));
    }
    return WorkingFile::writeStore(global);
}

} // namespace

class TestLoadDefaultProfiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> run;

private slots:
    void initTestCase() { AppHarness::prepareProcess(R7_SHIPPED_DIR, R7_E2E_SHOTS); }
    void cleanup() { run.reset(); }

    void starterProfilesReplaceTheUsers_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<int>("profiles"); // 0: the starter profiles
        for (const bool expert : {false, true}) {
            for (const bool mouse : {false, true}) {
                for (const int profiles : {0, 40}) {
                    const QString name = QStringLiteral("%1, %2, %3")
                                             .arg(expert ? "expert" : "simple", mouse ? "mouse" : "no mouse",
                                                  profiles ? QStringLiteral("%1 profiles").arg(profiles)
                                                           : QStringLiteral("starter profiles"));
                    QTest::newRow(qPrintable(name)) << expert << mouse << profiles;
                }
            }
        }
    }
    void starterProfilesReplaceTheUsers()
    {
        QFETCH(bool, expert);
        QFETCH(bool, mouse);
        QFETCH(int, profiles);

        AppHarness::clearHome();
        AppHarness::returningUser(expert);
        if (profiles > 0) {
            QVERIFY(writeProfiles(profiles));
        } else {
            QDir().mkpath(QFileInfo(ConfigFile::workingFilePath()).absolutePath());
            QVERIFY(QFile::copy(ConfigFile::shippedStarterPath(), ConfigFile::workingFilePath()));
        }
        // The per-user copy of the starter file, as an earlier start made it.
        QVERIFY(QFile::copy(ConfigFile::shippedStarterPath(), ConfigFile::starterCopyPath()));
        const QStringList starter = namesInFile(ConfigFile::shippedStarterPath());
        QVERIFY(starter.size() > 1);
        QCOMPARE(namesInFile(ConfigFile::workingFilePath()).size(), profiles > 0 ? profiles + 1 : starter.size());

        run = std::make_unique<AppHarness>(20, QStringLiteral("defaults-%1").arg(QTest::currentDataTag()));
        run->start();
        ExpertView *expertView = run->app()->expert();
        SimpleView *simpleView = run->app()->simple();
        QWidget *shown = expert ? static_cast<QWidget *>(expertView) : simpleView;
        run->awaitWindow(shown);
        if (mouse)
            run->plugIn();
        const int uploads = run->mouse()->uploads();

        // Every write of the working file from here on: none may hold a
        // replacement half done.
        QList<QStringList> written;
        QObject watching;
        connect(ConfigFile::instance(), &ConfigFile::saved, &watching,
                [&written] { written << namesInFile(ConfigFile::workingFilePath()); });

        WarningLog log;
        QString question;
        QString unexpected;
        bool confirmed = false;
        {
            DialogAnswerer settings([&](QWidget *dialog) {
                // A message after the confirmation (the starter file not
                // loaded) is closed, and fails the test below.
                QTimer watch;
                DialogAnswerer confirm([&](QWidget *box) {
                    const auto *label = WidgetDriver::child<QLabel>(box, "label");
                    question = label ? label->text() : QString();
                    connect(&watch, &QTimer::timeout, box, [&, box] {
                        QWidget *shown = QApplication::activeModalWidget();
                        if (!shown || shown == dialog || shown == box)
                            return;
                        const auto *text = WidgetDriver::child<QLabel>(shown, "label");
                        unexpected = text ? text->text() : QStringLiteral("a dialog");
                        shown->close();
                    });
                    watch.start(50);
                    confirmed = WidgetDriver::clickText(box, "Load Default Profiles");
                });
                QVERIFY(WidgetDriver::click(dialog, "pushButton_loadDefaults"));
                QVERIFY(confirm.answered());
                // The dialog stays open until the user closes it.
                QVERIFY(dialog->isVisible());
                QVERIFY(WidgetDriver::click(dialog, "btn_no"));
            });
            if (expert)
                QVERIFY(chooseMenuRow(expertView, "Options"));
            else
                QVERIFY(WidgetDriver::click(simpleView, "pushButton_settings"));
            QVERIFY(settings.wait());
        }
        QVERIFY(confirmed);
        QCOMPARE(unexpected, QString());
        QCOMPARE(log.lines.filter("wrong profile"), QStringList());
        QVERIFY(question.startsWith("Warning: Loading the default profiles will delete all current profiles"));

        // The program goes on: what was posted meanwhile runs.
        QTest::qWait(50);
        QVERIFY(shown->isVisible());
        QCOMPARE(WorkingFile::modelNames(), starter);
        QCOMPARE(PackageCreator::instance()->loading, false);
        QTRY_COMPARE(expertDisagreement(expertView), QString());
        QCOMPARE(namesInFile(ConfigFile::workingFilePath()), starter);
        QVERIFY(WorkingFile::holdsTheModel());
        QVERIFY(!written.isEmpty());
        for (const QStringList &names : qAsConst(written))
            QCOMPARE(names, starter);
        if (mouse) {
            run->awaitUploads(uploads + 1);
            QCOMPARE(run->mouse()->ramPackage(), PackageCreator::instance()->package());
        } else {
            QCOMPARE(run->mouse()->uploads(), uploads);
        }
        QVERIFY(!run->shot("1-loaded").isEmpty());

        // The other view, as the user switches to it, shows them too.
        if (expert) {
            QVERIFY(WidgetDriver::click(expertView, "pushButton_simple_mode"));
            run->awaitWindow(simpleView);
        } else {
            QTRY_COMPARE(simpleDisagreement(simpleView), QString());
            QVERIFY(WidgetDriver::click(simpleView, "pushButton_expert"));
            run->awaitWindow(expertView);
            QTRY_COMPARE(expertDisagreement(expertView), QString());
        }
        QTRY_COMPARE(simpleDisagreement(simpleView), QString());
        QVERIFY(!run->shot("2-other-view").isEmpty());

        // And the next start reads them from the file.
        run->restart();
        QCOMPARE(WorkingFile::modelNames(), starter);
    }
};

QTEST_APPLESS_MAIN(TestLoadDefaultProfiles)
#include "tst_e2e_defaults.moc"

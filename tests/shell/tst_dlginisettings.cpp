// The settings dialog driven as a user would: its rows and what they read
// from the settings file, Apply and Cancel, the hidden release channels with
// the update object checking at once (against a local server), the log copy,
// the reload of the default profiles against the simulated mouse, and the
// custom background through the toolkit's file dialog.
#include "AppFont.h"
#include "ConfigFile.h"
#include "DlgIniSettings.h"
#include "FileProfileNames.h"
#include "LogFile.h"
#include "MouseFunctions.h"
#include "PackageCreator.h"
#include "ProfileReceiver.h"
#include "SWUpdate.h"
#include "SettingsFile.h"
#include "SharedConstants.h"
#include "SimpleModel.h"
#include "Version.h"

#include "AppStyleSheet.h"
#include "ConnectedMouse.h"
#include "DialogAnswerer.h"
#include "OnlineState.h"
#include "ProcessStateGuard.h"
#include "ShellFixture.h"
#include "SimulatedMouse.h"
#include "TestFiles.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "TimeBounds.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

using ShellFixture::clickText;
using ShellFixture::settings;
using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

QString shippedStarter()
{
    return QStringLiteral(R7_SHIPPED_DIR "/Starter Mappings.kvlf");
}

QString picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// The labels of titles and rows, the left column before the right one, each
// from the top down.
QStringList labelTexts(const QWidget *dialog)
{
    // Only labels whose label_type property is manage_profile or manage_profile_title are
    // gathered, so the titles and row labels are compared while any other label in the dialog is
    // left out.
    QList<QLabel *> labels;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        const QString type = label->property("label_type").toString();
        if (type == QLatin1String("manage_profile") || type == QLatin1String("manage_profile_title"))
            labels.append(label);
    }
    // Each label is put in a column by the x of its top-left corner mapped into dialog
    // coordinates. The comparison is strict, so a label that starts exactly at the middle counts
    // as left.
    const int middle = dialog->width() / 2;
    std::sort(labels.begin(), labels.end(), [dialog, middle](const QLabel *a, const QLabel *b) {
        const QPoint pa = a->mapTo(dialog, QPoint());
        const QPoint pb = b->mapTo(dialog, QPoint());
        const bool rightA = pa.x() > middle;
        const bool rightB = pb.x() > middle;
        // When the columns differ, a goes first only when b is on the right. Within a column the
        // lower y goes first. Example with width 700 (middle 350): a at (50, 200) and b at (400,
        // 10) gives rightA false and rightB true, so a sorts first even though it sits lower. Two
        // labels at the same y in one column compare equal, and std::sort keeps no order between
        // them.
        return rightA != rightB ? rightB : pa.y() < pb.y();
    });
    QStringList texts;
    for (const QLabel *label : labels)
        texts.append(label->text());
    return texts;
}

// The label of the row that holds widget: the first part of its row.
QLabel *rowLabel(const QWidget *dialog, QWidget *widget)
{
    // Only direct widget items of each horizontal layout are found by indexOf. The first layout
    // that holds the widget decides the result. If item 0 of that row is not a QLabel,
    // qobject_cast gives null.
    for (QHBoxLayout *row : dialog->findChildren<QHBoxLayout *>()) {
        if (row->indexOf(widget) >= 0 && row->count() > 0)
            return qobject_cast<QLabel *>(row->itemAt(0)->widget());
    }
    // Null when no horizontal row holds the widget; every caller checks the result with QVERIFY
    // before using it.
    return nullptr;
}

// Object names of all twelve check boxes. Tests walk this list to check their look, the state they
// read from the file, the values Apply writes and that Tab reaches each one.
const QStringList checkBoxKeys = {"EnableHighDpiScaling", "ShowIntroOnLaunch",    "AutoUpdate",
                                  "SetViewedAsActive",    "SetActiveAsViewed",    "ShowGlobal",
                                  "ExpertAddRelease",     "ExpertViewSideBySide", "ExpertViewShowPressRelease",
                                  "VerboseLogging",       "AdminAppDetection",    "R7API"};

// The combo's entries in their shown order, for comparing with an expected list in one step.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Types the path into the file dialog and clicks its Open button.
void choose(QFileDialog *files, const QString &path)
{
    // QVERIFY inside a void helper returns only from the helper. The failure is still recorded,
    // and the calling test then fails its own later checks.
    QVERIFY(WidgetDriver::typeInto(files, "fileNameEdit", path));
    auto *buttons = WidgetDriver::child<QDialogButtonBox>(files, "buttonBox");
    QVERIFY(buttons);
    // The dialog is accepted through its Open button, as a user would do, rather than by a key
    // press.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
}

// A file's bytes that load as a picture: a plain square of colour.
QByteArray pictureBytes(const QColor &colour)
{
    // A 40x30 PNG of a single colour. Different colours give different bytes, so later checks can
    // tell which picture a copy came from.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString messageText(const QWidget *dialog)
{
    // The message boxes used here show their text in a child named "label". An empty string when
    // that child is missing makes the comparison fail instead of dereferencing null.
    const auto *label = WidgetDriver::child<QLabel>(dialog, "label");
    return label ? label->text() : QString();
}

} // namespace

// A fixture that rebuilds the dialog for each check. Between tests it wipes the settings folder
// and the desktop folder, so every test starts with no stored settings.
class TestDlgIniSettings : public QObject
{
    Q_OBJECT

private:
    // Emplaced in init and reset in cleanup, after the dialog is destroyed, so each test function
    // runs inside a fresh guard.
    std::optional<ProcessStateGuard> clean;
    // Owns the dialog under test. Calling open again replaces it: the new dialog is built first,
    // then the old one is destroyed.
    std::unique_ptr<DlgIniSettings> dialog;

    // The mode string goes to the dialog, and the default "v" is used when a test does not care. A
    // null update is passed by tests that have no update object.
    DlgIniSettings *open(SWUpdate *update = nullptr, const QString &mode = "v")
    {
        dialog = std::make_unique<DlgIniSettings>(nullptr, mode, update);
        dialog->show();
        return dialog.get();
    }

    // Looks a child up by object name, optionally cast to W. A warning names the part that is
    // missing, so a later null use points at the right name.
    template<class W = QWidget>
    W *part(const QString &name) const
    {
        W *found = WidgetDriver::child<W>(dialog.get(), name);
        if (!found)
            qWarning() << "no part" << name;
        return found;
    }

    // Answers the file dialog with path (cancels it when empty) and tells
    // what it offered.
    struct FileDialogSeen
    {
        // The file dialog's window title when it opened.
        QString caption;
        // The absolute folder the file dialog showed first.
        QString folder;
        // The name filters the file dialog offered.
        QStringList filters;
    };
    // The answerer is made before the click because the file dialog opens from that click. What
    // the file dialog showed is recorded before it is answered, because answering closes it.
    FileDialogSeen chooseBackground(const QString &path)
    {
        FileDialogSeen seen;
        DialogAnswerer answer([&](QWidget *open) {
            auto *files = qobject_cast<QFileDialog *>(open);
            QVERIFY(files);
            seen = {files->windowTitle(), files->directory().absolutePath(), files->nameFilters()};
            // An empty path stands for a user who cancels: reject closes the dialog with nothing
            // chosen.
            if (path.isEmpty()) {
                files->reject();
                return;
            }
            choose(files, path);
        });
        // QVERIFY returns from the function it is in, and this function returns a value. The
        // checks are therefore wrapped in void lambdas, where QVERIFY's bare return compiles.
        [&] { QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_setCustom")); }();
        [&] { QVERIFY(answer.answered()); }();
        return seen;
    }

private slots:
    void initTestCase()
    {
        // Set once for the whole run, so the layout and the grabbed pictures use the same font in
        // every test.
        QApplication::setFont(appFont());
        // The pictures folder is created once and never wiped. Tests that put pictures there
        // remove or overwrite their own files.
        QDir().mkpath(picturesFolder());
    }

    void init()
    {
        // A fresh guard, then an empty settings folder, so no test sees settings left by an
        // earlier one. The desktop folder is removed entirely, so the log copy has to create it.
        clean.emplace();
        QDir(SettingsFile::folder()).removeRecursively();
        QDir().mkpath(SettingsFile::folder());
        QDir(desktopFolder()).removeRecursively();
    }

    void cleanup()
    {
        // The dialog is destroyed before the guard is released, then the settings folder is wiped
        // again.
        dialog.reset();
        clean.reset();
        QDir(SettingsFile::folder()).removeRecursively();
    }

    void rowsStandInOrderUnderTheirTitles()
    {
        open();
        // The left column from the top down, then the right column. The first title carries a
        // trailing line feed, and the comparison includes it.
        QCOMPARE(labelTexts(dialog.get()), QStringList({"R7 Control Panel Settings\n",
                                                        "Most of these settings require an app restart to take effect.",
                                                        "General:",
                                                        "Language",
                                                        "Match desktop display scaling",
                                                        "Show Intro on launch",
                                                        "Automatically check for updates",
                                                        "Release Channel",
                                                        "Simple Mode:",
                                                        "Viewing a profile sets it as active",
                                                        "Always display active profile",
                                                        "Show Global Profile",
                                                        "Background",
                                                        "Expert Mode:",
                                                        "Automatically add Release outputs",
                                                        "Show output list in second column",
                                                        "Show Press & Release output lists",
                                                        "Debug:",
                                                        "Verbose logging",
                                                        "App Detection Settings:",
                                                        "Recheck timer (seconds)",
                                                        "Detect apps of other users",
                                                        "Allow profile switching via API",
                                                        "IgnoredApps (one per line):"}));
        // The debug buttons under "Verbose logging", the text box at the
        // right column's foot.
        auto *copyLog = part<QPushButton>("pushButton_copyLog");
        auto *verbose = part("VerboseLogging");
        // Both positions are mapped into dialog coordinates, so widgets in different layouts can
        // be compared. The copy button must sit lower than the Verbose logging box.
        QVERIFY(copyLog->mapTo(dialog.get(), QPoint()).y() > verbose->mapTo(dialog.get(), QPoint()).y());
        QCOMPARE(copyLog->text(), QString("Copy Log to Desktop"));
        QCOMPARE(part<QPushButton>("pushButton_loadDefaults")->text(), QString("Load Default Profiles"));
        QCOMPARE(part<QPushButton>("btn_yes")->text(), QString("Apply"));
        QCOMPARE(part<QPushButton>("btn_no")->text(), QString("Cancel"));
    }

    // key is the object name of the row's input widget; label and tooltip are what the label
    // beside it, and the widget itself, must carry.
    void rowsCarryTheirLabelAndTooltip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("combo") << "Language"
                               << "Language"
                               << "Select UI Language. Auto, will match current system language.";
        QTest::newRow("two lines") << "ReleaseChannel"
                                   << "Release Channel"
                                   << "Stable channel recieves updates after they have passed through Beta "
                                      "testing.\nBeta channel receives updates early, while they are still in testing.";
        QTest::newRow("the desktop's scaling") << "EnableHighDpiScaling"
                                               << "Match desktop display scaling"
                                               << "Allow app to scale based on the desktop's display settings. "
                                                  "Disable if window is scaled too large.";
        QTest::newRow("apps of other users") << "AdminAppDetection"
                                             << "Detect apps of other users"
                                             << "Enables auto profile switching for apps run by other users (such "
                                                "as root), whose program file cannot be read.\nThey are named by "
                                                "their short name (at most 15 characters), which may differ from "
                                                "the program's file name.";
        QTest::newRow("right column combo")
            << "RecheckAppSwitchTimeout"
            << "Recheck timer (seconds)"
            << "Every app switch will be rechecked 4 times per second for the chosen duration.\nSet to 0 to disable "
               "the recheck, or increase the duration if profile switching is getting out of sync.";
        QTest::newRow("background") << "pushButton_setCustom"
                                    << "Background"
                                    << "Apply a custom background image to Simple Mode.";
    }

    void rowsCarryTheirLabelAndTooltip()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        open();
        QWidget *widget = part(key);
        QVERIFY(widget);
        QLabel *beside = rowLabel(dialog.get(), widget);
        QVERIFY(beside);
        QCOMPARE(beside->text(), label);
        QCOMPARE(beside->toolTip(), tooltip);
        // For the push button, only the row label is checked against this tooltip. The button has
        // a tooltip of its own, which partsCarryTheirLookForTheModel checks.
        if (!key.startsWith("pushButton"))
            QCOMPARE(widget->toolTip(), tooltip);
    }

    void partsCarryTheirLookForTheModel()
    {
        // The mode "tamsel" must reach the property "m" of the frame, of every label, check box,
        // combo, button and the text box, with no exception.
        open(nullptr, "tamsel");
        QCOMPARE(dialog->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(part("frame")->minimumWidth(), 700);
        QCOMPARE(part("frame")->property("m").toString(), QString("tamsel"));
        for (QLabel *label : dialog->findChildren<QLabel *>())
            QCOMPARE(label->property("m").toString(), QString("tamsel"));
        // Every check box of the list has the same fixed 20x20 size and the same check_type.
        for (const QString &key : checkBoxKeys) {
            auto *box = part<QCheckBox>(key);
            QVERIFY2(box, qPrintable(key));
            QCOMPARE(box->size(), QSize(20, 20));
            QCOMPARE(box->property("check_type").toString(), QString("dialog"));
            QCOMPARE(box->property("m").toString(), QString("tamsel"));
        }
        for (const char *key : {"Language", "ReleaseChannel", "RecheckAppSwitchTimeout"}) {
            auto *combo = part<QComboBox>(key);
            QVERIFY2(combo, key);
            QCOMPARE(combo->property("combo_type").toString(), QString("input"));
            QCOMPARE(combo->property("m").toString(), QString("tamsel"));
            QCOMPARE(combo->minimumHeight(), 20);
        }
        QCOMPARE(itemsOf(part<QComboBox>("Language")), languages);
        // The recheck timer offers 0 to 5 in this order. combosShowTheStoredItem shows how stored
        // values outside this list are treated.
        QCOMPARE(itemsOf(part<QComboBox>("RecheckAppSwitchTimeout")), QStringList({"0", "1", "2", "3", "4", "5"}));
        for (const char *name :
             {"pushButton_setCustom", "pushButton_default", "pushButton_copyLog", "pushButton_loadDefaults"}) {
            auto *button = part<QPushButton>(name);
            QVERIFY2(button, name);
            QCOMPARE(button->property("button_type").toString(), QString("dialog"));
            QCOMPARE(button->property("m").toString(), QString("tamsel"));
            QCOMPARE(button->maximumHeight(), 20);
        }
        QCOMPARE(part("pushButton_setCustom")->toolTip(),
                 QString("Select a custom image to use as a background in Simple Mode."));
        QCOMPARE(part("pushButton_default")->toolTip(), QString("Restore the default background image"));
        // The message label "label" is styled as a title, so labelTexts counts it as one.
        QCOMPARE(part("label")->property("label_type").toString(), QString("manage_profile_title"));
        for (const char *button : {"btn_yes", "btn_no"})
            QCOMPARE(part(button)->property("m").toString(), QString("tamsel"));
        auto *ignored = part<QPlainTextEdit>("IgnoredApps");
        QCOMPARE(ignored->placeholderText(),
                 QString("Add names of apps to ignore, e.g. \"firefox-esr\" (without quotes).\nOne app per line."));
        QCOMPARE(ignored->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ignored->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ignored->property("m").toString(), QString("tamsel"));
    }

    void applyWritesEveryRowAndCancelNothing()
    {
        {
            // The block ends the QSettings object, which writes its values to the file before the
            // dialog reads them.
            QSettings file = settings();
            file.setValue("ShowGlobal", true);
            file.setValue("R7API", true);
            file.setValue("VerboseLogging", false);
            // The empty middle entry must survive the round trip; it shows as an empty line
            // between the two names.
            file.setValue("IgnoredApps", QStringList({"game.exe", "", "tool.exe"}));
        }
        open();
        for (const QString &key : checkBoxKeys)
            QCOMPARE(part<QCheckBox>(key)->isChecked(), key == "ShowGlobal" || key == "R7API");
        QCOMPARE(part<QPlainTextEdit>("IgnoredApps")->toPlainText(), QString("game.exe\n\ntool.exe"));

        // Cancel after changes leaves the file as it was.
        const QByteArray before = readFile(SettingsFile::path());
        // AutoUpdate is absent from the file and so starts unchecked; one click checks it.
        QTest::mouseClick(part("AutoUpdate"), Qt::LeftButton);
        QVERIFY(part<QCheckBox>("AutoUpdate")->isChecked());
        QVERIFY(WidgetDriver::typeInto(dialog.get(), "IgnoredApps", "other.exe"));
        QVERIFY(WidgetDriver::click(dialog.get(), "btn_no"));
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(readFile(SettingsFile::path()), before);

        // A second dialog replaces the cancelled one and reads the unchanged file again.
        open();
        QTest::mouseClick(part("ShowGlobal"), Qt::LeftButton);
        QTest::mouseClick(part("AdminAppDetection"), Qt::LeftButton);
        auto *edit = part<QPlainTextEdit>("IgnoredApps");
        QVERIFY(WidgetDriver::typeInto(dialog.get(), "IgnoredApps", "a.exe"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "b.exe");
        QVERIFY(WidgetDriver::click(dialog.get(), "btn_yes"));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());

        QSettings file = settings();
        // All twelve keys are written, including the unchanged ones, as the text true or false.
        // ShowGlobal was true and is clicked off, AdminAppDetection is clicked on, and R7API stays
        // true.
        for (const QString &key : checkBoxKeys) {
            QVERIFY2(file.contains(key), qPrintable(key));
            QCOMPARE(file.value(key).toString(),
                     QString(key == "R7API" || key == "AdminAppDetection" ? "true" : "false"));
        }
        // Combos left alone still write their shown value, so the defaults Auto, Stable and 1 land
        // in the file.
        QCOMPARE(file.value("Language").toString(), QString("Auto"));
        QCOMPARE(file.value("ReleaseChannel").toString(), QString("Stable"));
        QCOMPARE(file.value("RecheckAppSwitchTimeout").toInt(), 1);
        QCOMPARE(file.value("IgnoredApps").toStringList(), QStringList({"a.exe", "", "b.exe"}));
        // The raw file keeps the list as one comma-separated line, with the empty entry between
        // two separators.
        QVERIFY(readFile(SettingsFile::path()).contains("IgnoredApps=a.exe, , b.exe"));
    }

    // By keyboard alone: Tab from the first row passes every row, leaves the
    // list of ignored programs instead of typing into it, and reaches Cancel
    // and then Apply, which Space presses.
    void tabGoesFromTheFirstRowToApply()
    {
        settings().setValue("IgnoredApps", QStringList{"game.exe"});
        open();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        part("Language")->setFocus(Qt::TabFocusReason);
        // The walk starts at the first row's combo. Each Tab adds the name of the widget that then
        // has focus.
        QStringList reached{QApplication::focusWidget()->objectName()};
        // At most 40 presses, stopping once Apply has focus. A focus cycle that never reaches
        // Apply ends the loop, and the comparisons below then fail.
        for (int presses = 0; presses < 40 && reached.last() != QLatin1String("btn_yes"); ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        // The text box must be left by Tab, not given a tab character, followed by Cancel and then
        // Apply as the last two stops.
        QCOMPARE(reached.mid(reached.size() - 3), QStringList({"IgnoredApps", "btn_no", "btn_yes"}));
        for (const QString &key : checkBoxKeys)
            QVERIFY2(reached.contains(key), qPrintable(key));
        QVERIFY(reached.contains("RecheckAppSwitchTimeout"));
        // An empty name means focus reached an unnamed widget in between. The whole path is
        // printed to show where.
        QVERIFY2(!reached.contains(""), qPrintable(reached.join(' ')));
        // Tab through the list must not have changed its text.
        QCOMPARE(part<QPlainTextEdit>("IgnoredApps")->toPlainText(), QString("game.exe"));

        // Space on the focused Apply button accepts the dialog and saves the list unchanged.
        QTest::keyClick(part("btn_yes"), Qt::Key_Space);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(settings().value("IgnoredApps").toStringList(), QStringList{"game.exe"});
    }

    // A tab pasted into the list parts two names, as a line feed does: no
    // program's name holds one.
    void pastedTabSeparatesIgnoredApps()
    {
        settings().setValue("IgnoredApps", QStringList{"game.exe"});
        open();
        auto *edit = part<QPlainTextEdit>("IgnoredApps");
        edit->setFocus();
        // The cursor goes to the end and Return starts a new line, so the pasted text becomes a
        // line of its own after game.exe.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::clipboard()->setText("a.exe\tb.exe");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The tab stays in the text as pasted; it is only when Apply saves that it splits the line
        // into two names.
        QCOMPARE(edit->toPlainText(), QString("game.exe\na.exe\tb.exe"));
        QVERIFY(WidgetDriver::click(dialog.get(), "btn_yes"));
        QCOMPARE(settings().value("IgnoredApps").toStringList(), QStringList({"game.exe", "a.exe", "b.exe"}));
    }

    void combosShowTheStoredItem_data()
    {
        QTest::addColumn<QString>("key");
        // An invalid QVariant leaves the key out of the file, for the rows about absent values.
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<QString>("shown");
        QTest::newRow("language") << "Language" << QVariant("fr") << "fr";
        QTest::newRow("language not offered") << "Language" << QVariant("de") << "Auto";
        // The language must match an offered entry exactly, with its case. Any other stored text
        // shows Auto.
        QTest::newRow("language, wrong case") << "Language" << QVariant("ZH_tw") << "Auto";
        QTest::newRow("language absent") << "Language" << QVariant() << "Auto";
        QTest::newRow("recheck as a number") << "RecheckAppSwitchTimeout" << QVariant(3) << "3";
        QTest::newRow("recheck out of range") << "RecheckAppSwitchTimeout" << QVariant(9) << "0";
        QTest::newRow("recheck absent") << "RecheckAppSwitchTimeout" << QVariant() << "1";
        QTest::newRow("channel absent") << "ReleaseChannel" << QVariant() << "Stable";
        QTest::newRow("channel unknown") << "ReleaseChannel" << QVariant("Nightly") << "Stable";
    }

    void combosShowTheStoredItem()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        if (stored.isValid())
            settings().setValue(key, stored);
        open();
        QCOMPARE(part<QComboBox>(key)->currentText(), shown);
        QVERIFY(WidgetDriver::click(dialog.get(), "btn_yes"));
        // Apply writes the shown item back, so an unknown stored value is replaced by the value
        // shown.
        QCOMPARE(settings().value(key).toString(), shown);
    }

    void channelListOffersTheStoredChannel_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("absent") << QVariant() << QStringList({"Stable", "Beta"});
        QTest::newRow("beta") << QVariant("Beta") << QStringList({"Stable", "Beta"});
        // A stored hidden channel is added to the list, together with the ones before it. V3Alpha
        // brings Alpha too, in a fixed order after Stable and Beta.
        QTest::newRow("alpha") << QVariant("Alpha") << QStringList({"Stable", "Beta", "Alpha"});
        QTest::newRow("v3 alpha") << QVariant("V3Alpha") << QStringList({"Stable", "Beta", "Alpha", "V3Alpha"});
    }

    void channelListOffersTheStoredChannel()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, items);
        if (stored.isValid())
            settings().setValue("ReleaseChannel", stored);
        open();
        auto *channel = part<QComboBox>("ReleaseChannel");
        QCOMPARE(itemsOf(channel), items);
        // The stored channel is the one selected; with no stored value, Stable is.
        QCOMPARE(channel->currentText(), stored.isValid() ? stored.toString() : QString("Stable"));
    }

    void hiddenChannelsAppearAndSwitchTheUpdate()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        QVERIFY(SWUpdate::setServerUrl(server.baseUrl()));
        // Nothing new there: a check that fails would say so in a box.
        const QString upToDate = QStringLiteral(R"({"version": "%1", "url": "%2/setup.deb"})");
        // The served version equals the running one, so the check finds nothing new and opens no
        // box.
        server.serve("/vesk/v3alpha/linux/R7Driver.json", upToDate.arg(versionString, server.baseUrl()).toUtf8());
        SWUpdate update;
        // Online, so the switch checks at once and shows no box.
        update.internetAccess();
        // Marked online, so the channel switch after Apply checks at once.
        QVERIFY(OnlineState::set(&update, true));
        QSignalSpy channels(&update, &SWUpdate::channelChanged);

        open(&update);
        auto *channel = part<QComboBox>("ReleaseChannel");
        // Two middle clicks and a right click on the channel combo add Alpha to the list.
        QTest::mouseClick(channel, Qt::MiddleButton);
        QTest::mouseClick(channel, Qt::MiddleButton);
        QTest::mouseClick(channel, Qt::RightButton);
        QCOMPARE(itemsOf(channel), QStringList({"Stable", "Beta", "Alpha"}));
        // A separate press and release of the back button, then a full click, add V3Alpha after
        // Alpha.
        QTest::mousePress(channel, Qt::BackButton);
        QTest::mouseRelease(channel, Qt::BackButton);
        QTest::mouseClick(channel, Qt::BackButton);
        QCOMPARE(itemsOf(channel), QStringList({"Stable", "Beta", "Alpha", "V3Alpha"}));
        // Other parts take no part in it.
        QTest::mouseClick(part("Language"), Qt::MiddleButton);
        QCOMPARE(channel->count(), 4);

        channel->setCurrentIndex(channel->findText("V3Alpha"));
        QVERIFY(WidgetDriver::click(dialog.get(), "btn_yes"));
        QCOMPARE(settings().value("ReleaseChannel").toString(), QString("V3Alpha"));
        // After Apply the update reports channel 4, and channelChanged fires once with that same
        // value.
        QCOMPARE(update.channel(), 4);
        QCOMPARE(channels.count(), 1);
        QCOMPARE(channels.at(0).at(0).toInt(), 4);
        // The request goes out asynchronously, hence QTRY. Exactly one request must have gone, to
        // the path of the chosen channel.
        QTRY_COMPARE(server.requestedPaths(), QStringList{"/vesk/v3alpha/linux/R7Driver.json"});
        QVERIFY(SWUpdate::setServerUrl(QString()));
    }

    // Switching the channel checks for updates at once, which offline says
    // it could not connect: only a change of the channel does it, not Apply
    // after any other change. Driven by keys, offline.
    void onlyAChangedChannelIsSwitchedTo_data()
    {
        // Each entry names a row by object name and the key pressed there, applied in list order.
        QTest::addColumn<QStringList>("keys"); // "row:key" pairs, in turn
        QTest::addColumn<int>("channel");      // the update's after Apply
        QTest::newRow("nothing changed") << QStringList() << 3;
        QTest::newRow("language") << QStringList{"Language:Down"} << 3;
        QTest::newRow("a box") << QStringList{"AutoUpdate:Space"} << 3;
        // Down then Up ends on the stored channel, so nothing is switched, as if nothing had
        // changed.
        QTest::newRow("channel there and back") << QStringList{"ReleaseChannel:Down", "ReleaseChannel:Up"} << 3;
        QTest::newRow("channel") << QStringList{"ReleaseChannel:Down"} << 2;
        QTest::newRow("channel and language") << QStringList{"Language:Down", "ReleaseChannel:Down"} << 2;
    }

    void onlyAChangedChannelIsSwitchedTo()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, channel);
        SWUpdate update;
        update.internetAccess();
        // Offline, so a switch ends in a message box that says it could not connect.
        QVERIFY(OnlineState::set(&update, false));
        QSignalSpy channels(&update, &SWUpdate::channelChanged);
        open(&update);
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        for (const QString &each : keys) {
            QWidget *row = part(each.section(':', 0, 0));
            QVERIFY(row);
            // Focus goes to the row before its keys are pressed, so the key goes to that widget.
            row->setFocus(Qt::TabFocusReason);
            QVERIFY(WidgetDriver::pressKeys(each.section(':', 1)));
        }
        // The file is empty, so the stored channel is Stable, which the update reports as 3. Any
        // other value after Apply means a switch took place.
        const bool switched = channel != 3;
        QString told;
        // The box is waited for with the normal bound when one is expected, and only 300 ms
        // otherwise.
        DialogAnswerer answer(
            [&told](QWidget *box) {
                told = WidgetDriver::shownText(WidgetDriver::child<QLabel>(box, "label_text"));
                WidgetDriver::click(box, "pushButton_yes");
            },
            switched ? TimeBounds::answerMs : 300);
        part("btn_yes")->setFocus(Qt::TabFocusReason);
        QVERIFY(WidgetDriver::pressKeys("Space"));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        if (switched)
            QVERIFY(answer.wait());
        else
            TimeBounds::waitPast(300);
        QCOMPARE(answer.answered(), switched);
        if (switched)
            QVERIFY2(told.contains("Could not connect."), qPrintable(told));
        QCOMPARE(update.channel(), channel);
        QCOMPARE(channels.count(), switched ? 1 : 0);
        // The file holds Beta only after a switch; otherwise it keeps Stable.
        QCOMPARE(settings().value("ReleaseChannel").toString(), QString(switched ? "Beta" : "Stable"));
    }

    void logCopiesToTheDesktopOnce()
    {
        QVERIFY(writeFile(SettingsFile::folder() + "/log.txt", "current log\n"));
        QVERIFY(writeFile(SettingsFile::folder() + "/log1.txt", "older log\n"));
        // The log file the dialog copies lives in the settings folder written above.
        QCOMPARE(LogFile::logFilePath(), SettingsFile::folder() + "/log.txt");
        // The desktop folder is absent at the start, so the copy must create it.
        QVERIFY(!QFileInfo::exists(desktopFolder()));
        open(nullptr, "pelkin");

        QString shown;
        QString mode;
        {
            DialogAnswerer answer([&](QWidget *box) {
                shown = messageText(box);
                // The box's label carries the same mode "m" as the dialog that opened it.
                mode = WidgetDriver::child(box, "label")->property("m").toString();
                WidgetDriver::click(box, "btn_ok");
            });
            QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_copyLog"));
            QVERIFY(answer.answered());
        }
        QCOMPARE(shown, QString("Log.txt copied to desktop."));
        QCOMPARE(mode, QString("pelkin"));
        QCOMPARE(readFile(desktopFolder() + "/log.txt"), QByteArray("current log\n"));
        QCOMPARE(QDir(desktopFolder()).entryList(QDir::Files), QStringList{"log.txt"});

        // The source changes, but log.txt already exists on the desktop. The second copy fails and
        // must leave the first copy as it was.
        QVERIFY(writeFile(SettingsFile::folder() + "/log.txt", "newer log\n"));
        // The warning's text is expected, so it does not count as a failure. If it is not emitted,
        // the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^DlgIniSettings: Error copying file to desktop - .+"));
        {
            DialogAnswerer answer([&](QWidget *box) {
                shown = messageText(box);
                WidgetDriver::click(box, "btn_ok");
            });
            QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_copyLog"));
            QVERIFY(answer.answered());
        }
        QCOMPARE(shown, QString("Copy failed.\nIf a log.txt file already exists on your desktop please move, delete, "
                                "or rename it."));
        QCOMPARE(readFile(desktopFolder() + "/log.txt"), QByteArray("current log\n"));
        // The dialog stays open after the failure message.
        QVERIFY(dialog->isVisible());
    }

    void defaultProfilesReplaceEveryProfile_data()
    {
        // "shipped" copies the shipped file into place and "<missing>" writes none; any other text
        // is written as the starter file's bytes.
        QTest::addColumn<QString>("starter"); // "shipped", or the bytes of a bad one
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("good starter file") << "shipped" << true << true;
        QTest::newRow("refused") << "shipped" << false << false;
        QTest::newRow("missing") << "<missing>" << true << false;
        QTest::newRow("cut short") << "json,2,4\n{\"RootProfile\": {\"Name\": \"Gl" << true << false;
        QTest::newRow("not a document") << "json,2,4\n" << true << false;
        // fromLatin1 with an explicit length of 7 keeps the NUL and the two bytes after it, which
        // a C string would cut short.
        QTest::newRow("NUL before the document") << QString::fromLatin1("json\0{}", 7) << true << false;
        QTest::newRow("empty") << "" << true << false;
    }

    void defaultProfilesReplaceEveryProfile()
    {
        QFETCH(QString, starter);
        QFETCH(bool, answered);
        QFETCH(bool, replaced);

        // The dialog reads the copy at starterCopyPath, not the shipped file itself.
        if (starter == "shipped")
            QVERIFY(writeFile(ConfigFile::starterCopyPath(), readFile(shippedStarter())));
        else if (starter != "<missing>")
            QVERIFY(writeFile(ConfigFile::starterCopyPath(), starter.toLatin1()));

        // The running program: its profiles loaded, a mouse connected and
        // holding them.
        PackageCreator *model = PackageCreator::instance();
        model->addProfile(255, 255, globalProfileName);
        ProfileReceiver receiver;
        SimpleModel *profiles = SimpleModel::instance();
        profiles->addProfile("Work");
        profiles->addProfile("Games");
        model->loading = false;
        ConnectedMouse mouse(20);
        mouse.connect();
        // A first upload must succeed, so that the mouse holds the current profiles before the
        // dialog acts.
        QCOMPARE(mouse.device()->sendProfilesToMouse(), MouseFunctions::UploadOk);
        QVERIFY(ConfigFile::instance()->save());
        // Snapshots of the working file, the package in the mouse's RAM and the upload count, for
        // proving that a failed or refused load changed nothing.
        const QByteArray workingBefore = readFile(ConfigFile::workingFilePath());
        const QByteArray packageBefore = mouse.mouse()->ramPackage();
        const int uploadsBefore = mouse.mouse()->uploads();
        const QStringList namesBefore = {"Global", "Work", "Games"};

        open(nullptr, "pelkin");
        // dataUpdated must fire once for each load that succeeds and never otherwise.
        QSignalSpy updated(dialog.get(), &DlgIniSettings::dataUpdated);
        QString question;
        QString message;
        // Made inside the first callback, so a second answerer is ready while the question box is
        // still open, before any message box can follow it.
        std::optional<DialogAnswerer> messageAnswer;
        {
            DialogAnswerer answer([&](QWidget *box) {
                question = messageText(box);
                messageAnswer.emplace([&](QWidget *shown) {
                    message = messageText(shown);
                    WidgetDriver::click(shown, "btn_ok");
                });
                // The button is found by its text: Load Default Profiles to agree, Cancel to
                // refuse.
                QVERIFY(clickText(box, answered ? "Load Default Profiles" : "Cancel"));
            });
            QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_loadDefaults"));
            QVERIFY(answer.answered());
        }
        QCOMPARE(question, QString("Warning: Loading the default profiles will delete all current profiles from the\n"
                                   "R7 Control Panel and restore only the default Global and Desktop profiles.\n\n"
                                   "Other predefined profiles can also be reloaded in their default state using the\n"
                                   "Manage Profiles button, but all custom profiles will be lost."));
        // The dialog stays open whatever the answer.
        QVERIFY(dialog->isVisible());
        QCOMPARE(model->loading, false);

        QStringList names;
        for (const ProfileData *profile : profiles->profiles())
            names << profile->name;
        // On success no message box opens. The profiles are exactly those of the starter file,
        // Desktop among them, and the working file lists the same names. One more upload puts the
        // new package in RAM, and that package differs from the old one.
        if (replaced) {
            QVERIFY(!messageAnswer->answered());
            QCOMPARE(names, namesInFile(shippedStarter()));
            QVERIFY(names.contains("Desktop"));
            QCOMPARE(updated.count(), 1);
            QCOMPARE(namesInFile(ConfigFile::workingFilePath()), names);
            QCOMPARE(mouse.mouse()->uploads(), uploadsBefore + 1);
            const QByteArray firstPackage = model->package();
            QCOMPARE(mouse.mouse()->ramPackage(), firstPackage);
            QVERIFY(mouse.mouse()->ramPackage() != packageBefore);

            // Once more: the same profiles, nothing of the first load kept.
            {
                // A second load must give the same package as the first, so nothing of the first
                // load is kept or doubled.
                DialogAnswerer again([](QWidget *box) { QVERIFY(clickText(box, "Load Default Profiles")); });
                QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_loadDefaults"));
                QVERIFY(again.answered());
            }
            QCOMPARE(updated.count(), 2);
            QCOMPARE(mouse.mouse()->uploads(), uploadsBefore + 2);
            QCOMPARE(mouse.mouse()->ramPackage(), model->package());
            QCOMPARE(model->package(), firstPackage);
            // The success case ends here; the checks below cover refusal and bad files.
            return;
        }
        // A bad or missing file is reported only after the user agreed; a refusal shows no
        // message.
        if (answered) {
            QVERIFY(messageAnswer->answered());
            QCOMPARE(message, QString("Starter Mappings were not loaded. The file is missing\nor corrupted. Reinstall "
                                      "application to load\nStarter Mappings."));
        } else {
            QVERIFY(!messageAnswer->answered());
        }
        // On failure or refusal the profiles, the working file, the upload count and the mouse's
        // package all stay as they were.
        QCOMPARE(names, namesBefore);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(readFile(ConfigFile::workingFilePath()), workingBefore);
        QCOMPARE(mouse.mouse()->uploads(), uploadsBefore);
        QCOMPARE(mouse.mouse()->ramPackage(), packageBefore);
    }

    void backgroundIsCopiedIntoTheSettingsFolder()
    {
        const QString picture = picturesFolder() + "/beach.png";
        const QByteArray beach = pictureBytes(Qt::blue);
        QVERIFY(writeFile(picture, beach));
        open();
        QSignalSpy chosen(dialog.get(), &DlgIniSettings::setCustomBackground);
        const FileDialogSeen seen = chooseBackground(picture);
        // The file dialog opens in the pictures folder, titled Select image, with one filter of
        // four picture kinds.
        QCOMPARE(seen.caption, QString("Select image"));
        QCOMPARE(seen.folder, picturesFolder());
        QCOMPARE(seen.filters, QStringList{"Images (*.png *.bmp *.jpg *.jpeg)"});
        // The copy keeps the chosen file's name, placed in the settings folder. The signal carries
        // the copy's path, and the original stays where it was.
        const QString copy = SettingsFile::folder() + "/beach.png";
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), copy);
        QCOMPARE(readFile(copy), beach);
        QVERIFY(QFileInfo::exists(picture));

        // What the simple view does with it; then the copy itself is chosen.
        settings().setValue("CustomBackground", copy);
        chooseBackground(copy);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(1).at(0).toString(), copy);
        QCOMPARE(readFile(copy), beach);

        // The same picture again replaces the copy with its contents.
        const QByteArray edited = pictureBytes(Qt::darkYellow);
        // Same name, new contents: the copy is overwritten with the new bytes.
        QVERIFY(writeFile(picture, edited));
        chooseBackground(picture);
        QCOMPARE(chosen.count(), 3);
        QCOMPARE(readFile(copy), edited);

        // Cancelled: nothing.
        chooseBackground(QString());
        QCOMPARE(chosen.count(), 3);

        QSignalSpy removed(dialog.get(), &DlgIniSettings::removeCustomBackground);
        // Restore default only signals; the dialog stays open.
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_default"));
        QCOMPARE(removed.count(), 1);
        QVERIFY(dialog->isVisible());
    }

    void onlyAPreviousCopyInTheSettingsFolderIsDeleted_data()
    {
        // A plain name is placed in the settings folder; "pictures:" followed by a name is placed
        // in the pictures folder.
        QTest::addColumn<QString>("previous"); // relative to the settings folder, or "pictures:" name
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the previous copy") << "old.jpg" << true;
        QTest::newRow("a picture elsewhere") << "pictures:old.jpg" << false;
        QTest::newRow("the settings file") << "settings.ini" << false;
        QTest::newRow("the starter copy") << "Starter Mappings.kvlf" << false;
        QTest::newRow("a picture in a sub-folder") << "Profiles/Work/icon.png" << false;
    }

    void onlyAPreviousCopyInTheSettingsFolderIsDeleted()
    {
        QFETCH(QString, previous);
        QFETCH(bool, deleted);
        // mid(9) drops the nine characters of "pictures:", so "pictures:old.jpg" gives old.jpg in
        // the pictures folder.
        const QString path = previous.startsWith("pictures:") ? picturesFolder() + "/" + previous.mid(9)
                                                              : SettingsFile::folder() + "/" + previous;
        // An existing file is left as is; a missing one is created, so that the stored background
        // path points at a real file.
        if (!QFileInfo::exists(path))
            QVERIFY(writeFile(path, "previous"));
        settings().setValue("CustomBackground", path);
        const QString picture = picturesFolder() + "/new.png";
        QVERIFY(writeFile(picture, pictureBytes(Qt::green)));

        open();
        QSignalSpy chosen(dialog.get(), &DlgIniSettings::setCustomBackground);
        chooseBackground(picture);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(readFile(SettingsFile::folder() + "/new.png"), pictureBytes(Qt::green));
        // Choosing a new picture deletes the previous background only in the first row, a copy
        // directly in the settings folder. A picture elsewhere, the settings file, the starter
        // copy and a file in a sub-folder all survive.
        QCOMPARE(QFileInfo::exists(path), !deleted);
    }

    // What failed, said in the message: a file that is no picture by name
    // or by its contents, one that cannot be read, and the folder the copy
    // could not be made in. The background stays as it was. "%folder" and
    // "%pictures" stand for those folders.
    void backgroundFailureIsReported_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents"); // "pipe": a named pipe
        QTest::addColumn<bool>("targetIsFolder");
        // Dots in names are escaped, because the message is matched as a regular expression.
        QTest::addColumn<QString>("message"); // a pattern after the first line

        const QByteArray text = "[General]\nShowGlobal=true\n";
        QTest::newRow("not named as a picture")
            << "settings.ini" << text << false << "settings\\.ini is not a picture\\.";
        QTest::newRow("text named as a picture") << "notes.png" << text << false << "notes\\.png is not a picture\\.";
        QTest::newRow("empty") << "empty.jpg" << QByteArray() << false << "empty\\.jpg is not a picture\\.";
        QTest::newRow("broken, named as the current copy")
            << "old.png" << pictureBytes(Qt::red).left(20) << false << "old\\.png is not a picture\\.";
        QTest::newRow("cannot be read") << "pipe.png" << QByteArray("pipe") << false
                                        << "Unable to read %pictures/pipe\\.png:\n.+";
        // A folder sits where the copy would go, so the copy cannot be written.
        QTest::newRow("target cannot be written")
            << "blocked.png" << pictureBytes(Qt::red) << true << "Unable to copy background image to %folder:\n.+";
        // Larger than any screen shows, seen by the header before decoding.
        QTest::newRow("wider than any screen") << "wide.png" << TestPictures::plainPng(QSize(16385, 8)) << false
                                               << "wide\\.png is too large a picture \\(16385 x 8\\)\\.";
        // 10000 x 10001 is 100,010,000 pixels, a case with many pixels rather than one very long
        // side.
        QTest::newRow("more pixels than any screen")
            << "tall.png" << TestPictures::plainPng(QSize(10000, 10001)) << false
            << "tall\\.png is too large a picture \\(10000 x 10001\\)\\.";
        // A plain 20000x20000 PNG is 400,000,000 pixels. It must be refused from its header, as
        // the row comment above says.
        QTest::newRow("a small file of 20000x20000 pixels")
            << "bomb.png" << TestPictures::plainPng(QSize(20000, 20000)) << false
            << "bomb\\.png is too large a picture \\(20000 x 20000\\)\\.";
    }

    void backgroundFailureIsReported()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(bool, targetIsFolder);
        QFETCH(QString, message);
        // A current background, stored in the file and present on disk; every failure must leave
        // both as they were.
        const QString old = SettingsFile::folder() + "/old.png";
        const QByteArray oldPicture = pictureBytes(Qt::cyan);
        settings().setValue("CustomBackground", old);
        QVERIFY(writeFile(old, oldPicture));
        const QByteArray settingsBefore = readFile(SettingsFile::path());
        const QString picture = picturesFolder() + "/" + fileName;
        // The pictures folder is not wiped between tests, so a file left by an earlier row is
        // removed first; mkfifo would fail on an existing path.
        QFile::remove(picture);
        if (contents == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
        else
            QVERIFY(writeFile(picture, contents));
        const QString target = SettingsFile::folder() + "/" + fileName;
        if (targetIsFolder)
            QVERIFY(QDir().mkpath(target));
        // The target's bytes before the attempt, to prove that no partial copy was written.
        const QByteArray targetBefore = readFile(target);

        open();
        QSignalSpy chosen(dialog.get(), &DlgIniSettings::setCustomBackground);
        QString shown;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^DlgIniSettings: Error copying background - .+"));
        // The message opens once the file dialog closed: answered by a second
        // answerer, made while the file dialog is still open.
        std::optional<DialogAnswerer> messageAnswer;
        // The file dialog's filter would not list files with other names, so the path is selected
        // directly and accept is invoked as the user's confirmation.
        DialogAnswerer files([&](QWidget *open) {
            auto *dialogFiles = qobject_cast<QFileDialog *>(open);
            QVERIFY(dialogFiles);
            messageAnswer.emplace([&](QWidget *box) {
                shown = messageText(box);
                WidgetDriver::click(box, "btn_ok");
            });
            // The filter shows pictures only: a user reaches another file
            // by typing a pattern; here it is selected as typed.
            dialogFiles->selectFile(picture);
            QVERIFY(QMetaObject::invokeMethod(dialogFiles, "accept"));
        });
        QVERIFY(WidgetDriver::click(dialog.get(), "pushButton_setCustom"));
        QVERIFY(files.answered());
        // messageAnswer is set only if the file dialog's callback ran, so it is tested before use.
        QVERIFY(messageAnswer && messageAnswer->answered());
        // The fixed first line, then the row's pattern. The folder placeholders are replaced by
        // escaped paths, so that characters in those paths are matched literally.
        const QString pattern = "Failed to set background\\.\n"
                                + QString(message)
                                      .replace("%folder", QRegularExpression::escape(SettingsFile::folder()))
                                      .replace("%pictures", QRegularExpression::escape(picturesFolder()));
        // Anchored, so the whole shown text must match, not only a part of it.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(shown).hasMatch(),
                 qPrintable(shown));
        // Nothing must change after a failure: no signal, the same settings file, old copy and
        // target, and the dialog still open.
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(readFile(SettingsFile::path()), settingsBefore);
        QCOMPARE(readFile(old), oldPicture);
        QCOMPARE(readFile(target), targetBefore);
        QCOMPARE(QFileInfo(target).isDir(), targetIsFolder);
        QVERIFY(dialog->isVisible());
    }

    // A picture larger than the simple view is drawn at (a window that
    // fills the screen, in the screen's pixels) is kept at that size, its
    // proportions kept, in the format its name says; one no larger is kept byte
    // for byte. A copy an earlier version stored larger, chosen again, is
    // made smaller in its place.
    void backgroundIsKeptNoLargerThanTheScreen_data()
    {
        QTest::addColumn<QString>("fileName");
        // An empty size means exactly the screen's size in pixels, the largest size that is kept
        // byte for byte.
        QTest::addColumn<QSize>("size"); // empty: the screen's
        QTest::addColumn<bool>("inTheSettingsFolder");
        QTest::newRow("a photo") << "photo.jpg" << QSize(8000, 6000) << false;
        QTest::newRow("a panorama") << "panorama.png" << QSize(12000, 1000) << false;
        QTest::newRow("a portrait") << "portrait.bmp" << QSize(1000, 3000) << false;
        // The stored background is a large copy already in the settings folder; choosing it again
        // rewrites it there at the smaller size.
        QTest::newRow("the larger copy of an earlier version") << "old.jpg" << QSize(8000, 6000) << true;
        QTest::newRow("as large as the screen") << "screen.png" << QSize() << false;
    }

    void backgroundIsKeptNoLargerThanTheScreen()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, size);
        QFETCH(bool, inTheSettingsFolder);
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Logical size times the pixel ratio. For example 1280x720 at 1.5 gives 1920x1080.
        const QSize screenPixels = screen->geometry().size() * screen->devicePixelRatio();
        if (size.isEmpty())
            size = screenPixels;
        // The format comes from the suffix in upper case: JPG, PNG or BMP.
        const QString format = QFileInfo(fileName).suffix().toUpper();
        const QColor colour(40, 120, 200);
        const QByteArray bytes = TestPictures::filled(size, colour, qPrintable(format));
        const QString picture = (inTheSettingsFolder ? SettingsFile::folder() : picturesFolder()) + "/" + fileName;
        QVERIFY(writeFile(picture, bytes));
        const QString copy = SettingsFile::folder() + "/" + fileName;
        if (inTheSettingsFolder)
            settings().setValue("CustomBackground", copy);

        open();
        QSignalSpy chosen(dialog.get(), &DlgIniSettings::setCustomBackground);
        chooseBackground(picture);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), copy);
        QImageReader kept(copy);
        // Larger when either side exceeds the screen's.
        const bool larger = size.width() > screenPixels.width() || size.height() > screenPixels.height();
        // Scaled to fit, keeping proportions. 8000x6000 into 1920x1080 gives 1440x1080; 12000x1000
        // gives 1920x160.
        QCOMPARE(kept.size(), larger ? size.scaled(screenPixels, Qt::KeepAspectRatio) : size);
        // QImageReader names the JPG format jpeg; the other formats match their suffix in lower
        // case.
        QCOMPARE(kept.format(), format == "JPG" ? QByteArray("jpeg") : format.toLower().toLatin1());
        // A picture no larger than the screen is copied byte for byte, without being encoded
        // again.
        if (!larger)
            QCOMPARE(readFile(copy), bytes);
        const QImage image = kept.read();
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        // The centre pixel must keep the colour within a summed channel difference below 12, which
        // leaves room for JPEG loss.
        QVERIFY2(qAbs(seen.red() - colour.red()) + qAbs(seen.green() - colour.green())
                         + qAbs(seen.blue() - colour.blue())
                     < 12,
                 qPrintable(seen.name()));
        QVERIFY(QFileInfo::exists(picture));
    }

    void pictureOfTheDialog_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("v") << "v";
        QTest::newRow("pelkin") << "pelkin";
    }

    void pictureOfTheDialog()
    {
        QFETCH(QString, mode);
        // The style sheet is cleared again right after the grab, before any check that could fail,
        // so later tests do not run with it.
        qApp->setStyleSheet(AppStyleSheet::joined());
        {
            QSettings file = settings();
            file.setValue("ShowIntroOnLaunch", true);
            file.setValue("AutoUpdate", true);
            // A stored hidden channel, so the picture shows the longer channel list.
            file.setValue("ReleaseChannel", "Alpha");
            file.setValue("IgnoredApps", QStringList({"game.exe", "tool.exe"}));
        }
        open(nullptr, mode);
        // The dialog is brought to its size hint before the grab. It must still be at least 700
        // wide, the frame's minimum width.
        dialog->adjustSize();
        const QString picture = WidgetDriver::grabToPng(dialog.get(), "settings-" + mode);
        qApp->setStyleSheet(QString());
        QVERIFY(!picture.isEmpty());
        QVERIFY(dialog->width() >= 700);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestDlgIniSettings)
#include "tst_dlginisettings.moc"

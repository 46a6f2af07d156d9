/*
 * Builds the settings dialog from a table of row texts. Each check box and combo box takes its
 * settings key as its object name and its first value from the settings file, and is added to a
 * list. Apply walks those lists, writes every key back under its object name along with the
 * ignored-apps text split into names, and then accepts. The release-channel combo is also kept on
 * its own, so that Apply can pass a changed channel to the update object and the event filter can
 * add hidden channels. The background and debug buttons act at once, outside Apply, through the
 * settings-copy and default-profile helpers.
 */
#include "DlgIniSettings.h"

#include "DefaultProfiles.h"
#include "DlgMessageBox.h"
#include "DlgQuestionMulti.h"
#include "FittingScrollArea.h"
#include "ModalDialog.h"
#include "SWUpdate.h"
#include "SettingsCopies.h"
#include "SettingsFile.h"
#include "SharedConstants.h"
#include "StyleProperties.h"
#include "WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// One row's settings key with its untranslated label and tooltip. The texts are only marked for
// translation here; tr() translates them in the DlgIniSettings context where they are shown.
struct RowText
{
    const char *key;
    const char *label;
    const char *tooltip;
};

// The label and tooltip of every row, by settings key (translated where
// shown). "Background" is the background row's.
const RowText rowTexts[] = {
    {"Language", QT_TRANSLATE_NOOP("DlgIniSettings", "Language"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Select UI Language. Auto, will match current system language.")},
    {"EnableHighDpiScaling", QT_TRANSLATE_NOOP("DlgIniSettings", "Match desktop display scaling"),
     QT_TRANSLATE_NOOP(
         "DlgIniSettings",
         "Allow app to scale based on the desktop's display settings. Disable if window is scaled too large.")},
    {"ShowIntroOnLaunch", QT_TRANSLATE_NOOP("DlgIniSettings", "Show Intro on launch"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Display intro prompt when the R7 Control Panel is launched.")},
    {"AutoUpdate", QT_TRANSLATE_NOOP("DlgIniSettings", "Automatically check for updates"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Check for updates on launch, and once every 24 hours.")},
    {"ReleaseChannel", QT_TRANSLATE_NOOP("DlgIniSettings", "Release Channel"),
     QT_TRANSLATE_NOOP("DlgIniSettings",
                       "Stable channel recieves updates after they have passed through Beta testing.\nBeta channel "
                       "receives updates early, while they are still in testing.")},
    {"SetViewedAsActive", QT_TRANSLATE_NOOP("DlgIniSettings", "Viewing a profile sets it as active"),
     QT_TRANSLATE_NOOP("DlgIniSettings",
                       "Viewing a profile in simple mode also sets it as the active profile on the mouse.")},
    {"SetActiveAsViewed", QT_TRANSLATE_NOOP("DlgIniSettings", "Always display active profile"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "When a new active profile is set by the mouse or by auto profile "
                                         "switching, display that profile in simple mode.")},
    {"ShowGlobal", QT_TRANSLATE_NOOP("DlgIniSettings", "Show Global Profile"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Display the Global Defaults profile in Simple Mode.")},
    {"Background", QT_TRANSLATE_NOOP("DlgIniSettings", "Background"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Apply a custom background image to Simple Mode.")},
    {"ExpertAddRelease", QT_TRANSLATE_NOOP("DlgIniSettings", "Automatically add Release outputs"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "When a Press output is added in Expert Mode automatically create a "
                                         "corresponding Release output if it does not already exist.")},
    {"ExpertViewSideBySide", QT_TRANSLATE_NOOP("DlgIniSettings", "Show output list in second column"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Show mappings and their output list side by side in Expert Mode.")},
    {"ExpertViewShowPressRelease", QT_TRANSLATE_NOOP("DlgIniSettings", "Show Press & Release output lists"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Display both the Press and Release output lists at the same time.")},
    {"VerboseLogging", QT_TRANSLATE_NOOP("DlgIniSettings", "Verbose logging"),
     QT_TRANSLATE_NOOP("DlgIniSettings",
                       "Logs additional info to the log.txt file. Only enable when troubleshooting.")},
    {"RecheckAppSwitchTimeout", QT_TRANSLATE_NOOP("DlgIniSettings", "Recheck timer (seconds)"),
     QT_TRANSLATE_NOOP("DlgIniSettings",
                       "Every app switch will be rechecked 4 times per second for the chosen duration.\nSet to 0 to "
                       "disable the recheck, or increase the duration if profile switching is getting out of sync.")},
    {"AdminAppDetection", QT_TRANSLATE_NOOP("DlgIniSettings", "Detect apps of other users"),
     QT_TRANSLATE_NOOP("DlgIniSettings",
                       "Enables auto profile switching for apps run by other users (such as root), whose program "
                       "file cannot be read.\nThey are named by their short name (at most 15 characters), which "
                       "may differ from the program's file name.")},
    {"R7API", QT_TRANSLATE_NOOP("DlgIniSettings", "Allow profile switching via API"),
     QT_TRANSLATE_NOOP("DlgIniSettings", "Allows third-party apps/scripts to set the active profile.")},
    {"IgnoredApps", QT_TRANSLATE_NOOP("DlgIniSettings", "IgnoredApps (one per line):"),
     QT_TRANSLATE_NOOP("DlgIniSettings",
                       "Any app in the list below will be ignored by the auto profile switching system. Add apps "
                       "here if they are causing your profile to switch when you don't want it to.")},
};

// A linear search by string comparison over the table. A key missing from the table yields a row
// with empty texts, so its label and tooltip come out blank.
const RowText &textOf(const char *key)
{
    for (const RowText &row : rowTexts) {
        if (qstrcmp(row.key, key) == 0)
            return row;
    }
    // The row is a function-local static, so the returned reference outlives the call.
    static const RowText none = {"", "", ""};
    return none;
}

// A fresh QSettings on the settings file for each call. Each row reads its own value through one,
// and apply() writes through a single one, which saves when it is destroyed.
QSettings settingsFile()
{
    return QSettings(SettingsFile::path(), QSettings::IniFormat);
}

} // namespace

// The rows must be built in this order: the channel combo is found as the last combo box straight
// after its own row is added.
DlgIniSettings::DlgIniSettings(QWidget *parent, const QString &mode, SWUpdate *update)
    : QDialog(parent, Qt::FramelessWindowHint)
    , mode(mode)
    , swUpdate(update)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setupUi(this);
    // The model key as a dynamic property lets the style sheets pick each model's look; every
    // widget built below is given it too.
    frame->setProperty(StyleProperties::modelKey, mode);
    frame->setMinimumWidth(370);

    label->setProperty(StyleProperties::modelKey, mode);
    label->setProperty("label_type", "manage_profile_title");
    // The trailing line feed leaves an empty line under the title.
    label->setText(tr("R7 Control Panel Settings\n"));
    QLabel *notice = newLabel(tr("Most of these settings require an app restart to take effect."), "manage_profile");
    notice->setWordWrap(true);
    verticalLayout_2->addWidget(notice);
    verticalLayout_2->addSpacing(25);

    btn_yes->setText(tr("Apply"));
    btn_no->setText(tr("Cancel"));
    StyleProperties::set({btn_yes, btn_no}, StyleProperties::modelKey, mode);
    // Only Apply writes to the file; Cancel rejects without touching it.
    connect(btn_yes, &QPushButton::clicked, this, &DlgIniSettings::apply);
    connect(btn_no, &QPushButton::clicked, this, &QDialog::reject);

    // The rows scroll where the screen is too small for all of them; Apply
    // and Cancel stay in view below.
    auto *rows = new QWidget;
    // Two columns with a 50-pixel gap between them. The columns have zero spacing, so rows are
    // spaced only by their own 5-pixel top and bottom margins.
    auto *columns = new QHBoxLayout(rows);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(0);
    right->setSpacing(0);
    columns->addLayout(left);
    columns->addSpacing(50);
    columns->addLayout(right);
    // Added after the notice, so the scrolling rows sit between the notice and the form's buttons.
    auto *rowsArea = new FittingScrollArea(rows, frame);
    rowsArea->setProperty("scroll_type", "linked_apps");
    verticalLayout_2->addWidget(rowsArea);

    addSectionTitle(left, tr("General:"));
    addComboRow(left, "Language", languages, "Auto");
    addCheckBoxRow(left, "EnableHighDpiScaling");
    addCheckBoxRow(left, "ShowIntroOnLaunch");
    addCheckBoxRow(left, "AutoUpdate");
    // Stable and Beta are always offered; Alpha, or Alpha and V3Alpha, are added only when the
    // file already holds them. With a stored V3Alpha the list is Stable, Beta, Alpha, V3Alpha.
    // Without this, findText would miss the stored name, the combo would show Stable, and Apply
    // would write Stable back.
    QStringList channels = {"Stable", "Beta"};
    const QString storedChannel = settingsFile().value("ReleaseChannel", "Stable").toString();
    if (storedChannel == QLatin1String("Alpha"))
        channels << "Alpha";
    else if (storedChannel == QLatin1String("V3Alpha"))
        channels << "Alpha"
                 << "V3Alpha";
    addComboRow(left, "ReleaseChannel", channels, "Stable");
    // addComboRow appends to comboBoxes, so the last entry is the combo just built.
    channelCombo = comboBoxes.last();
    channelCombo->installEventFilter(this);
    // The channel shown at opening; apply() switches channel only when the current text differs
    // from it.
    openedChannel = channelCombo->currentText();
    left->addSpacing(25);

    addSectionTitle(left, tr("Simple Mode:"));
    addCheckBoxRow(left, "SetViewedAsActive");
    addCheckBoxRow(left, "SetActiveAsViewed");
    addCheckBoxRow(left, "ShowGlobal");
    addBackgroundRow(left);
    left->addSpacing(25);

    addSectionTitle(left, tr("Expert Mode:"));
    addCheckBoxRow(left, "ExpertAddRelease");
    addCheckBoxRow(left, "ExpertViewSideBySide");
    addCheckBoxRow(left, "ExpertViewShowPressRelease");
    left->addSpacing(25);

    addSectionTitle(left, tr("Debug:"));
    addCheckBoxRow(left, "VerboseLogging");
    addDebugButtons(left);
    left->addStretch();

    addSectionTitle(right, QStringLiteral("App Detection Settings:"));
    // Stored as text. A stored "7" is not among the items, so the combo shows "0" (index 0), and
    // Apply writes "0".
    addComboRow(right, "RecheckAppSwitchTimeout", {"0", "1", "2", "3", "4", "5"}, "1");
    addCheckBoxRow(right, "AdminAppDetection");
    addCheckBoxRow(right, "R7API");
    addIgnoredApps(right);

    frame->setMinimumWidth(700);
    // The whole of the rows where the screen has room: left to the toolkit,
    // a dialog with wrapped text and a scroll area comes out a few rows tall.
    ensurePolished();
    // ensurePolished applies the style sheets first, so the size hint counts the styled fonts,
    // margins and fixed sizes.
    WindowFit::keepOnScreen(this, sizeHint());
}

DlgIniSettings::~DlgIniSettings() = default;

// label_type and the model key select the label's rule in the style sheets; the frame parents it
// until a layout takes it.
QLabel *DlgIniSettings::newLabel(const QString &text, const char *labelType)
{
    auto *newOne = new QLabel(text, frame);
    newOne->setProperty("label_type", labelType);
    newOne->setProperty(StyleProperties::modelKey, mode);
    return newOne;
}

QPushButton *DlgIniSettings::newButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text, frame);
    button->setObjectName(objectName);
    button->setProperty("button_type", "dialog");
    button->setProperty(StyleProperties::modelKey, mode);
    // Capped at 20 pixels, the same height as the check boxes' fixed size.
    button->setMaximumHeight(20);
    return button;
}

void DlgIniSettings::addSectionTitle(QVBoxLayout *column, const QString &title)
{
    column->addWidget(newLabel(title, "manage_profile_title"));
}

// Each row starts as its translated label followed by a stretch, so whatever the caller adds next
// sits at the right edge. The returned layout is already in the column.
QHBoxLayout *DlgIniSettings::addRow(QVBoxLayout *column, const char *key)
{
    const RowText &text = textOf(key);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 5);
    QLabel *rowLabel = newLabel(tr(text.label), "manage_profile");
    rowLabel->setToolTip(tr(text.tooltip));
    row->addWidget(rowLabel);
    row->addStretch();
    column->addLayout(row);
    return row;
}

// The object name is the settings key, and apply() writes the box's state back under that name. A
// key absent from the file reads as false, so the box starts unticked.
void DlgIniSettings::addCheckBoxRow(QVBoxLayout *column, const char *key)
{
    QHBoxLayout *row = addRow(column, key);
    auto *box = new QCheckBox(frame);
    box->setObjectName(key);
    box->setFixedSize(20, 20);
    box->setProperty("check_type", "dialog");
    box->setProperty(StyleProperties::modelKey, mode);
    box->setToolTip(tr(textOf(key).tooltip));
    box->setChecked(settingsFile().value(key, false).toBool());
    row->addWidget(box);
    checkBoxes.append(box);
}

// fallback is used only when the key is absent from the file. A stored value that is not among the
// items gives -1 from findText, and qMax turns that into the first item.
void DlgIniSettings::addComboRow(QVBoxLayout *column, const char *key, const QStringList &items,
                                 const QString &fallback)
{
    QHBoxLayout *row = addRow(column, key);
    auto *combo = new QComboBox(frame);
    combo->setObjectName(key);
    combo->setProperty("combo_type", "input");
    combo->setProperty(StyleProperties::modelKey, mode);
    combo->setMinimumHeight(20);
    combo->setToolTip(tr(textOf(key).tooltip));
    combo->addItems(items);
    // With the items Stable and Beta and a stored "Gamma", the combo shows Stable.
    combo->setCurrentIndex(qMax(0, combo->findText(settingsFile().value(key, fallback).toString())));
    row->addWidget(combo);
    // apply() writes every combo in this list, each under its object name and as its current text.
    comboBoxes.append(combo);
}

// Both buttons act at once rather than on Apply. Set Custom copies a chosen picture; Default only
// re-emits a signal.
void DlgIniSettings::addBackgroundRow(QVBoxLayout *column)
{
    QHBoxLayout *row = addRow(column, "Background");
    QPushButton *custom = newButton(tr("Set Custom"), "pushButton_setCustom");
    custom->setToolTip(tr("Select a custom image to use as a background in Simple Mode."));
    QPushButton *standard = newButton(tr("Default"), "pushButton_default");
    standard->setToolTip(tr("Restore the default background image"));
    row->addWidget(custom);
    row->addStretch();
    row->addWidget(standard);
    connect(custom, &QPushButton::clicked, this, &DlgIniSettings::chooseCustomBackground);
    // Connected signal to signal: a click re-emits removeCustomBackground for the listeners, and
    // the dialog itself writes no setting.
    connect(standard, &QPushButton::clicked, this, &DlgIniSettings::removeCustomBackground);
}

void DlgIniSettings::addDebugButtons(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    QPushButton *copyLog = newButton(tr("Copy Log to Desktop"), "pushButton_copyLog");
    QPushButton *loadDefaults = newButton(tr("Load Default Profiles"), "pushButton_loadDefaults");
    // Both buttons expand to share the row's width equally; only the horizontal policy changes.
    for (QPushButton *button : {copyLog, loadDefaults})
        button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    row->addWidget(copyLog);
    row->addSpacing(10);
    row->addWidget(loadDefaults);
    column->addLayout(row);
    connect(copyLog, &QPushButton::clicked, this, &DlgIniSettings::copyLogToDesktop);
    connect(loadDefaults, &QPushButton::clicked, this, &DlgIniSettings::loadDefaultProfiles);
}

// This entry does not go through addRow: its label stands alone above a text area that grows to
// fill the rest of the right column.
void DlgIniSettings::addIgnoredApps(QVBoxLayout *column)
{
    const RowText &text = textOf("IgnoredApps");
    QLabel *title = newLabel(tr(text.label), "manage_profile");
    title->setToolTip(tr(text.tooltip));
    column->addWidget(title);
    ignoredAppsEdit = new QPlainTextEdit(frame);
    ignoredAppsEdit->setObjectName("IgnoredApps");
    ignoredAppsEdit->setProperty("edit_type", "dialog");
    ignoredAppsEdit->setProperty(StyleProperties::modelKey, mode);
    ignoredAppsEdit->setToolTip(tr(text.tooltip));
    ignoredAppsEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ignoredAppsEdit->setPlaceholderText(
        tr("Add names of apps to ignore, e.g. \"firefox-esr\" (without quotes).\nOne app per line."));
    // The stored list shows as one name per line; an absent key gives an empty list and an empty
    // editor.
    ignoredAppsEdit->setPlainText(settingsFile().value("IgnoredApps").toStringList().join('\n'));
    // One name a line: Tab moves on to Cancel and Apply, as in every other row.
    ignoredAppsEdit->setTabChangesFocus(true);
    column->addWidget(ignoredAppsEdit);
}

// Every value is written through one QSettings object, which reaches the file at the latest when
// it is destroyed at the end of this call, after accept().
void DlgIniSettings::apply()
{
    QSettings settings = settingsFile();
    // Check boxes are stored as booleans under their object names.
    for (const QCheckBox *box : qAsConst(checkBoxes))
        settings.setValue(box->objectName(), box->isChecked());
    for (const QComboBox *combo : qAsConst(comboBoxes)) {
        // Combos are stored as their current text, so the language, channel and recheck timeout
        // are all strings in the file.
        settings.setValue(combo->objectName(), combo->currentText());
        // Switching checks for updates at once: only a channel the user
        // changed is switched to, not every Apply.
        if (combo == channelCombo && swUpdate && combo->currentText() != openedChannel)
            swUpdate->switchChannel(combo->currentText());
    }
    // A tab (pasted in) separates names as a line feed does: no program's
    // name holds one, so a name with it would never match.
    settings.setValue("IgnoredApps",
                      ignoredAppsEdit->toPlainText().split(QRegularExpression("[\n\t]"), Qt::KeepEmptyParts));
    accept();
}

// A middle press adds Alpha and a Back press adds V3Alpha to the channel list; other buttons add
// nothing. findText keeps each from being added twice when the button is pressed again.
bool DlgIniSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == channelCombo && event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        const QString hidden = button == Qt::MiddleButton ? "Alpha" : button == Qt::BackButton ? "V3Alpha" : "";
        if (!hidden.isEmpty() && channelCombo->findText(hidden) < 0)
            channelCombo->addItem(hidden);
    }
    // Never consumed: the list opens as for any press.
    return QDialog::eventFilter(watched, event);
}

// Wraps the message box with the dialog's model key, and exec() blocks until it is closed.
void DlgIniSettings::showMessage(QWidget *parent, const QString &text)
{
    ModalDialog<DlgMessageBox>(parent, text, mode).exec();
}

// SettingsCopies does the copy. On failure its reason goes to the log, and the user sees a hint
// about an existing log.txt.
void DlgIniSettings::copyLogToDesktop()
{
    QString reason;
    if (SettingsCopies::copyLogToDesktop(&reason)) {
        showMessage(this, tr("Log.txt copied to desktop."));
        return;
    }
    qWarning().noquote() << "DlgIniSettings: Error copying file to desktop -" << reason;
    showMessage(this, tr("Copy failed.\nIf a log.txt file already exists on your desktop please move, delete, or "
                         "rename it."));
}

// Nothing happens unless the question is accepted and gone() is false. After the profiles are
// replaced, dataUpdated tells the views before saveAndUpload runs.
void DlgIniSettings::loadDefaultProfiles()
{
    ModalDialog<DlgQuestionMulti> question(
        this,
        tr("Warning: Loading the default profiles will delete all current profiles from the\nR7 Control Panel and "
           "restore only the default Global and Desktop profiles.\n\nOther predefined profiles can also be reloaded "
           "in their default state using the\nManage Profiles button, but all custom profiles will be lost."),
        QStringList{tr("Load Default Profiles")}, tr("Cancel"), mode);
    if (question.exec() != QDialog::Accepted || question.gone())
        return;
    // A starter file that cannot be loaded changes nothing: the profiles
    // stay, and neither the working file nor the mouse is touched.
    if (!DefaultProfiles::replaceWithStarter()) {
        // This message is shown over the dialog's parent, not over the dialog itself.
        showMessage(parentWidget(), tr("Starter Mappings were not loaded. The file is missing\nor corrupted. "
                                       "Reinstall application to load\nStarter Mappings."));
        return;
    }
    emit dataUpdated();
    DefaultProfiles::saveAndUpload();
}

// The stored path of the current custom background is read first and passed to copyBackground
// along with the chosen file.
void DlgIniSettings::chooseCustomBackground()
{
    const QString previous = settingsFile().value("CustomBackground", "").toString();
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Select image"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        tr("Images (*.png *.bmp *.jpg *.jpeg)"), nullptr, QFileDialog::DontUseNativeDialog);
    // An empty result, such as a cancelled file dialog, changes nothing.
    if (chosen.isEmpty())
        return;
    QString target;
    QString reason;
    const SettingsCopies::BackgroundCopy result = SettingsCopies::copyBackground(chosen, previous, &target, &reason);
    // Only a successful copy reaches the listeners, and they get the target path of the copy, not
    // the chosen file.
    if (result == SettingsCopies::BackgroundCopy::Copied) {
        emit setCustomBackground(target);
        return;
    }
    qWarning().noquote() << "DlgIniSettings: Error copying background -" << reason;
    // Each failure kind gets its own second line. For TooLarge the helper's reason is shown as it
    // stands with a full stop added; any other result is reported as a failed copy into the
    // settings folder.
    QString why;
    if (result == SettingsCopies::BackgroundCopy::NotAPicture)
        why = tr("%1 is not a picture.").arg(QFileInfo(chosen).fileName());
    else if (result == SettingsCopies::BackgroundCopy::TooLarge)
        why = reason + QLatin1Char('.');
    else if (result == SettingsCopies::BackgroundCopy::NotRead)
        why = tr("Unable to read %1:\n%2").arg(chosen, reason);
    else
        why = tr("Unable to copy background image to %1:\n%2").arg(SettingsFile::folder(), reason);
    showMessage(this, tr("Failed to set background.") + "\n" + why);
}

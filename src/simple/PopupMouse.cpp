/*
 * Runs the simple view's mouse pop-up, whose four items lead to the store-to-flash, reset and
 * calibration actions. The device object comes from MouseFunctions::instance() and is held through
 * a QPointer, so each action tests it for null before use. Saving uploads the profiles, writes the
 * configuration file and then asks the idle mouse to store them, turning any failure into one
 * message. The reset asks for confirmation in a dialog owned by the parent window, and the
 * calibrations open in that window too, since the pop-up itself has closed by then.
 */
#include "PopupMouse.h"
#include "ui_PopupMouse.h"

#include "CalibrationProgress.h"
#include "ConfigFile.h"
#include "DlgMessageBox.h"
#include "DlgYesNo.h"
#include "ForceCalibration.h"
#include "ItemMousePercentage.h"
#include "MenuRowKeys.h"
#include "ModalDialog.h"
#include "MouseFunctions.h"
#include "PopupTexts.h"
#include "SettingsFile.h"
#include "StyleProperties.h"

#include <QSettings>
#include <QShowEvent>

PopupMouse::PopupMouse(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::PopupMouse>())
    , m_mouse(MouseFunctions::instance())
{
    // Qt::Popup makes the widget close by itself on a click outside it, and the translucent
    // background lets the style sheet draw its rounded frame.
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Hidden until setModelKey learns whether the connected mouse has a tilt sensor.
    ui->calibrateAngles->hide();
    connect(ui->save_to_flash, &ItemLabelClickable::clicked, this, &PopupMouse::saveToFlash);
    connect(ui->clear_settings, &ItemLabelClickable::clicked, this, &PopupMouse::resetMouse);
    connect(ui->calibrateForce, &ItemLabelClickable::clicked, this, &PopupMouse::openForceCalibration);
    connect(ui->calibrateAngles, &ItemLabelClickable::clicked, this, &PopupMouse::openTiltCalibration);
    // Each row's action emits the item's own clicked signal, so Up, Down and Return reach the same
    // slots as a click.
    auto *keys = new MenuRowKeys(this);
    for (ItemLabelClickable *item : {ui->save_to_flash, ui->clear_settings, ui->calibrateForce, ui->calibrateAngles})
        keys->addRow(item, [item] { emit item->clicked(); });
}

PopupMouse::~PopupMouse() = default;

QString PopupMouse::savedText()
{
    return tr("Settings successfully saved to flash memory.\nThese will be used if the mouse is turned on and\nthe "
              "driver is not present / connected.");
}

void PopupMouse::setMemoryUsage(double percent)
{
    ui->percentage->setPercentage(percent);
}

void PopupMouse::setModelKey(const QString &key)
{
    m_modelKey = key;
    // Each widget gets the key as a dynamic property and is restyled, so that style rules keyed on
    // the model take effect at once.
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->frame, ui->label, ui->save_to_flash, ui->clear_settings,
                                                            ui->calibrateForce, ui->calibrateAngles}) {
        widget->setProperty(StyleProperties::modelKey, key);
        StyleProperties::restyle(widget);
    }
    // A missing device object leaves the tilt calibration hidden.
    ui->calibrateAngles->setVisible(m_mouse && m_mouse->isVModel());
    fitToContents();
}

void PopupMouse::fitToContents()
{
    // Adjusting now only matters while visible, because showEvent sizes the pop-up anyway before
    // it appears.
    if (isVisible())
        adjustSize();
}

void PopupMouse::showEvent(QShowEvent *event)
{
    // Sized before the base class shows it, so it never appears at a stale size.
    adjustSize();
    QWidget::showEvent(event);
}

bool PopupMouse::mouseConnected() const
{
    // A null device object counts as no mouse.
    return m_mouse && m_mouse->waitState() != MouseFunctions::WaitDisconnected;
}

void PopupMouse::message(const QString &text)
{
    ModalDialog<DlgMessageBox>(this, text, m_modelKey).exec();
}

QWidget *PopupMouse::ownerWindow() const
{
    // The top-level window of the parent, or null when the pop-up has no parent; the dialogs
    // belong to it because the pop-up has closed.
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void PopupMouse::saveToFlash()
{
    close();
    if (!mouseConnected()) {
        message(PopupTexts::noMouse());
        return;
    }
    // An empty string means every step worked; any text is the reason, appended under the failure
    // line, as in "could not be saved…\nno reply".
    const QString failure = storeInFlash();
    message(failure.isEmpty() ? savedText() : tr("The settings could not be saved to flash memory.\n%1").arg(failure));
}

QString PopupMouse::storeInFlash()
{
    QString reason;
    // The lambda writes into a local by reference, so its connection is removed before the
    // function returns; only a reason reported while sendProfilesToMouse runs is kept.
    const QMetaObject::Connection heard =
        connect(m_mouse, &MouseFunctions::uploadFinished, this,
                [&reason](MouseFunctions::UploadResult, const QString &why) { reason = why; });
    const MouseFunctions::UploadResult uploaded = m_mouse->sendProfilesToMouse();
    disconnect(heard);
    // The file is written whether or not the upload worked.
    ConfigFile::instance()->save(); // tells the user itself when the file could not be written
    if (uploaded != MouseFunctions::UploadOk)
        return reason.isEmpty() ? tr("The profiles could not be sent to the mouse.") : reason;

    // The store goes out at once only while the mouse is idle; otherwise it
    // would wait for a later moment and this message would be premature.
    const bool idle = m_mouse && m_mouse->isCompatibleMousePresent() && m_mouse->waitState() == MouseFunctions::WaitIdle
                      && !m_mouse->isAwaitingReply();
    // When the mouse is not idle nothing is stored, and the failure message follows.
    if (idle)
        m_mouse->saveToFlash();
    if (!idle || !m_mouse || !m_mouse->savedToFlash() || !m_mouse->isCompatibleMousePresent())
        return tr("The mouse did not store the profiles in its flash memory.");
    return QString();
}

void PopupMouse::resetMouse()
{
    close();
    if (!mouseConnected()) {
        message(PopupTexts::noMouse());
        return;
    }
    // The question runs its own event loop, during which this pop-up may be deleted; the guard
    // stops the reset from touching a destroyed object.
    const QPointer<PopupMouse> self(this);
    ModalDialog<DlgYesNo> question(
        ownerWindow(),
        tr("Warning: Resetting the mouse to its default configuration will remove all custom profiles that have "
           "been saved to Flash.\n\nNote: This will not effect your profiles or settings in the Control Panel, only "
           "the profiles saved to the Flash memory on your mouse. \n\nIf you need to reset the Control Panel "
           "profiles to default as well, use the \"Load Default Profiles\" option in the main settings menu."),
        tr("Reset Mouse"), tr("Cancel"), m_modelKey, nullptr);
    question->setMinimumWidth(600);
    // A result of 1 is the "Reset Mouse" answer.
    if (question.exec() == 1 && self && m_mouse)
        m_mouse->userDataReset();
}

void PopupMouse::openForceCalibration()
{
    close();
    ModalDialog<ForceCalibration> dialog(ownerWindow());
    dialog->loadAndExec();
}

void PopupMouse::openTiltCalibration()
{
    close();
    // Made without a parent and then reparented with Tool and frameless flags, which replace its
    // window flags in one step.
    ModalDialog<CalibrationProgress> dialog(nullptr);
    dialog->setParent(ownerWindow(), Qt::Tool | Qt::FramelessWindowHint);
    dialog->showIntro();
    // Also after a cancelled calibration.
    QSettings(SettingsFile::path(), QSettings::IniFormat).setValue("HasDoneCalibration", true);
}

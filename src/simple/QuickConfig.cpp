/*
 * Hosts one settings page at a time, next to a back button and a Save button. load builds a DPI,
 * backlight or OLED page from a settings record, and loadInput builds an action layers page from
 * mappings; each calls clearPages first to remove the previous page. m_page marks the page shown,
 * and its position offsets the points layerAnchors hands out. Save is enabled by the file's saved
 * signal and by memory use, and saveButton runs the save sequence and reports an upload that
 * failed.
 */
#include "QuickConfig.h"

#include "ActionLayers.h"
#include "BacklightView.h"
#include "ConfigFile.h"
#include "DPILevelsSimple.h"
#include "DlgMessageBox.h"
#include "DpiConfigureRecord.h"
#include "LedSetRecord.h"
#include "ModalDialog.h"
#include "ModelCodes.h"
#include "MouseFunctions.h"
#include "OledSetRecord.h"
#include "OledView.h"
#include "PackageCreator.h"
#include "SaveSequence.h"
#include "SceneWindow.h"
#include "ui_QuickConfig.h"

#include <QCoreApplication>
#include <QtDebug>

QuickConfig::QuickConfig(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QuickConfig>())
    , model(PackageCreator::instance())
    , device(MouseFunctions::instance())
    , file(ConfigFile::instance())
{
    ui->setupUi(this);
    // The bool from saved sets Save's enabled state directly.
    connect(file, &ConfigFile::saved, ui->pushButton_save, &QPushButton::setEnabled);
    connect(model, &PackageCreator::updateMemoryUsed, this, &QuickConfig::memoryUpdate);
    connect(ui->pushButton_backToAllView, &QPushButton::clicked, this, &QuickConfig::back);
    connect(ui->pushButton_save, &QPushButton::clicked, this, &QuickConfig::saveButton);
    // The application object announces the way back; a test's may not.
    QCoreApplication *application = QCoreApplication::instance();
    // The signal is looked up by name at run time, so an application without navigateBack() leaves
    // the connection out instead of failing to connect.
    if (application && application->metaObject()->indexOfSignal("navigateBack()") >= 0)
        connect(application, SIGNAL(navigateBack()), this, SLOT(navigateBack()));
}

QuickConfig::~QuickConfig()
{
    // The children go after this body, when this is no QuickConfig any more.
    // A page's edit that loses the focus then still stores its value, and the
    // store announces the memory use: nothing may reach this from then on.
    disconnect(model, nullptr, this, nullptr);
    for (QObject *child : children())
        child->disconnect(this);
}

void QuickConfig::navigateBack()
{
    // Only a page that is shown answers a back request.
    if (isVisible())
        emit back();
}

void QuickConfig::clearPages()
{
    for (QWidget *page : {static_cast<QWidget *>(layers), static_cast<QWidget *>(dpi),
                          static_cast<QWidget *>(backlight), static_cast<QWidget *>(oled)}) {
        // Only the pages that were built are non-null; the others are skipped.
        if (!page)
            continue;
        page->hide();
        // Taken out of the layout now, so the layout no longer holds it while its deletion waits.
        ui->verticalLayout_page->removeWidget(page);
        // Its rows may be on the stack below this call.
        page->disconnect(this);
        page->deleteLater();
    }
    layers = nullptr;
    dpi = nullptr;
    backlight = nullptr;
    oled = nullptr;
    // m_page pointed at one of these pages; clearing it keeps layerAnchors from offsetting by a
    // page that is about to be deleted.
    m_page = nullptr;
}

void QuickConfig::showPage(QWidget *page)
{
    m_page = page;
    page->show();
}

void QuickConfig::load(SettingsRecord &record)
{
    clearPages();
    // The tag picks the page. A record with any other tag only logs a warning and leaves no page.
    switch (record.tag) {
    case SettingsTag::Dpi:
        dpi = new DPILevelsSimple(this, m_modelKey);
        ui->verticalLayout_page->addWidget(dpi);
        // The cast relies on the tag matching the record's real type.
        dpi->load(static_cast<const DpiConfigureRecord &>(record));
        showPage(dpi);
        break;
    case SettingsTag::Led:
        backlight = new BacklightView(this, m_modelKey);
        ui->verticalLayout_page->addWidget(backlight);
        backlight->load(static_cast<const LedSetRecord &>(record));
        showPage(backlight);
        break;
    case SettingsTag::Oled:
        oled = new OledView(this, m_modelKey);
        ui->verticalLayout_page->addWidget(oled);
        oled->load(static_cast<const OledSetRecord &>(record));
        showPage(oled);
        break;
    default:
        qWarning() << "QuickConfig::load unsupported type" << record.tag;
        break;
    }
}

void QuickConfig::loadInput(const QList<InputMapActionConfig *> &mappings, ProfileData *profile)
{
    clearPages();
    layers = new ActionLayers(profile, this);
    ui->verticalLayout_page->addWidget(layers);
    connect(layers, &ActionLayers::resized, this, &QuickConfig::layerResized);
    connect(layers, &ActionLayers::reload, this, &QuickConfig::layerNeedReload);
    layers->setModelKey(m_modelKey);
    layers->loadMappings(mappings);
    showPage(layers);
}

void QuickConfig::setModelKey(const QString &key)
{
    m_modelKey = key;
    // A layer page that already exists gets the new key too. DPI, backlight and OLED pages got the
    // key when they were made and keep it.
    if (layers)
        layers->setModelKey(key);
}

QList<QPoint> QuickConfig::layerAnchors(int depth) const
{
    QList<QPoint> anchors;
    // A layer page answers at every depth. Backlight and OLED answer only at depth 0 and while
    // visible; otherwise the list is empty.
    if (layers)
        anchors = layers->layerAnchors(depth);
    else if (depth == 0 && backlight && backlight->isVisible())
        anchors = backlight->anchorPoints();
    else if (depth == 0 && oled && oled->isVisible())
        anchors = oled->anchorPoints();
    // The points are in page coordinates, and adding the page's position puts them in this
    // widget's. Example: a page at (0, 40) turns (10, 5) into (10, 45).
    const QPoint offset = m_page ? m_page->pos() : QPoint();
    for (QPoint &point : anchors)
        point += offset;
    return anchors;
}

void QuickConfig::memoryUpdate()
{
    // Exactly 100.0 still allows saving; 100.1 disables Save.
    ui->pushButton_save->setEnabled(device->memoryUsedPercent() <= 100.0);
}

void QuickConfig::saveButton()
{
    // Taking the focus first makes a focused page edit give it up, and with it store its value,
    // before the save runs.
    ui->pushButton_save->setFocus();
    const SaveSequence::Result result = SaveSequence::run(device->waitState() != 0, device, file);
    if (result.uploadFailed()) {
        // The file holds the edits; the mouse does not, so Save stays there.
        // Over the window that shows the picture, not inside its scene,
        // where the message would hold none of the window's input.
        ModalDialog<DlgMessageBox> message(
            SceneWindow::windowOver(this),
            tr("The profiles could not be sent to the mouse.\n%1").arg(result.uploadReason), m_modelKey);
        message.exec();
        // When the message reports gone, this returns before touching Save.
        if (message.gone())
            return;
        ui->pushButton_save->setEnabled(true);
    }
}

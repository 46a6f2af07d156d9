/*
 * Edits a joystick output. The output is either a main stick, whose action is left/right,
 * forward/back or rotate and whose travel is limited by one range per side, or a slider control
 * with a single range. Each range shows as two percent boxes and a RangeSlider with handles from 0
 * to 1000. Boxes update the slider on editingFinished and the slider updates the boxes on
 * valuesChanged, with the other control blocked, and each user change ends in save. save converts
 * the handles into joystick positions in an OutputAction_Joystick record; load converts them back
 * with every control blocked, so loading does not save. A force page offers only the slider
 * control.
 */
#include "AnalogController.h"

#include "ComboBox.h"
#include "OutputAction_Joystick.h"
#include "RangeSlider.h"
#include "SharpPixmap.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Joystick positions and handle values run from 0 to 1000; the boxes show
// percent with one decimal.
constexpr int fullScale = 1000;

// Percent with one decimal to a handle value: 25.5 gives 255.
int tenths(double percent)
{
    return qRound(percent * 10);
}

QDoubleSpinBox *percentSpin(const QString &name, double start, QWidget *parent)
{
    // A box from 0 to 100 with one decimal and no arrows; the box clamps any value set outside
    // that range.
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, 100);
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    spin->setValue(start);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignCenter);
    spin->setFixedWidth(80);
    return spin;
}

RangeSlider *rangeSlider(const QString &name, QWidget *parent)
{
    // Both handles start at the ends, 0 and 1000, matching boxes at 0 and 100.
    auto *slider = new RangeSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setFixedHeight(30);
    slider->setMaximum(fullScale);
    slider->setValues(0, fullScale);
    return slider;
}

// "Min" and "Max" with their boxes, in the order given.
QHBoxLayout *spinLine(const QString &firstText, QDoubleSpinBox *first, const QString &secondText,
                      QDoubleSpinBox *second)
{
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(firstText));
    line->addWidget(first);
    line->addWidget(new QLabel(secondText));
    line->addWidget(second);
    line->addStretch();
    return line;
}

QVBoxLayout *column(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Keeps min at least 0.1 below max: first min gives way, then max.
void keepApart(QDoubleSpinBox *min, QDoubleSpinBox *max)
{
    // With both boxes at 0, min would become -0.1, which the box clamps to 0, so max becomes 0.1.
    // With both at 100, min becomes 99.9 and max stays.
    if (min->value() >= max->value())
        min->setValue(max->value() - 0.1);
    if (max->value() <= min->value())
        max->setValue(min->value() + 0.1);
}

// Spacing between a check box and its text, and after each side's caption.
const QString twoBlanks = QStringLiteral("  ");
} // namespace

AnalogController::AnalogController(int axis, bool isForce, QWidget *parent)
    : oawidget(parent)
    , isForce(isForce)
{
    // On a force page the list has one entry, so index 0 there is the slider control; isStick and
    // typeChanged check isForce before comparing the index with MainStick.
    typeCombo =
        createCombo(isForce ? QStringList{tr("Slider Control")} : QStringList{tr("Main Stick"), tr("Slider Control")});
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    actionCombo = createCombo({tr("Left / Right"), tr("Forward / Back"), tr("Rotate")});
    actionCombo->setObjectName(QStringLiteral("actionCombo"));
    sliderPositionLabel = new QLabel(tr("Slider Position"), this);
    sliderPositionLabel->setObjectName(QStringLiteral("sliderPositionLabel"));
    sliderPositionLabel->hide();
    pageLayout()->addWidget(new QLabel(tr("Controller Type:"), this));
    pageLayout()->addSpacing(40);
    pageLayout()->addWidget(new QLabel(tr("Joystick"), this));
    pageLayout()->addWidget(typeCombo);
    pageLayout()->addSpacing(25);
    pageLayout()->addWidget(new QLabel(tr("Action"), this));
    pageLayout()->addWidget(actionCombo);
    pageLayout()->addWidget(sliderPositionLabel);
    pageLayout()->addStretch();

    QWidget *second = createExtraRow();
    QVBoxLayout *secondLayout = column(second);
    advancedCheck = new QCheckBox(twoBlanks + tr("Show Advanced"), second);
    advancedCheck->setObjectName(QStringLiteral("advancedCheck"));
    advancedCheck->setFixedHeight(50);
    mirrorCheck = new QCheckBox(twoBlanks + tr("Mirror Left and Right"), second);
    mirrorCheck->setObjectName(QStringLiteral("mirrorCheck"));
    mirrorCheck->setFixedHeight(50);
    auto *checks = new QHBoxLayout;
    checks->addWidget(advancedCheck);
    checks->addStretch();
    checks->addWidget(mirrorCheck);
    secondLayout->addLayout(checks);

    rangesArea = new QWidget(second);
    rangesArea->setObjectName(QStringLiteral("rangesArea"));
    auto *ranges = new QHBoxLayout(rangesArea);
    ranges->setContentsMargins(0, 0, 0, 0);
    stickRanges = new QWidget(rangesArea);
    stickRanges->setObjectName(QStringLiteral("stickRanges"));
    auto *halves = new QHBoxLayout(stickRanges);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(30);

    // The left half runs right to left: its far end is the full deflection.
    auto *leftHalf = new QWidget(stickRanges);
    QVBoxLayout *left = column(leftHalf);
    leftLabel = new QLabel(leftHalf);
    leftLabel->setObjectName(QStringLiteral("leftLabel"));
    leftPicture = new QLabel(leftHalf);
    leftPicture->setFixedSize(50, 50);
    auto *leftTitle = new QHBoxLayout;
    leftTitle->addWidget(leftLabel);
    leftTitle->addWidget(leftPicture);
    leftTitle->addStretch();
    left->addLayout(leftTitle);
    leftMaxSpin = percentSpin(QStringLiteral("leftMaxSpin"), 100, leftHalf);
    leftMinSpin = percentSpin(QStringLiteral("leftMinSpin"), 0, leftHalf);
    // The left boxes read Max then Min, matching the left slider, which runs right to left.
    left->addLayout(spinLine(tr("Max"), leftMaxSpin, tr("Min"), leftMinSpin));
    leftSlider = rangeSlider(QStringLiteral("leftSlider"), leftHalf);
    leftSlider->setLayoutDirection(Qt::RightToLeft);
    left->addWidget(leftSlider);

    auto *rightHalf = new QWidget(stickRanges);
    QVBoxLayout *right = column(rightHalf);
    rightLabel = new QLabel(rightHalf);
    rightLabel->setObjectName(QStringLiteral("rightLabel"));
    rightPicture = new QLabel(rightHalf);
    rightPicture->setFixedSize(50, 50);
    auto *rightTitle = new QHBoxLayout;
    rightTitle->addWidget(rightLabel);
    rightTitle->addWidget(rightPicture);
    rightTitle->addStretch();
    right->addLayout(rightTitle);
    rightMinSpin = percentSpin(QStringLiteral("rightMinSpin"), 0, rightHalf);
    rightMaxSpin = percentSpin(QStringLiteral("rightMaxSpin"), 100, rightHalf);
    right->addLayout(spinLine(tr("Min"), rightMinSpin, tr("Max"), rightMaxSpin));
    rightSlider = rangeSlider(QStringLiteral("rightSlider"), rightHalf);
    right->addWidget(rightSlider);
    halves->addWidget(leftHalf);
    halves->addWidget(rightHalf);

    sliderArea = new QWidget(rangesArea);
    sliderArea->setObjectName(QStringLiteral("sliderArea"));
    QVBoxLayout *sliderColumn = column(sliderArea);
    sliderColumn->addWidget(new QLabel(tr("Slider Range"), sliderArea));
    sliderMinSpin = percentSpin(QStringLiteral("sliderMinSpin"), 0, sliderArea);
    sliderMaxSpin = percentSpin(QStringLiteral("sliderMaxSpin"), 100, sliderArea);
    sliderColumn->addLayout(spinLine(tr("Min"), sliderMinSpin, tr("Max"), sliderMaxSpin));
    sliderRange = rangeSlider(QStringLiteral("sliderRange"), sliderArea);
    sliderColumn->addWidget(sliderRange);
    // Hidden until typeChanged picks the slider control.
    sliderArea->hide();
    ranges->addWidget(stickRanges);
    ranges->addWidget(sliderArea);
    secondLayout->addWidget(rangesArea);

    // Axes 1 to 3 select action indexes 0 to 2; any other axis keeps the first action.
    if (axis >= 1 && axis <= 3)
        actionCombo->setCurrentIndex(axis - 1);

    connect(advancedCheck, &QCheckBox::toggled, this, &AnalogController::advancedChecked);
    connect(mirrorCheck, &QCheckBox::toggled, this, &AnalogController::setMirrored);
    // Synced on editingFinished, because the setValue calls made from the sliders do not emit it
    // and so cannot loop back here.
    for (QDoubleSpinBox *spin : {leftMinSpin, leftMaxSpin, rightMinSpin, rightMaxSpin})
        connect(spin, &QDoubleSpinBox::editingFinished, this, &AnalogController::mainStick_rangeValueSync);
    connect(leftSlider, &RangeSlider::valuesChanged, this, &AnalogController::mainStick_rangeSync);
    connect(rightSlider, &RangeSlider::valuesChanged, this, &AnalogController::mainStick_rangeSync);
    connect(sliderMinSpin, &QDoubleSpinBox::editingFinished, this, &AnalogController::sliderControl_rangeValueSync);
    connect(sliderMaxSpin, &QDoubleSpinBox::editingFinished, this, &AnalogController::sliderControl_rangeValueSync);
    connect(sliderRange, &RangeSlider::valuesChanged, this, &AnalogController::sliderControl_rangeSync);
    // typeChanged is connected before save, so Qt runs it first: visibility and mirror are settled
    // before the record is written.
    connect(typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &AnalogController::typeChanged);
    connect(typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &AnalogController::save);
    connect(actionCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &AnalogController::actionChanged);
    connect(actionCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &AnalogController::save);

    // The start visibility, without the save the mirror's sync would run: the
    // page has no record until its first save.
    const QSignalBlocker quiet(leftSlider);
    advancedChecked(false);
}

bool AnalogController::hasExtraRow() const
{
    return true;
}

bool AnalogController::isAdvanced() const
{
    return advancedCheck->isChecked();
}

bool AnalogController::isStick() const
{
    return !isForce && typeCombo->currentIndex() == MainStick;
}

void AnalogController::advancedChecked(bool state)
{
    // typeChanged runs first, because the mirror box shows only for a stick with Show Advanced
    // checked.
    typeChanged(typeCombo->currentIndex());
    rangesArea->setVisible(state);
}

void AnalogController::typeChanged(int index)
{
    const bool stick = !isForce && index == MainStick;
    mirrorCheck->setVisible(stick && advancedCheck->isChecked());
    stickRanges->setVisible(stick);
    actionCombo->setVisible(stick);
    sliderArea->setVisible(!stick);
    sliderPositionLabel->setVisible(!stick);
    // Leaving the stick turns the mirror off without unchecking its box, so returning to the stick
    // restores the mirror from the box.
    if (stick) {
        actionChanged(actionCombo->currentIndex());
        setMirrored(mirrorCheck->isChecked());
    } else {
        setMirrored(false);
    }
}

void AnalogController::actionChanged(int index)
{
    struct Sides
    {
        const char *left;
        const char *right;
        const char *leftPicture;
        const char *rightPicture;
    };
    static const Sides sides[] = {
        {QT_TR_NOOP("Left:"), QT_TR_NOOP("Right:"), ":/pic/analog_tilt_left_white.png",
         ":/pic/analog_tilt_right_white.png"},
        {QT_TR_NOOP("Forward:"), QT_TR_NOOP("Back:"), ":/pic/analog_tilt_forward_white.png",
         ":/pic/analog_tilt_back_white.png"},
        {QT_TR_NOOP("Left:"), QT_TR_NOOP("Right:"), ":/pic/analog_pivot_left_white.png",
         ":/pic/analog_pivot_right_white.png"},
    };
    // Indexes outside the three actions, such as -1 on an empty combo, leave captions and pictures
    // as they are.
    if (index < 0 || index > 2)
        return;
    const Sides &s = sides[index];
    leftLabel->setText(tr(s.left) + twoBlanks);
    rightLabel->setText(tr(s.right) + twoBlanks);
    leftPicture->setPixmap(SharpPixmap::load(QLatin1String(s.leftPicture)));
    rightPicture->setPixmap(SharpPixmap::load(QLatin1String(s.rightPicture)));
}

void AnalogController::setMirrored(bool state)
{
    // The right side is locked while mirrored; its values come from the left slider.
    mirrored = state;
    rightMinSpin->setEnabled(!state);
    rightMaxSpin->setEnabled(!state);
    rightSlider->setEnabled(!state);
    // Through the left slider's own signal, so that blocking it (while
    // loading) keeps this from saving.
    emit leftSlider->valuesChanged(leftSlider->minimumValue(), leftSlider->maximumValue());
}

void AnalogController::mainStick_rangeSync(int rangeMin, int rangeMax)
{
    // The emit in setMirrored also counts as the left slider here, since that slider is the
    // sender.
    if (sender() == rightSlider) {
        rightMinSpin->setValue(rangeMin / 10.0);
        rightMaxSpin->setValue(rangeMax / 10.0);
    } else {
        // setValue does not emit editingFinished, so mainStick_rangeValueSync does not run in
        // return.
        leftMinSpin->setValue(rangeMin / 10.0);
        leftMaxSpin->setValue(rangeMax / 10.0);
        // While mirrored, a left move also drives the right slider.
        if (mirrored)
            rightSlider->setPositions(rangeMin, rangeMax);
    }
    save();
}

// Both handles of the edited side go to its boxes, so the boxes always show
// what is stored, also when keeping them apart moved the other box.
void AnalogController::mainStick_rangeValueSync()
{
    const QObject *edited = sender();
    // Both sides are kept apart on every edit, whichever box was edited.
    keepApart(leftMinSpin, leftMaxSpin);
    keepApart(rightMinSpin, rightMaxSpin);
    {
        // Blocked so that mainStick_rangeSync does not run and save a second time; for the same
        // reason the mirror is copied by hand.
        const QSignalBlocker blockLeft(leftSlider);
        const QSignalBlocker blockRight(rightSlider);
        if (edited == leftMinSpin || edited == leftMaxSpin) {
            leftSlider->setValues(tenths(leftMinSpin->value()), tenths(leftMaxSpin->value()));
            if (mirrored) {
                rightSlider->setValues(leftSlider->minimumValue(), leftSlider->maximumValue());
                rightMinSpin->setValue(leftMinSpin->value());
                rightMaxSpin->setValue(leftMaxSpin->value());
            }
        } else if (edited == rightMinSpin || edited == rightMaxSpin) {
            // Right edits never reach the left side; while mirrored, the right boxes are disabled.
            rightSlider->setValues(tenths(rightMinSpin->value()), tenths(rightMaxSpin->value()));
        }
    }
    save();
}

void AnalogController::sliderControl_rangeSync(int rangeMin, int rangeMax)
{
    // Handles to percent: 255 shows 25.5.
    sliderMinSpin->setValue(rangeMin / 10.0);
    sliderMaxSpin->setValue(rangeMax / 10.0);
    save();
}

void AnalogController::sliderControl_rangeValueSync()
{
    // The slider range follows the same rules as the stick's sides: min gives way first, then max.
    keepApart(sliderMinSpin, sliderMaxSpin);
    {
        const QSignalBlocker block(sliderRange);
        sliderRange->setValues(tenths(sliderMinSpin->value()), tenths(sliderMaxSpin->value()));
    }
    save();
}

void AnalogController::ensureConfig()
{
    // The record starts as a stick; save then sets the real typeCode.
    createRecord<OutputAction_Joystick>(OutputType::JoystickStick);
}

void AnalogController::save()
{
    ensureConfig();
    // Fields are written only when mayWrite allows it; announce runs in either case.
    if (mayWrite()) {
        auto *r = record<OutputAction_Joystick>();
        // While the action combo is empty (-1), the stored axis is kept.
        if (actionCombo->currentIndex() >= 0)
            r->stickAxis = actionCombo->currentIndex();
        if (!isStick()) {
            r->typeCode = OutputType::JoystickSlider;
            // The slider control stores its handles directly, from 0 to 1000; load divides them by
            // 10 for the boxes.
            r->firstRangeStart = quint16(sliderRange->minimumValue());
            r->firstRangeEnd = quint16(sliderRange->maximumValue());
            r->rangeMode = 3;
        } else {
            // Left: percent p of the travel is joystick position
            // (100 - p) x 5; right: (p + 100) x 5; truncated.
            r->typeCode = OutputType::JoystickStick;
            // For left handles 250..750, start is (1000 - 750) / 2 = 125 and end is (1000 - 250) /
            // 2 = 375. For right handles 250..750, the positions are 625 and 875.
            r->firstRangeStart = quint16((fullScale - leftSlider->maximumValue()) / 2);
            r->firstRangeEnd = quint16((fullScale - leftSlider->minimumValue()) / 2);
            r->secondRangeStart = quint16((rightSlider->minimumValue() + fullScale) / 2);
            r->secondRangeEnd = quint16((rightSlider->maximumValue() + fullScale) / 2);
            // Mode 3 means mirrored and 4 means not; load reads only the low bit.
            r->rangeMode = mirrored ? 3 : 4;
        }
    }
    announce();
}

void AnalogController::load(const OutputPtr &loaded)
{
    // If the given output is not taken as this page's record, the controls stay as they are.
    if (!takeRecord<OutputAction_Joystick>(loaded))
        return;
    const auto *r = record<OutputAction_Joystick>();
    // Every control that could reach save is blocked until the method returns.
    const QSignalBlocker blockType(typeCombo);
    const QSignalBlocker blockAction(actionCombo);
    const QSignalBlocker blockLeftMin(leftMinSpin);
    const QSignalBlocker blockLeftMax(leftMaxSpin);
    const QSignalBlocker blockRightMin(rightMinSpin);
    const QSignalBlocker blockRightMax(rightMaxSpin);
    const QSignalBlocker blockSliderMin(sliderMinSpin);
    const QSignalBlocker blockSliderMax(sliderMaxSpin);
    const QSignalBlocker blockLeft(leftSlider);
    const QSignalBlocker blockRight(rightSlider);
    const QSignalBlocker blockSlider(sliderRange);
    // Only axes 0 to 2 name an action; any other value leaves the combo unchanged.
    if (r->stickAxis >= 0 && r->stickAxis <= 2)
        actionCombo->setCurrentIndex(r->stickAxis);
    if (r->typeCode == OutputType::JoystickStick) {
        typeCombo->setCurrentIndex(MainStick);
        // This is the inverse of save: firstRangeEnd 375 gives 100 - 75 = 25.0 and firstRangeStart
        // 125 gives 75.0; 625 and 875 on the right give 25.0 and 75.0.
        leftMinSpin->setValue(100 - r->firstRangeEnd / 5.0);
        leftMaxSpin->setValue(100 - r->firstRangeStart / 5.0);
        rightMinSpin->setValue(r->secondRangeStart / 5.0 - 100);
        rightMaxSpin->setValue(r->secondRangeEnd / 5.0 - 100);
        // The handles are taken from the boxes, so the slider and its boxes agree even after the
        // box limits applied.
        leftSlider->setValues(tenths(leftMinSpin->value()), tenths(leftMaxSpin->value()));
        rightSlider->setValues(tenths(rightMinSpin->value()), tenths(rightMaxSpin->value()));
        // Not blocked: a change of the box runs setMirrored, whose save the
        // blocked left slider holds back.
        mirrorCheck->setChecked(r->rangeMode & 1);
    } else if (r->typeCode == OutputType::JoystickSlider) {
        // On a force page the slider control is index 0, the only entry.
        typeCombo->setCurrentIndex(isForce ? 0 : SliderControl);
        // Stored values from 0 to 1000 become percent: 255 gives 25.5.
        sliderMinSpin->setValue(r->firstRangeStart / 10.0);
        sliderMaxSpin->setValue(r->firstRangeEnd / 10.0);
        sliderRange->setValues(r->firstRangeStart, r->firstRangeEnd);
        // A slider control has no mirror; the mirror box keeps its state for a later switch to the
        // stick.
        setMirrored(false);
    }
    // The controls of the loaded kind, still without a save.
    typeChanged(typeCombo->currentIndex());
}

/*
 * Edits a tilt or pivot input. A combo picks a row of the current group, and the page then shows
 * either one angle with a noise margin (digital rows) or a pair of left/right angle ranges (analog
 * rows). Sliders hold tenths of a degree and boxes hold degrees with one decimal. An edit on one
 * control is copied to its partner while the partner's signals are blocked, so it does not echo
 * back. setAngleRegion and setAngleRange turn stored positions, where level is 1800, into these
 * controls, and createMapWidget turns the controls back into a card.
 */
#include "Tilt.h"

#include "ComboBox.h"
#include "RangeSlider.h"
#include "SharpPixmap.h"
#include "TiltAnalogWidget.h"
#include "TiltWidget.h"
#include "ui_Tilt.h"

#include <QSignalBlocker>

#include <cmath>

namespace {

// Level on the stored scale, in tenths of a degree. The sliders run from 0 to this value, so a
// handle is a distance from level: a left range stored as 1800..1720 becomes handles 0 and 80,
// that is 0.0 and 8.0 degrees.
constexpr int level = 1800;

// Tenths of a degree from a box's degrees; the boxes hold one decimal, so
// rounding gives back exactly the tenths shown (2.3 x 10 is 22.999...).
int tenths(double degrees)
{
    return int(std::lround(degrees * 10.0));
}

} // namespace

Tilt::Tilt(QWidget *parent)
    : InputTypePage(parent)
    , ui(std::make_unique<Ui::Tilt>())
    , pictures{SharpPixmap::load(QStringLiteral(":/pic/analog_tilt_left.png")),
               SharpPixmap::load(QStringLiteral(":/pic/analog_tilt_right.png")),
               SharpPixmap::load(QStringLiteral(":/pic/analog_tilt_forward.png")),
               SharpPixmap::load(QStringLiteral(":/pic/analog_tilt_back.png")),
               SharpPixmap::load(QStringLiteral(":/pic/analog_pivot_left.png")),
               SharpPixmap::load(QStringLiteral(":/pic/analog_pivot_right.png"))}
{
    ui->setupUi(this);
    typeCombo = replacePlaceholder(ui->place_for_comboBox_type, QStringLiteral("comboBox_tilt_type"));
    typeCombo->setMaximumWidth(9999);
    typeCombo->popupFollowsWidth = true;
    // Typed angles are taken once the edit is finished: the limits below
    // would otherwise rewrite a number while it is being typed.
    ui->doubleSpinBox_angle->setKeyboardTracking(false);
    ui->doubleSpinBox_noise->setKeyboardTracking(false);

    for (RangeSlider **slider : {&leftSlider, &rightSlider}) {
        *slider = new RangeSlider(Qt::Horizontal, ui->widget_analog);
        (*slider)->setFixedHeight(20);
        (*slider)->setRange(0, level);
        // The boxes start at 0.0 and 8.0; the handles stand with them.
        (*slider)->setValues(0, 80);
    }
    leftSlider->setObjectName(QStringLiteral("rangeSlider_left"));
    rightSlider->setObjectName(QStringLiteral("rangeSlider_right"));
    // The left side's angles grow towards the left, away from level.
    leftSlider->setLayoutDirection(Qt::RightToLeft);
    ui->horizontalLayout_slider_left->addWidget(leftSlider);
    ui->horizontalLayout_slider_right->addWidget(rightSlider);

    connect(typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &Tilt::typeChanged);
    connect(ui->doubleSpinBox_angle, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Tilt::angleBoxChanged);
    connect(ui->doubleSpinBox_noise, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Tilt::noiseBoxChanged);
    connect(ui->horizontalSlider_angle, &QSlider::valueChanged, this, &Tilt::angleSliderChanged);
    // The range boxes sync on editingFinished rather than valueChanged, because setValue never
    // emits editingFinished; the slider-driven updates in rangeSync therefore do not run
    // rangeValueSync back.
    for (QDoubleSpinBox *box : {ui->doubleSpinBox_left_min, ui->doubleSpinBox_left_max, ui->doubleSpinBox_right_min,
                                ui->doubleSpinBox_right_max})
        connect(box, &QDoubleSpinBox::editingFinished, this, &Tilt::rangeValueSync);
    connect(leftSlider, &RangeSlider::valuesChanged, this, &Tilt::rangeSync);
    connect(rightSlider, &RangeSlider::valuesChanged, this, &Tilt::rangeSync);
    connect(ui->checkBox_mirror, &QCheckBox::toggled, this, &Tilt::setMirrored);

    // The analog panel starts hidden; show() then calls typeChanged to pick the panel for the
    // combo's current row.
    ui->widget_analog->hide();
    show(TiltGroup);
}

Tilt::~Tilt() = default;

void Tilt::setInputRowVisible(bool visible)
{
    ui->widget_input->setVisible(visible);
}

void Tilt::show(InputGroups newGroup)
{
    // Set before the combo is filled, because analogRow and axisOfRow read it inside typeChanged.
    group = newGroup;
    QStringList rows;
    if (group == TiltGroup) {
        rows = QStringList{tr("Left"),
                           tr("Right"),
                           tr("Forward"),
                           tr("Backward"),
                           tr("Analog Tilt Left / Right"),
                           tr("Analog Tilt Forward / Back")};
    } else if (group == PivotGroup) {
        rows = QStringList{tr("Pivot Left"), tr("Pivot Right"), tr("Analog Pivot Left / Right")};
    }
    {
        // Blocked so that refilling the combo does not run typeChanged; it is called once below,
        // after the list is complete, since the blocked combo reports no change.
        const QSignalBlocker block(typeCombo);
        typeCombo->setItems(rows);
    }
    typeChanged(typeCombo->currentIndex());
    QWidget::show();
}

// Index of the first analog row; every row before it is digital. Tilt has four digital rows and
// pivot has two. It returns -1 when no group is set, which typeChanged treats as nothing to show.
int Tilt::analogRow() const
{
    if (group == TiltGroup)
        return 4;
    return group == PivotGroup ? 2 : -1;
}

// Axis 0 is left/right tilt, 1 is forward/back tilt and 2 is pivot. In the tilt group, rows 2 and
// 3 (Forward, Backward) and the analog row 5 belong to axis 1; every pivot row belongs to axis 2.
int Tilt::axisOfRow(int row) const
{
    if (group == PivotGroup)
        return 2;
    return row == 2 || row == 3 || row == 5 ? 1 : 0;
}

void Tilt::typeChanged(int row)
{
    const int analog = analogRow();
    // A row outside the list (-1 while it is empty) or a missing group leaves the panels as they
    // are.
    if (row < 0 || row >= typeCombo->count() || analog < 0)
        return;
    if (row < analog) {
        ui->widget_analog->hide();
        ui->widget_angle->show();
        return;
    }
    // Captions and pictures of the side pair: tilt left/right, tilt
    // forward/back, pivot left/right.
    struct Sides
    {
        const char *left;
        const char *right;
        int picture;
    };
    static const Sides sides[] = {
        {QT_TR_NOOP("Tilt Mouse Left"), QT_TR_NOOP("Tilt Mouse Right"), 0},
        {QT_TR_NOOP("Tilt Mouse Forward"), QT_TR_NOOP("Tilt Mouse Back"), 2},
        {QT_TR_NOOP("Pivot Mouse Left"), QT_TR_NOOP("Pivot Mouse Right"), 4},
    };
    // The axis picks the captions and a picture pair: tilt row 5 gives axis 1, so pictures[2] and
    // pictures[3], forward and back.
    const Sides &pair = sides[axisOfRow(row)];
    ui->label_left->setText(tr(pair.left));
    ui->label_right->setText(tr(pair.right));
    ui->label_pic_left->setPixmap(pictures[size_t(pair.picture)]);
    ui->label_pic_right->setPixmap(pictures[size_t(pair.picture + 1)]);
    ui->widget_angle->hide();
    ui->widget_analog->show();
}

void Tilt::selectRow(InputGroups newGroup, int row)
{
    // show() has already run typeChanged for the old current row; setCurrentIndex signals it again
    // only if the row differs.
    show(newGroup);
    typeCombo->setCurrentIndex(row);
}

void Tilt::angleBoxChanged(double value)
{
    QDoubleSpinBox *angle = ui->doubleSpinBox_angle;
    // Limits are 1.0 to 179.9 degrees. Setting the box re-enters this method with the limited
    // value, which then does the syncing, so returning here avoids doing it twice.
    if (value < 1.0) {
        angle->setValue(1.0); // runs this again with the limit
        return;
    }
    if (value > 179.9) {
        angle->setValue(179.9);
        return;
    }
    {
        // Blocked so that angleSliderChanged does not write the rounded value back into the box.
        const QSignalBlocker block(ui->horizontalSlider_angle);
        ui->horizontalSlider_angle->setValue(tenths(value));
    }
    // The noise follows the angle as a tenth of it, but at least 0.5: 8.0 gives 0.8 and 3.0 gives
    // 0.5. noiseBoxChanged then keeps it between 0.5 and the angle.
    ui->doubleSpinBox_noise->setValue(std::max(0.5, angle->value() / 10.0));
}

void Tilt::angleSliderChanged(int value)
{
    // One slider step is a tenth of a degree, so 85 shows 8.5; the box's limits then apply through
    // angleBoxChanged.
    ui->doubleSpinBox_angle->setValue(value / 10.0);
}

void Tilt::noiseBoxChanged(double value)
{
    QDoubleSpinBox *noise = ui->doubleSpinBox_noise;
    // Noise stays between 0.5 and the current angle. Setting the box re-runs this method with the
    // limit, which then passes unchanged.
    if (value < 0.5)
        noise->setValue(0.5);
    else if (value > ui->doubleSpinBox_angle->value())
        noise->setValue(ui->doubleSpinBox_angle->value());
}

void Tilt::rangeValueSync()
{
    // Works out from the sender which side and which end was edited. A call from anything other
    // than the four boxes does nothing.
    QObject *edited = sender();
    const bool left = edited == ui->doubleSpinBox_left_min || edited == ui->doubleSpinBox_left_max;
    QDoubleSpinBox *minBox = left ? ui->doubleSpinBox_left_min : ui->doubleSpinBox_right_min;
    QDoubleSpinBox *maxBox = left ? ui->doubleSpinBox_left_max : ui->doubleSpinBox_right_max;
    const bool isMin = edited == minBox;
    if (!isMin && edited != maxBox)
        return;
    // The edited end gives way. A min typed at or above max becomes max - 0.1 (max 8.0 and min 9.0
    // gives 7.9); a max at or below min becomes min + 0.1; a max above 180.0 is capped.
    if (isMin) {
        if (minBox->value() >= maxBox->value())
            minBox->setValue(maxBox->value() - 0.1);
    } else if (maxBox->value() <= minBox->value()) {
        maxBox->setValue(minBox->value() + 0.1);
    } else if (maxBox->value() > 180.0) {
        maxBox->setValue(180.0);
    }

    // Blocked so that rangeSync does not copy the handles back into the boxes; for the same reason
    // the mirrored side is copied by hand below.
    const QSignalBlocker blockLeft(leftSlider);
    const QSignalBlocker blockRight(rightSlider);
    // Only the edited end's handle moves, in tenths; the other handle keeps its value.
    const int value = tenths(isMin ? minBox->value() : maxBox->value());
    RangeSlider *slider = left ? leftSlider : rightSlider;
    isMin ? slider->setMinimumValue(value) : slider->setMaximumValue(value);
    if (mirrored && left) {
        isMin ? rightSlider->setMinimumValue(value) : rightSlider->setMaximumValue(value);
        (isMin ? ui->doubleSpinBox_right_min : ui->doubleSpinBox_right_max)->setValue(value / 10.0);
    }
}

void Tilt::rangeSync(int rangeMin, int rangeMax)
{
    // Handles in tenths go to the boxes in degrees. setValue does not emit editingFinished, so
    // rangeValueSync is not run in return.
    if (sender() == rightSlider) {
        ui->doubleSpinBox_right_min->setValue(rangeMin / 10.0);
        ui->doubleSpinBox_right_max->setValue(rangeMax / 10.0);
        return;
    }
    ui->doubleSpinBox_left_min->setValue(rangeMin / 10.0);
    ui->doubleSpinBox_left_max->setValue(rangeMax / 10.0);
    // While mirrored, every move of the left handles also drives the right slider.
    if (mirrored)
        rightSlider->setPositions(rangeMin, rangeMax);
}

void Tilt::setMirrored(bool state)
{
    // Moving the focus to the check box takes it away from any range box that is being edited.
    ui->checkBox_mirror->setFocus();
    mirrored = state;
    ui->doubleSpinBox_right_min->setEnabled(!mirrored);
    ui->doubleSpinBox_right_max->setEnabled(!mirrored);
    rightSlider->setEnabled(!mirrored);
    // With the mirror on, the right side takes the left side's values at once.
    emit leftSlider->valuesChanged(leftSlider->minimumPosition(), leftSlider->maximumPosition());
}

MapWidget *Tilt::createMapWidget()
{
    const int row = typeCombo->currentIndex();
    const int axis = axisOfRow(row);
    // Analog rows pass both ranges as handle values, which are distances from level in tenths,
    // together with the mirror flag.
    if (row >= analogRow()) {
        return new TiltAnalogWidget(axis, leftSlider->minimumPosition(), leftSlider->maximumPosition(),
                                    rightSlider->minimumPosition(), rightSlider->maximumPosition(), mirrored, false,
                                    false, nullptr);
    }
    // The card takes the negated angle for the right side.
    const int angle = ui->horizontalSlider_angle->value();
    // Right-side rows are the odd ones: Right (1), Backward (3) and Pivot Right (1).
    const bool rightSide = row % 2 == 1;
    // Noise goes to the card in tenths, so 0.8 becomes 8.
    return new TiltWidget(axis, rightSide ? -angle : angle, tenths(ui->doubleSpinBox_noise->value()), false, false,
                          nullptr);
}

void Tilt::setAngleRegion(int axis, int entryStart, int entryEnd, int exitStart, int exitEnd)
{
    // A region on the right starts beyond level, and one on the left starts at 0. On the left,
    // entryEnd 1720 gives angle 80 (8.0 degrees), and exitEnd 1728 gives noise (1728 - 1720) / 10
    // = 0.8.
    const bool rightSide = entryStart != 0;
    const int side = rightSide ? 1 : 0;
    if (axis == 0)
        selectRow(TiltGroup, side);
    else if (axis == 1)
        selectRow(TiltGroup, 2 + side);
    else if (axis == 2)
        selectRow(PivotGroup, side);
    // The slider's valueChanged sets the angle box, whose handler recomputes the noise; setting
    // the noise box afterwards lets the stored noise win.
    ui->horizontalSlider_angle->setValue(rightSide ? entryStart - level : level - entryEnd);
    ui->doubleSpinBox_noise->setValue(rightSide ? (entryStart - exitStart) / 10.0 : (exitEnd - entryEnd) / 10.0);
}

void Tilt::setAngleRange(int axis, int leftStart, int leftEnd, int rightStart, int rightEnd, bool mirror)
{
    if (axis == 0)
        selectRow(TiltGroup, 4);
    else if (axis == 1)
        selectRow(TiltGroup, 5);
    else if (axis == 2)
        selectRow(PivotGroup, 2);
    // The mirror is set last, so that turning it on copies these left handles onto the right.
    leftSlider->setValues(level - leftStart, level - leftEnd);
    rightSlider->setValues(rightStart - level, rightEnd - level);
    ui->checkBox_mirror->setChecked(mirror);
}

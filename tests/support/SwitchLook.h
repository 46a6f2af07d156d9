#pragma once
// What a user sees of an on/off switch (a slider of range 0 to 1 drawn as a
// switch): where its knob stands, and the colour it is drawn in, read from
// its pixels: green for on, red for off.
//
//     QCOMPARE(SwitchLook::shown(slider), QString("on"));   // knob right, green
//
// shown() says "on" or "off" when knob and colour agree, and what it sees
// otherwise ("knob left, green"), so that a failing check says it.

#include <QAbstractSlider>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace SwitchLook {

// The colours of the switch's track.
constexpr QRgb onColour = 0x5aad35;
constexpr QRgb offColour = 0xff5959;

// "green", "red", or how many pixels of each it found when not one of them
// alone. Drawn also while the switch's window is hidden.
inline QString colour(QWidget *widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const auto near = [](QRgb pixel, QRgb colour) {
        return qAlpha(pixel) > 200 && qAbs(qRed(pixel) - qRed(colour)) <= 12
               && qAbs(qGreen(pixel) - qGreen(colour)) <= 12 && qAbs(qBlue(pixel) - qBlue(colour)) <= 12;
    };
    int green = 0, red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (near(pixel, onColour))
                ++green;
            else if (near(pixel, offColour))
                ++red;
        }
    }
    if (green > 0 && red == 0)
        return QStringLiteral("green");
    if (red > 0 && green == 0)
        return QStringLiteral("red");
    return QStringLiteral("%1 green and %2 red pixels").arg(green).arg(red);
}

inline QString shown(QAbstractSlider *slider)
{
    const int at = slider->sliderPosition() == slider->value() ? slider->value() : -1;
    const QString knob = at == 1   ? QStringLiteral("right")
                         : at == 0 ? QStringLiteral("left")
                                   : QStringLiteral("moving");
    const QString drawn = colour(slider);
    if (at == 1 && drawn == QLatin1String("green"))
        return QStringLiteral("on");
    if (at == 0 && drawn == QLatin1String("red"))
        return QStringLiteral("off");
    return QStringLiteral("knob %1, %2").arg(knob, drawn);
}

} // namespace SwitchLook

#pragma once
// The models the shipped configuration files are written from: the starter
// configuration "Starter Mappings.kvlf" and the predefined "Desktop"
// profile. The shipped-files test writes them with the program's writer and
// compares the result with the files shipped, so the files stay what the
// writer makes of these models; change a model here and copy the test's
// fresh output over the shipped file.

#include "ActionTextFactory.h"
#include "InputMapAction_Angle.h"
#include "InputMapAction_Button.h"
#include "InputMapAction_Scroll.h"
#include "OutputAction_Keyboard.h"
#include "PackageCreator.h"
#include "ProfileData.h"
#include "SharedConstants.h"

namespace ShippedModels {

namespace Usage {
constexpr quint8 rightArrow = 0x4F;
constexpr quint8 leftArrow = 0x50;
constexpr quint8 leftAlt = 0xE2;
} // namespace Usage

namespace Button {
constexpr int bottomThumb = 3;
constexpr int topThumb = 4;
} // namespace Button

inline OutputPtr keyOutput(quint8 usage, int buttonState)
{
    auto key = std::make_shared<OutputAction_Keyboard>(30);
    key->keyUsage = usage;
    key->updateKeyGroup();
    key->buttonState = buttonState;
    return key;
}

// A button that holds Alt and an arrow key while it is held: back and
// forward in browsers and file managers.
inline InputMapPtr altArrow(int buttonId, const QString &name, quint8 arrow)
{
    auto mapping = std::make_shared<InputMapAction_Button>(10);
    mapping->buttonId = buttonId;
    mapping->name = name;
    mapping->activationOutputs = {keyOutput(Usage::leftAlt, OutputActionConfig::ButtonPress),
                                  keyOutput(arrow, OutputActionConfig::ButtonPress)};
    mapping->deactivationOutputs = {keyOutput(arrow, OutputActionConfig::ButtonRelease),
                                    keyOutput(Usage::leftAlt, OutputActionConfig::ButtonRelease)};
    return mapping;
}

inline InputMapList desktopMappings()
{
    return {altArrow(Button::bottomThumb, QStringLiteral("Back"), Usage::leftArrow),
            altArrow(Button::topThumb, QStringLiteral("Forward"), Usage::rightArrow)};
}

// A mapping of that input with the outputs the library's text forms name
// ("MouseButton1↓", "ScrollUp"); no texts make a "Do Nothing" mapping.
inline InputMapPtr named(InputMapPtr mapping, const QString &name, const QStringList &press = {},
                         const QStringList &release = {})
{
    mapping->name = name;
    for (const QString &text : press)
        mapping->activationOutputs << parseOutputAction(text);
    for (const QString &text : release)
        mapping->deactivationOutputs << parseOutputAction(text);
    return mapping;
}

inline InputMapPtr buttonInput(int buttonId)
{
    auto button = std::make_shared<InputMapAction_Button>(10);
    button->buttonId = buttonId;
    return button;
}

// A mouse button held for as long as the input is, so that dragging works.
inline InputMapPtr held(int buttonId, const QString &name, int mouseButton)
{
    const QString output = QStringLiteral("MouseButton%1").arg(mouseButton);
    return named(buttonInput(buttonId), name, {output + QStringLiteral("↓")}, {output + QStringLiteral("↑")});
}

inline InputMapPtr wheel(int direction, const QString &name, const QString &output)
{
    auto scroll = std::make_shared<InputMapAction_Scroll>(30);
    scroll->wheelDirection = direction;
    return named(scroll, name, {output});
}

// A tilt of 20 degrees to one side of level on an axis (0 roll, 1 pitch),
// with the exit two degrees back, as the simple view's tilt editor makes it.
inline InputMapPtr tilt(int axis, bool above)
{
    auto angle = std::make_shared<InputMapAction_Angle>(60);
    angle->axis = axis;
    angle->entryStart = above ? 2000 : 0;
    angle->entryEnd = above ? 3600 : 1600;
    angle->exitStart = above ? 1980 : 0;
    angle->exitEnd = above ? 3600 : 1620;
    return named(angle, QStringLiteral("Do Nothing"));
}

// Every input any model has, so the mouse works as a plain mouse from the
// first upload and every input shows an action the user can change: the
// buttons as the mouse buttons they are, the wheel scrolling, the thumb
// buttons back and forward, the small edge buttons through the DPI levels,
// and the triggers and tilts doing nothing.
inline InputMapList globalMappings()
{
    const QString doNothing = QStringLiteral("Do Nothing");
    InputMapList mappings{
        held(0, QStringLiteral("Left Click"), 1),
        held(1, QStringLiteral("Right Click"), 2),
        held(2, QStringLiteral("Middle Click"), 3),
        wheel(0, QStringLiteral("Scroll Up"), QStringLiteral("ScrollUp")),
        wheel(1, QStringLiteral("Scroll Down"), QStringLiteral("ScrollDown")),
        held(Button::bottomThumb, QStringLiteral("Back"), 4),
        held(Button::topThumb, QStringLiteral("Forward"), 5),
        named(buttonInput(5), QStringLiteral("Next DPI Level"), {QStringLiteral("DPILevel Next")}),
        named(buttonInput(6), QStringLiteral("Previous DPI Level"), {QStringLiteral("DPILevel Prev")}),
        held(7, QStringLiteral("Mouse Button 6"), 6),
        held(8, QStringLiteral("Mouse Button 7"), 7),
    };
    for (int trigger = 9; trigger <= 12; ++trigger)
        mappings << named(buttonInput(trigger), doNothing);
    mappings << tilt(0, false) << tilt(0, true) << tilt(1, false) << tilt(1, true);
    return mappings;
}

// The global profile with three DPI levels and every input mapped; "Desktop"
// (the default) with back and forward on the thumb buttons; "Games" with DPI
// levels of its own.
inline void buildStarterModel()
{
    PackageCreator *model = PackageCreator::instance();
    model->reset();
    ProfileData *global = model->addProfile(255, 255, globalProfileName);
    model->setOwnSettings(true, false);
    global->dpiRecord.levelCount = 3;
    global->dpiRecord.currentLevel = 1;
    global->dpiRecord.dpiValues = {800, 1600, 3200};
    global->inputMaps = globalMappings();

    ProfileData *desktop = model->addProfile(0, 255, QStringLiteral("Desktop"));
    desktop->isDefault = true;
    desktop->inputMaps = desktopMappings();

    ProfileData *games = model->addProfile(1, 255, QStringLiteral("Games"));
    model->setOwnSettings(true, false);
    games->dpiRecord.levelCount = 2;
    games->dpiRecord.currentLevel = 0;
    games->dpiRecord.dpiValues = {1600, 3200};
    model->setCurrentProfile(global);
}

// The predefined "Desktop" profile: a file of that one profile, without a
// global profile (written with the flags below).
inline void buildDesktopModel()
{
    PackageCreator *model = PackageCreator::instance();
    model->reset();
    ProfileData *global = model->addProfile(255, 255, globalProfileName);
    ProfileData *desktop = model->addProfile(0, 255, QStringLiteral("Desktop"));
    desktop->inputMaps = desktopMappings();
    model->setCurrentProfile(global);
}
inline const QList<quint8> desktopFlags = {0, 1};

} // namespace ShippedModels

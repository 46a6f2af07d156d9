#pragma once
// On/off switches are sliders of range 0 to 1. The user turns one by a
// click, a drag of its knob or the keys; the program then decides what the
// move comes to (taken, refused) and shows that, wherever the knob went on
// the way.

class QAbstractSlider;

// Shows the switch on (1) or off (0): the knob at that end and the green or
// red look, without emitting anything, so only the user's own moves reach
// its receivers. Drawn also where the knob already stands there, as after a
// drag or a key, whose move set the value before anyone decided on it. The
// slider behaves as a switch from then on (behaveAsSwitch).
void styleToggleSlider(QAbstractSlider *slider, bool on);

// Makes the slider take what turns a switch and nothing else: a click, a
// drag, Space and the slider's own keys (Left, Right, Home, End, ...) turn
// it; a wheel turned over it, as by a user scrolling past, leaves it as it
// is and goes on to what lies below. Once per slider; again does nothing.
void behaveAsSwitch(QAbstractSlider *slider);

// Turns the switch over as a click on it does: its receivers hear of it.
void flipToggleSlider(QAbstractSlider *slider);

#pragma once
// Input as a person makes it, through the X server's test extension: the
// pointer moved to a point of the screen, buttons and keys pressed and
// released. The server treats it as from the real devices, so pop-ups,
// grabs, focus and the window manager behave as they do for a person.
//
//     XTestInput input;                   // DISPLAY's server
//     QVERIFY(input.isOpen());
//     input.move({400, 300});
//     input.click(XTestInput::Left);
//     input.tap(0x61, {0xffe3});          // Ctrl+A, by keysym
//     input.releaseAll();                 // nothing left held down
//
// Coordinates are the server's pixels. Every call is sent at once.

#include <QPoint>
#include <QSet>
#include <QVector>

#include <cstdint>

struct xcb_connection_t;
struct _XCBKeySymbols;

class XTestInput
{
public:
    enum Button { Left = 1, Middle = 2, Right = 3, WheelUp = 4, WheelDown = 5, WheelLeft = 6, WheelRight = 7 };

    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    // Connected, and the server has the extension.
    bool isOpen() const { return m_open; }

    void move(QPoint point);
    void press(int button);
    void release(int button);
    void click(int button);
    // False when no key of the server's keyboard map makes that symbol.
    bool keyDown(uint32_t keysym);
    bool keyUp(uint32_t keysym);
    // The modifiers pressed in order, the key, all released in reverse.
    bool tap(uint32_t keysym, const QVector<uint32_t> &modifiers = {});
    // Releases every button and key still held down by this.
    void releaseAll();

private:
    uint8_t keycode(uint32_t keysym) const;
    void fake(uint8_t type, uint8_t detail, QPoint point = {});

    xcb_connection_t *m_connection = nullptr;
    _XCBKeySymbols *m_symbols = nullptr;
    uint32_t m_root = 0;
    bool m_open = false;
    QSet<int> m_buttonsDown;
    QSet<uint8_t> m_keysDown;
};

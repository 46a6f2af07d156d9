#include "XTestInput.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

XTestInput::XTestInput()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_test_get_version_reply_t *version =
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr);
    if (!version)
        return;
    std::free(version);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    m_open = m_symbols != nullptr;
}

XTestInput::~XTestInput()
{
    if (m_open)
        releaseAll();
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

void XTestInput::fake(uint8_t type, uint8_t detail, QPoint point)
{
    if (!m_open)
        return;
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE,
                        int16_t(point.x()), int16_t(point.y()), 0);
    xcb_flush(m_connection);
}

void XTestInput::move(QPoint point)
{
    fake(XCB_MOTION_NOTIFY, 0, point);
}

void XTestInput::press(int button)
{
    fake(XCB_BUTTON_PRESS, uint8_t(button));
    m_buttonsDown.insert(button);
}

void XTestInput::release(int button)
{
    fake(XCB_BUTTON_RELEASE, uint8_t(button));
    m_buttonsDown.remove(button);
}

void XTestInput::click(int button)
{
    press(button);
    release(button);
}

uint8_t XTestInput::keycode(uint32_t keysym) const
{
    if (!m_open)
        return 0;
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    const uint8_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
}

bool XTestInput::keyDown(uint32_t keysym)
{
    const uint8_t code = keycode(keysym);
    if (!code)
        return false;
    fake(XCB_KEY_PRESS, code);
    m_keysDown.insert(code);
    return true;
}

bool XTestInput::keyUp(uint32_t keysym)
{
    const uint8_t code = keycode(keysym);
    if (!code)
        return false;
    fake(XCB_KEY_RELEASE, code);
    m_keysDown.remove(code);
    return true;
}

bool XTestInput::tap(uint32_t keysym, const QVector<uint32_t> &modifiers)
{
    if (!keycode(keysym))
        return false;
    for (uint32_t modifier : modifiers)
        keyDown(modifier);
    keyDown(keysym);
    keyUp(keysym);
    for (int i = modifiers.size() - 1; i >= 0; --i)
        keyUp(modifiers.at(i));
    return true;
}

void XTestInput::releaseAll()
{
    for (uint8_t code : QSet<uint8_t>(m_keysDown))
        fake(XCB_KEY_RELEASE, code);
    m_keysDown.clear();
    for (int button : QSet<int>(m_buttonsDown))
        fake(XCB_BUTTON_RELEASE, uint8_t(button));
    m_buttonsDown.clear();
}

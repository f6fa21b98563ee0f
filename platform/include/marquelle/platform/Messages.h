// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace marquelle::platform {

// A message for a window procedure: the message id and its two parameters.
struct Message {
    std::uint32_t id = 0;
    std::uint32_t mp1 = 0;
    std::uint32_t mp2 = 0;
};

// Message ids of our window layer. Programs define their private messages from WM_USER on.
enum : std::uint32_t {
    WM_NULL = 0,
    WM_CREATE = 1,
    WM_PAINT = 2,
    WM_ERASEBACKGROUND = 3,
    WM_CLOSE = 4,
    WM_QUIT = 5,
    WM_CHAR = 6,
    WM_BUTTON1DOWN = 7, // left
    WM_BUTTON2DOWN = 8, // right
    WM_BUTTON3DOWN = 9, // middle
    WM_USER = 0x1000,
};

// WM_CHAR: flags in the low word of mp1; the character in the low word of mp2, the virtual key
// in its high word.
enum : std::uint16_t {
    KC_CHAR = 0x01,
    KC_VIRTUALKEY = 0x02,
    KC_KEYUP = 0x40,
};

enum : std::uint16_t {
    VK_BACKSPACE = 0x05,
    VK_ENTER = 0x08,
    VK_SPACE = 0x0C,
    VK_ESC = 0x0F,
    // Keys without a character of their own; a key not named here arrives as VK_OTHER.
    VK_TAB = 0x20,
    VK_SHIFT = 0x21,
    VK_CTRL = 0x22,
    VK_ALT = 0x23,
    VK_CAPSLOCK = 0x24,
    VK_PAGEUP = 0x25,
    VK_PAGEDOWN = 0x26,
    VK_END = 0x27,
    VK_HOME = 0x28,
    VK_LEFT = 0x29,
    VK_UP = 0x2A,
    VK_RIGHT = 0x2B,
    VK_DOWN = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x30, // VK_F1 + n - 1 is function key n, up to F12
    VK_OTHER = 0xFF,
};

constexpr std::uint32_t makeCharMp1(std::uint16_t flags) {
    return flags;
}
constexpr std::uint32_t makeCharMp2(std::uint16_t character, std::uint16_t virtualKey) {
    return static_cast<std::uint32_t>(character) | (static_cast<std::uint32_t>(virtualKey) << 16);
}
constexpr std::uint16_t lowWord(std::uint32_t value) {
    return static_cast<std::uint16_t>(value);
}
constexpr std::uint16_t highWord(std::uint32_t value) {
    return static_cast<std::uint16_t>(value >> 16);
}

} // namespace marquelle::platform

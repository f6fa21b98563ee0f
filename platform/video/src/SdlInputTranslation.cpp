// SPDX-License-Identifier: GPL-3.0-or-later
#include "SdlInputTranslation.h"

namespace marquelle::platform {
namespace {

// What one key stands for: KC_ flags saying which of the other two fields count, a character code,
// and a virtual key code.
struct KeyMeaning {
    std::uint16_t flags = 0;
    std::uint16_t character = 0;
    std::uint16_t virtualKey = 0;
};

KeyMeaning characterKey(std::uint16_t character, std::uint16_t virtualKey) {
    return {KC_CHAR | KC_VIRTUALKEY, character, virtualKey};
}

KeyMeaning letterKey(SDL_Keycode key, Uint16 modifiers) {
    const bool shifted = (modifiers & KMOD_SHIFT) != 0;
    const bool capsLock = (modifiers & KMOD_CAPS) != 0;
    const auto lowerCase = static_cast<std::uint16_t>(key);
    // SDL's letter keycodes are lower-case ASCII, so the upper case lies at the same offset from
    // 'A'.
    const auto upperCase = static_cast<std::uint16_t>(lowerCase - 'a' + 'A');
    // Shift and Caps Lock cancel each other: Shift with Caps Lock on gives 'q' for the Q key,
    // while either one alone gives 'Q'. Letters carry no virtual key.
    return {KC_CHAR, shifted != capsLock ? upperCase : lowerCase, 0};
}

std::uint16_t virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // SDLK_F1 to SDLK_F12 are consecutive, so F5 becomes VK_F1 plus 4.
        return static_cast<std::uint16_t>(VK_F1 + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CTRL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_ALT;
    case SDLK_CAPSLOCK:
        return VK_CAPSLOCK;
    case SDLK_PAGEUP:
        return VK_PAGEUP;
    case SDLK_PAGEDOWN:
        return VK_PAGEDOWN;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    default:
        // Any key not listed still reaches the procedure, as VK_OTHER.
        return VK_OTHER;
    }
}

KeyMeaning meaningOf(const SDL_Keysym& keysym) {
    switch (keysym.sym) {
    case SDLK_SPACE:
        return characterKey(' ', VK_SPACE);
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return characterKey('\r', VK_ENTER);
    case SDLK_BACKSPACE:
        return characterKey('\b', VK_BACKSPACE);
    // Escape is a character too, but what the window procedure acts on is its virtual key.
    case SDLK_ESCAPE:
        return characterKey(0x1B, VK_ESC);
    // The full stop a presentation remote sends for its black-screen button.
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD:
        // The full stop has no virtual key, so it acts only as a character.
        return {KC_CHAR, '.', 0};
    default:
        break;
    }
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
        return letterKey(keysym.sym, keysym.mod);
    }
    // Every other key is a virtual key only, and its character field stays 0.
    return {KC_VIRTUALKEY, 0, virtualKeyOf(keysym.sym)};
}

Message keyMessage(const SDL_KeyboardEvent& key) {
    KeyMeaning meaning = meaningOf(key.keysym);
    if (key.type == SDL_KEYUP) {
        // Press and release give the same meaning; only the KC_KEYUP flag tells them apart.
        meaning.flags |= KC_KEYUP;
    }
    return {WM_CHAR, makeCharMp1(meaning.flags),
            makeCharMp2(meaning.character, meaning.virtualKey)};
}

std::optional<std::uint32_t> buttonMessageId(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return WM_BUTTON1DOWN;
    case SDL_BUTTON_RIGHT:
        return WM_BUTTON2DOWN;
    case SDL_BUTTON_MIDDLE:
        return WM_BUTTON3DOWN;
    default:
        // Other buttons, such as the side buttons, give no message.
        return std::nullopt;
    }
}

std::optional<Message> buttonMessage(const SDL_MouseButtonEvent& button,
                                     std::int32_t screenHeight) {
    const auto id = buttonMessageId(button.button);
    if (!id) {
        return std::nullopt;
    }
    const auto x = static_cast<std::uint16_t>(button.x);
    // SDL counts y from the top and the message counts from the bottom. On a 1080-high screen, y 0
    // becomes 1079 and y 1079 becomes 0.
    const auto y = static_cast<std::uint16_t>(screenHeight - 1 - button.y);
    return Message{*id, static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16), 0};
}

} // namespace

std::optional<Message> translateInput(const SDL_Event& event, std::int32_t screenHeight) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return keyMessage(event.key);
    case SDL_MOUSEBUTTONDOWN:
        return buttonMessage(event.button, screenHeight);
    // Button releases, pointer motion and all other events give nothing.
    default:
        return std::nullopt;
    }
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/PresentWindowProcedure.h"

#include "marquelle/present/SlideThreads.h"

namespace marquelle::present {

namespace {

using platform::Message;

constexpr std::uint16_t characterBackspace = 8;
constexpr std::uint16_t characterEnter = 13;
constexpr std::uint16_t characterEscape = 27;
constexpr std::uint16_t characterSpace = 32;
constexpr std::uint16_t characterG = 0x47;
constexpr std::uint16_t characterQ = 0x51;
constexpr std::uint16_t characterFullStop = '.';

enum class ArmedInput { Nothing, Space, Enter, LeftButton, RightButton };

void arm(PresenterState& state, ArmedInput input) {
    state.armedSpace = input == ArmedInput::Space ? 1 : 0;
    state.armedEnter = input == ArmedInput::Enter ? 1 : 0;
    state.armedLeftButton = input == ArmedInput::LeftButton ? 1 : 0;
    state.armedRightButton = input == ArmedInput::RightButton ? 1 : 0;
}

// A mouse choice other than left (0) counts as the right button, as a key choice other than
// Space (0) counts as Enter: every arming of a class arms an input that can be pressed.
void applyArming(PresenterState& state, const Message& message) {
    const std::uint16_t choice = platform::lowWord(message.mp2);
    switch (platform::lowWord(message.mp1)) {
    case advanceKeyboard:
        arm(state, choice == 0 ? ArmedInput::Space : ArmedInput::Enter);
        break;
    case advanceMouse:
        arm(state, choice == 0 ? ArmedInput::LeftButton : ArmedInput::RightButton);
        break;
    case advanceNone:
        arm(state, ArmedInput::Nothing);
        break;
    default:
        break;
    }
}

bool anythingArmed(const PresenterState& state) {
    return state.armedSpace != 0 || state.armedEnter != 0 || state.armedLeftButton != 0 ||
           state.armedRightButton != 0;
}

// A held show is let go by any key or button that moves a show on; it moves nothing then.
void advanceIf(PresenterState& state, std::int32_t armed) {
    if (state.pause != ShowPause::Running) {
        resumeShow(state);
        return;
    }
    if (armed != 0) {
        state.pres(5).post();
    }
}

// A remote's next key: whatever key or button the slide waits for.
void advanceByRemote(PresenterState& state) {
    advanceIf(state, anythingArmed(state) ? 1 : 0);
}

void togglePause(PresenterState& state, ShowPause kind) {
    if (state.pause == ShowPause::Running) {
        pauseShow(state, kind);
    } else {
        resumeShow(state);
    }
}

// True on the second press, which also starts the count again.
bool secondPress(std::int32_t& pressCount) {
    ++pressCount;
    if (pressCount < 2) {
        return false;
    }
    pressCount = 0;
    return true;
}

void requestAbort(PresenterState& state) {
    state.abortRequested.store(1);
}

std::uint32_t handleCharacter(PresenterState& state, const Message& message) {
    const std::uint16_t flags = platform::lowWord(message.mp1);
    const std::uint16_t character = platform::lowWord(message.mp2);
    const std::uint16_t virtualKey = platform::highWord(message.mp2);
    switch (character) {
    case characterSpace:
        advanceIf(state, state.armedSpace);
        return 0;
    case characterEnter:
        advanceIf(state, state.armedEnter);
        return 0;
    case characterBackspace:
        muteShow(state);
        return 0;
    case characterG:
        if (secondPress(state.gPressCount)) {
            acknowledgementSignal(state);
        }
        return 0;
    case characterQ:
        if (secondPress(state.qPressCount)) {
            // A plain store: whatever the sequencer does to the mode meanwhile, the show ends
            // after the running pass.
            state.cycleMode.store(0);
            acknowledgementSignal(state);
        }
        return 0;
    case 'P':
    case 'p':
        togglePause(state, ShowPause::Held);
        return 0;
    case 'B':
    case 'b':
    case characterFullStop:
        togglePause(state, ShowPause::Black);
        return 0;
    default:
        break;
    }
    // Escape may come as a character too; it must still request the abort.
    if (character == characterEscape ||
        ((flags & platform::KC_VIRTUALKEY) != 0 && virtualKey == platform::VK_ESC)) {
        requestAbort(state);
        return 0;
    }
    return state.services.window.defaultProcedure(message);
}

std::uint32_t handleVirtualKey(PresenterState& state, const Message& message) {
    switch (platform::highWord(message.mp2)) {
    case platform::VK_ESC:
        requestAbort(state);
        return 0;
    case platform::VK_PAGEDOWN:
    case platform::VK_RIGHT:
    case platform::VK_DOWN:
        advanceByRemote(state);
        return 0;
    case platform::VK_PAGEUP:
    case platform::VK_LEFT:
    case platform::VK_UP:
        if (state.pause == ShowPause::Running) {
            requestBack(state);
        }
        return 0;
    default:
        return state.services.window.defaultProcedure(message);
    }
}

std::uint32_t handleKey(PresenterState& state, const Message& message) {
    const std::uint16_t flags = platform::lowWord(message.mp1);
    if ((flags & platform::KC_KEYUP) != 0) {
        return 0;
    }
    if ((flags & platform::KC_CHAR) != 0) {
        return handleCharacter(state, message);
    }
    if ((flags & platform::KC_VIRTUALKEY) != 0) {
        return handleVirtualKey(state, message);
    }
    return 0;
}

} // namespace

void acknowledgementSignal(PresenterState& state) {
    platform::ToneOutput& tones = state.services.tones;
    // The window thread's own pauses: a held show still hears its acknowledgement.
    platform::Clock& clock = state.showClock.base();
    tones.tone(200, 200);
    clock.sleepMs(100);
    tones.tone(500, 200);
    clock.sleepMs(100);
    tones.tone(1000, 200);
}

std::uint32_t PresentWndProc(PresenterState& state, const Message& message) {
    switch (message.id) {
    case platform::WM_CREATE:
        state.gPressCount = 0;
        return 0;
    case platform::WM_PAINT:
    case platform::WM_ERASEBACKGROUND:
        // The window keeps and shows again what was drawn on it; it starts black.
        return 0;
    case platform::WM_BUTTON1DOWN:
        advanceIf(state, state.armedLeftButton);
        return 0;
    case platform::WM_BUTTON2DOWN:
        advanceIf(state, state.armedRightButton);
        return 0;
    case platform::WM_CHAR:
        return handleKey(state, message);
    case UM_SETADVANCE:
        applyArming(state, message);
        return 0;
    default:
        return state.services.window.defaultProcedure(message);
    }
}

} // namespace marquelle::present

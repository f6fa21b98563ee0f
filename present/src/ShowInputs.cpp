// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowInputs.h"

#include "marquelle/present/PresentWindowProcedure.h"

#include <mutex>

namespace marquelle::present {

namespace {

// An automatic press, delivered through the window's queue so that it is checked against the
// arming in force when the window thread gets to it: mp1 the arming, mp2 the key.
constexpr std::uint32_t UM_AUTOPRESS = platform::WM_USER + 6;

bool changesArming(const platform::Message& message) {
    const std::uint16_t inputClass = platform::lowWord(message.mp1);
    return message.id == UM_SETADVANCE && (inputClass == advanceKeyboard ||
                                           inputClass == advanceMouse || inputClass == advanceNone);
}

} // namespace

// Scheduled presses may fire after the show: they go through this gate, which the show closes.
struct ShowInputs::Gate {
    std::mutex mutex;
    platform::PresenterWindow* window = nullptr;

    void post(const platform::Message& message) {
        std::lock_guard lock(mutex);
        if (window != nullptr) {
            window->postQueueMessage(message);
        }
    }
};

ShowInputs::ShowInputs(PresenterState& state, std::optional<std::int64_t> pressAfterMs)
    : state_(state), pressAfterMs_(pressAfterMs), gate_(std::make_shared<Gate>()) {
    gate_->window = &state.services.window;
}

ShowInputs::~ShowInputs() {
    close();
}

void ShowInputs::close() {
    std::lock_guard lock(gate_->mutex);
    gate_->window = nullptr;
}

std::uint32_t ShowInputs::procedure(const platform::Message& message) {
    if (message.id == UM_AUTOPRESS) {
        if (message.mp1 != arming_) {
            return 0;
        }
        // A press on a held show only lets it go on, as anyone's would; the input is pressed
        // again later.
        const bool held = state_.pause != ShowPause::Running;
        const std::uint32_t result =
            PresentWndProc(state_, inputMessage(static_cast<ShowKey>(message.mp2)));
        if (held) {
            pressLater(static_cast<ShowKey>(message.mp2));
        }
        return result;
    }
    const std::uint32_t result = PresentWndProc(state_, message);
    if (changesArming(message)) {
        armed();
    }
    return result;
}

void ShowInputs::armed() {
    ++arming_;
    if (!pressAfterMs_) {
        return;
    }
    if (state_.armedSpace != 0) {
        pressLater(ShowKey::Space);
    } else if (state_.armedEnter != 0) {
        pressLater(ShowKey::Enter);
    } else if (state_.armedLeftButton != 0) {
        pressLater(ShowKey::LeftButton);
    } else if (state_.armedRightButton != 0) {
        pressLater(ShowKey::RightButton);
    }
}

void ShowInputs::pressLater(ShowKey key) {
    pressAt(state_.services.clock.nowMs() + *pressAfterMs_,
            {UM_AUTOPRESS, arming_, static_cast<std::uint32_t>(key)});
}

void ShowInputs::schedule(const std::vector<ScheduledInput>& inputs) {
    for (const ScheduledInput& input : inputs) {
        pressAt(input.atMs, inputMessage(input.key));
    }
}

void ShowInputs::pressAt(std::int64_t atMs, const platform::Message& message) {
    state_.services.clock.schedule(atMs, [gate = gate_, message] { gate->post(message); });
}

} // namespace marquelle::present

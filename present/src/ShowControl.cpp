// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/SlideThreads.h"

#include <mutex>

namespace marquelle::present {

namespace {

// The devices hold their sound where it is; the fades hold with the clock.
void holdSound(PresenterState& state, bool held) {
    // Holding soundDeviceMutex keeps the device ids from changing under the loop. A zero id means
    // no device is open and is skipped.
    std::lock_guard lock(state.soundDeviceMutex);
    platform::MediaDevices& devices = state.services.devices;
    for (const platform::DeviceId device : {state.fileDevice.load(), state.cdDevice.load()}) {
        if (device != 0) {
            if (held) {
                devices.pause(device);
            } else {
                devices.resume(device);
            }
        }
    }
}

} // namespace

// Pausing works only from Running, so a second pause of either kind is ignored, as is a request to
// "pause" as Running. The clock stops first, then the sound, then the black cover goes on.
void pauseShow(PresenterState& state, ShowPause kind) {
    if (state.pause != ShowPause::Running || kind == ShowPause::Running) {
        return;
    }
    state.pause = kind;
    state.showClock.pause();
    holdSound(state, true);
    if (kind == ShowPause::Black) {
        state.services.window.setCovered(true);
    }
    state.services.trace.record("pause", {{"slide", state.slideOnScreen.load()},
                                          {"black", kind == ShowPause::Black ? 1 : 0}});
}

// Resuming undoes the pause in reverse order, uncovering first and restarting the show clock last.
void resumeShow(PresenterState& state) {
    if (state.pause == ShowPause::Running) {
        return;
    }
    const bool black = state.pause == ShowPause::Black;
    state.pause = ShowPause::Running;
    if (black) {
        state.services.window.setCovered(false);
    }
    holdSound(state, false);
    state.services.trace.record("resume", {{"slide", state.slideOnScreen.load()}});
    state.showClock.resume();
}

void requestBack(PresenterState& state) {
    // The flag is set through the clock's change call, not written directly.
    state.services.clock.change([&state] { state.backPending = true; });
}

} // namespace marquelle::present

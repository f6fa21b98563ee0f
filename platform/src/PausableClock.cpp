// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/PausableClock.h"

#include <algorithm>

namespace marquelle::platform {

// True only when this call did the pausing; pausedAtMs_ lets a running timed wait count time only
// up to the pause.
bool PausableClock::pause() {
    // Read outside change(): its update must not call the clock.
    const std::int64_t atMs = base_.nowMs();
    bool changed = false;
    base_.change([this, atMs, &changed] {
        changed = !paused_;
        if (changed) {
            paused_ = true;
            pausedAtMs_ = atMs;
        }
    });
    return changed;
}

// Returns whether the clock was paused; change() wakes waits blocked on the pause.
bool PausableClock::resume() {
    bool changed = false;
    base_.change([this, &changed] {
        changed = paused_;
        paused_ = false;
    });
    return changed;
}

bool PausableClock::paused() {
    bool value = false;
    base_.change([this, &value] { value = paused_; });
    return value;
}

// Only running time counts: time spent paused does not shorten the sleep.
void PausableClock::sleepMs(std::int64_t durationMs) {
    if (durationMs > 0) {
        waitRunning(nullptr, durationMs);
    }
}

bool PausableClock::waitUntilOrTimeout(const std::function<bool()>& ready,
                                       std::int64_t deadlineMs) {
    // A deadline already past leaves zero or less, so the call only waits until ready holds or the
    // clock runs, then reports the ready result.
    return waitRunning(&ready, deadlineMs - base_.nowMs()) == Outcome::Ready;
}

PausableClock::Outcome PausableClock::waitRunning(const std::function<bool()>* ready,
                                                  std::int64_t runningMs) {
    std::int64_t leftMs = runningMs;
    bool readyHeld = false;
    // readyHeld keeps the last answer of `ready`, so after a wait returns the loop can tell a
    // ready wake from a resume or a timeout; a null `ready` (a sleep) never holds.
    const auto isReady = [ready, &readyHeld] {
        readyHeld = ready != nullptr && (*ready)();
        return readyHeld;
    };
    while (true) {
        // While paused, blocks until ready or resumed; no running time passes here.
        if (!base_.waitUntil([this, &isReady] { return isReady() || !paused_; })) {
            return Outcome::Deadlocked;
        }
        if (readyHeld) {
            return Outcome::Ready;
        }
        if (leftMs <= 0) {
            return Outcome::RanOut;
        }
        const std::int64_t startMs = base_.nowMs();
        std::int64_t pausedAtMs = 0;
        // Waits for the rest of the running time, stopping early when ready holds or a pause
        // begins.
        const bool woke = base_.waitUntilOrTimeout(
            [this, &isReady, &pausedAtMs] {
                if (isReady()) {
                    return true;
                }
                pausedAtMs = pausedAtMs_;
                return paused_;
            },
            startMs + leftMs);
        if (readyHeld) {
            return Outcome::Ready;
        }
        if (!woke) {
            // A timeout from a deadlocked base clock is reported as a deadlock rather than as time
            // running out.
            return base_.deadlocked() ? Outcome::Deadlocked : Outcome::RanOut;
        }
        // Only the time until the pause counts; the pause may even have come before the wait.
        leftMs -= std::clamp<std::int64_t>(pausedAtMs - startMs, 0, leftMs);
    }
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"

#include <cstdint>
#include <functional>

namespace marquelle::platform {

// A clock over another whose sleeps and timed waits can be held: while it is paused no sleep
// ends and no deadline of a timed wait draws nearer, and on resume each goes on with the time it
// had left. Time itself (nowMs) keeps running on the clock beneath, so whatever is stamped with
// it (a trace, a movie's frames) shows the pause for as long as it lasted. Untimed waits,
// changes, scheduled actions and participants are the clock beneath's own.
class PausableClock final : public Clock {
  public:
    explicit PausableClock(Clock& base) : base_(base) {}

    // Any thread; a pause while paused, or a resume while running, changes nothing. True when
    // it changed the state.
    bool pause();
    bool resume();
    [[nodiscard]] bool paused();

    [[nodiscard]] Clock& base() const { return base_; }

    [[nodiscard]] std::int64_t nowMs() override { return base_.nowMs(); }
    void sleepMs(std::int64_t durationMs) override;
    bool waitUntil(const std::function<bool()>& ready) override { return base_.waitUntil(ready); }
    // The deadline is taken as a span from now, which the pauses then lengthen.
    bool waitUntilOrTimeout(const std::function<bool()>& ready, std::int64_t deadlineMs) override;
    void change(const std::function<void()>& update) override { base_.change(update); }
    void schedule(std::int64_t atMs, std::function<void()> action) override {
        base_.schedule(atMs, std::move(action));
    }
    void join() override { base_.join(); }
    void leave() override { base_.leave(); }
    [[nodiscard]] bool deadlocked() override { return base_.deadlocked(); }
    void onDeadlock(std::function<void()> report) override { base_.onDeadlock(std::move(report)); }

  private:
    enum class Outcome { Ready, RanOut, Deadlocked };
    // Waits for `ready` (may be null) for `runningMs` of time that is not paused.
    Outcome waitRunning(const std::function<bool()>* ready, std::int64_t runningMs);

    Clock& base_;
    // Guarded by the base clock's lock.
    bool paused_ = false;
    std::int64_t pausedAtMs_ = 0;
};

} // namespace marquelle::platform

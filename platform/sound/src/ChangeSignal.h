// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace marquelle::platform {

// Wakes the threads that wait for a sound to end. SDL_mixer's finished callbacks run on the
// audio thread (or under its lock), so notify() takes only this signal's own lock and calls
// nothing else. Waiters look at the sound's state themselves and wait in short slices, so a
// notification that falls between their look and their wait costs at most one slice.
class ChangeSignal {
  public:
    static ChangeSignal& instance();

    void notify() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }

    [[nodiscard]] std::uint64_t count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

    void waitPast(std::uint64_t seen, std::chrono::milliseconds slice) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, slice, [&] { return count_ != seen; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

// Blocks until `stillPlaying` turns false.
template <typename Predicate> void waitWhilePlaying(Predicate stillPlaying) {
    constexpr std::chrono::milliseconds slice{20};
    ChangeSignal& signal = ChangeSignal::instance();
    for (;;) {
        const std::uint64_t seen = signal.count();
        if (!stillPlaying()) {
            return;
        }
        signal.waitPast(seen, slice);
    }
}

} // namespace marquelle::platform

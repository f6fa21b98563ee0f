// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReportingErrors.h"
#include "marquelle/platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace marquelle::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Far enough for any show, near enough that the time point cannot overflow (about 35 years).
constexpr std::int64_t latestMs = std::int64_t{1} << 40;

// Real time: milliseconds since construction on the steady clock, one mutex and condition variable
// shared by waits and changes, and a timer thread that runs scheduled actions in time order.
class RealClock final : public Clock {
  public:
    // timer_ is declared last, so every member it uses is built before the thread starts.
    RealClock() : timer_([this] { runTimer(); }) {}

    // stopping_ is set under the timer's lock so runTimer cannot miss the wakeup between its check
    // and its wait; join() waits for an action already running.
    ~RealClock() override {
        {
            std::lock_guard lock(timerMutex_);
            stopping_ = true;
        }
        timerWake_.notify_all();
        timer_.join();
    }

    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;

    std::int64_t nowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start_)
            .count();
    }

    void sleepMs(std::int64_t durationMs) override {
        if (durationMs > 0) {
            // Capped at latestMs so the duration stays in range.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(durationMs, latestMs)));
        }
    }

    // Never reports a deadlock: if `ready` never holds, the wait never ends.
    bool waitUntil(const std::function<bool()>& ready) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, ready);
        return true;
    }

    bool waitUntilOrTimeout(const std::function<bool()>& ready, std::int64_t deadlineMs) override {
        std::unique_lock lock(mutex_);
        // Returns the last answer of `ready`, so reaching the deadline without it gives false.
        return changed_.wait_until(lock, timePoint(deadlineMs), ready);
    }

    // Every waiter re-checks its predicate after the update; predicates run under mutex_.
    void change(const std::function<void()>& update) override {
        {
            std::lock_guard lock(mutex_);
            update();
        }
        changed_.notify_all();
    }

    // Actions with the same time run in the order they were scheduled, as a multimap adds equal
    // keys after the existing ones.
    void schedule(std::int64_t atMs, std::function<void()> action) override {
        {
            std::lock_guard lock(timerMutex_);
            actions_.emplace(atMs, std::move(action));
        }
        timerWake_.notify_all();
    }

    // Participation and deadlock detection mean nothing in real time, so these do nothing.
    void join() override {}
    void leave() override {}
    bool deadlocked() override { return false; }
    void onDeadlock(std::function<void()>) override {}

  private:
    SteadyClock::time_point timePoint(std::int64_t clockMs) const {
        // Clamped: a negative time maps to the start, anything beyond latestMs to latestMs.
        return start_ + std::chrono::milliseconds(std::clamp(clockMs, std::int64_t{0}, latestMs));
    }

    void runTimer() {
        std::unique_lock lock(timerMutex_);
        while (!stopping_) {
            if (actions_.empty()) {
                timerWake_.wait(lock);
                continue;
            }
            const auto next = actions_.begin();
            const auto dueAt = timePoint(next->first);
            if (SteadyClock::now() < dueAt) {
                // Wakes when the action is due or a new one is scheduled, then checks again from
                // the earliest.
                timerWake_.wait_until(lock, dueAt);
                continue;
            }
            std::function<void()> action = std::move(next->second);
            actions_.erase(next);
            // The action runs without the timer's lock so it may schedule more actions; it is
            // destroyed before relocking, so what it captured is released outside the lock.
            lock.unlock();
            runReportingErrors("a scheduled action", action);
            action = nullptr;
            lock.lock();
        }
    }

    const SteadyClock::time_point start_ = SteadyClock::now();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    std::multimap<std::int64_t, std::function<void()>> actions_;
    bool stopping_ = false;
    std::thread timer_; // last: it starts using the members above at once
};

} // namespace

std::unique_ptr<Clock> makeRealClock() {
    return std::make_unique<RealClock>();
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReportingErrors.h"
#include "marquelle/platform/Clock.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace marquelle::platform {

namespace {

// Largest int64; sleepMs clamps to it so a long sleep cannot overflow.
constexpr std::int64_t noDeadline = std::numeric_limits<std::int64_t>::max();

// One thread blocked in a wait of the clock. Whoever releases it decides its result and, for a
// participant, counts it as runnable again at once, so that time cannot move on between the
// release and the moment the thread actually wakes.
struct Waiter {
    // Points at the predicate of the blocked call, valid while the Waiter stays in waiters_.
    const std::function<bool()>* ready;
    std::int64_t deadlineMs;
    bool participant;
    // Whoever ends the wait sets released and result together under mutex_.
    bool released = false;
    bool result = false;
};

// Simulated time: nowMs_ moves only when every participant is blocked in a wait of this clock. It
// then jumps to the earliest deadline, or first starts a scheduled action due no later, which runs
// on the helper thread as one more participant. When nothing can move time, the clock is
// deadlocked and every wait returns false.
class VirtualClock final : public Clock {
  public:
    // helper_ runs scheduled actions one at a time; it is declared last, so the members it uses
    // exist first.
    VirtualClock() : helper_([this] { runActions(); }) {}

    // An action still waiting (an input that sleeps) gives up, so that the helper can end.
    ~VirtualClock() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Every wait still blocked returns false.
            releaseAll();
        }
        changed_.notify_all();
        // Waits for an action already running to return.
        helper_.join();
    }

    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    std::int64_t nowMs() override {
        std::lock_guard lock(mutex_);
        return nowMs_;
    }

    void sleepMs(std::int64_t durationMs) override {
        // A sleep is a wait that is never ready, ended only by its deadline, a deadlock or
        // stopping.
        static const std::function<bool()> neverReady = [] { return false; };
        if (durationMs <= 0) {
            return;
        }
        std::unique_lock lock(mutex_);
        // Example: at 100 a sleep of max-50 gives noDeadline instead of wrapping to a negative
        // time.
        const std::int64_t deadlineMs =
            durationMs >= noDeadline - nowMs_ ? noDeadline : nowMs_ + durationMs;
        block(lock, neverReady, deadlineMs);
    }

    // False only when released by a deadlock or by stopping.
    bool waitUntil(const std::function<bool()>& ready) override {
        std::unique_lock lock(mutex_);
        return block(lock, ready, noDeadline);
    }

    bool waitUntilOrTimeout(const std::function<bool()>& ready, std::int64_t deadlineMs) override {
        std::unique_lock lock(mutex_);
        return block(lock, ready, deadlineMs);
    }

    // Each waiter whose predicate now holds is released true and counted runnable under the same
    // lock, so time cannot step before the woken threads run. Predicates run under mutex_ and must
    // not call the clock.
    void change(const std::function<void()>& update) override {
        std::lock_guard lock(mutex_);
        update();
        for (Waiter* waiter : waiters_) {
            if (!waiter->released && (*waiter->ready)()) {
                release(*waiter, true);
            }
        }
        changed_.notify_all();
    }

    // Does not step time: a due action starts the next time every participant is blocked.
    void schedule(std::int64_t atMs, std::function<void()> action) override {
        std::lock_guard lock(mutex_);
        actions_.emplace(atMs, std::move(action)); // after any action already due at `atMs`
    }

    // A thread may join more than once; memberships_ counts the joins of each thread, and each
    // join adds one participant and one runnable.
    void join() override {
        std::lock_guard lock(mutex_);
        ++memberships_[std::this_thread::get_id()];
        ++participants_;
        ++runnable_;
    }

    // The leaving thread may have been the last runnable one, so time may step here.
    void leave() override {
        std::unique_lock lock(mutex_);
        dropMembership();
        --participants_;
        --runnable_;
        stepIfAllBlocked(lock);
    }

    bool deadlocked() override {
        std::lock_guard lock(mutex_);
        return deadlocked_;
    }

    void onDeadlock(std::function<void()> report) override {
        std::lock_guard lock(mutex_);
        onDeadlock_ = std::move(report);
    }

  private:
    // Decides whether a wait counts against runnable_.
    bool isParticipant() const { return memberships_.contains(std::this_thread::get_id()); }

    void dropMembership() {
        const auto found = memberships_.find(std::this_thread::get_id());
        assert(found != memberships_.end() && "leave() without join() on this thread");
        if (found != memberships_.end() && --found->second == 0) {
            memberships_.erase(found);
        }
    }

    bool block(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
               std::int64_t deadlineMs) {
        // A predicate already true returns at once, even after a deadlock.
        if (ready()) {
            return true;
        }
        // Deadlocked, stopping or a deadline already reached returns false without blocking.
        if (deadlocked_ || stopping_ || deadlineMs <= nowMs_) {
            return false;
        }
        // The waiter lives on this stack; it is erased from waiters_ below before the call
        // returns.
        Waiter waiter{&ready, deadlineMs, isParticipant()};
        const auto position = waiters_.insert(waiters_.end(), &waiter);
        // This may have been the last runnable participant, so it may step time itself and even
        // release its own wait at once.
        if (waiter.participant) {
            --runnable_;
            stepIfAllBlocked(lock);
        }
        // Waits on `released`, not on the predicate: the releaser has already decided the result.
        changed_.wait(lock, [&waiter] { return waiter.released; });
        waiters_.erase(position);
        return waiter.result;
    }

    void release(Waiter& waiter, bool result) {
        waiter.released = true;
        waiter.result = result;
        if (waiter.participant) {
            ++runnable_;
        }
    }

    // Releases the waits ending by now; participants' only when `includeParticipants`.
    void releaseDueWaits(bool includeParticipants) {
        for (Waiter* waiter : waiters_) {
            if (!waiter->released && waiter->deadlineMs <= nowMs_ &&
                (includeParticipants || !waiter->participant)) {
                // The result is the predicate's answer at that instant, so a timed wait whose
                // condition holds at its deadline returns true.
                release(*waiter, (*waiter->ready)());
            }
        }
    }

    // Only blocked participants' deadlines drive time; those of other threads never do.
    std::int64_t earliestParticipantDeadline() const {
        std::int64_t earliestMs = noDeadline;
        for (const Waiter* waiter : waiters_) {
            if (waiter->participant && !waiter->released) {
                earliestMs = std::min(earliestMs, waiter->deadlineMs);
            }
        }
        return earliestMs;
    }

    // Called wherever the count of runnable participants may have dropped to zero.
    void stepIfAllBlocked(std::unique_lock<std::mutex>& lock) {
        if (participants_ == 0 || runnable_ > 0 || deadlocked_ || stopping_) {
            return;
        }
        // An action due no later than the earliest deadline starts first: action at 500 and
        // deadline 800 start the action at 500; with deadline 300 time goes to 300 first.
        const std::int64_t deadlineMs = earliestParticipantDeadline();
        // An action cannot start while the helper is still blocked inside the previous one.
        if (!actionRunning_ && !actions_.empty() && actions_.begin()->first <= deadlineMs) {
            startNextAction();
        } else if (deadlineMs != noDeadline) {
            // Time jumps to the deadline and every wait due by then is released.
            nowMs_ = deadlineMs;
            releaseDueWaits(true);
        } else {
            // No deadline and no startable action: nothing can ever wake a participant.
            deadlocked_ = true;
            reportDeadlock(lock);
        }
        // Wakes released waiters and the helper waiting for dueAction_.
        changed_.notify_all();
    }

    // Time never goes back. The action counts as a runnable participant before the helper picks it
    // up, so time cannot step in between; participants due at the same millisecond stay blocked,
    // so the action runs first.
    void startNextAction() {
        const auto next = actions_.begin();
        nowMs_ = std::max(nowMs_, next->first);
        dueAction_ = std::move(next->second);
        actions_.erase(next);
        actionRunning_ = true;
        ++participants_;
        ++runnable_;
        releaseDueWaits(false);
    }

    // The report runs before any wait returns false, so it comes first in a trace of the unwinding.
    void reportDeadlock(std::unique_lock<std::mutex>& lock) {
        // Copied and run without the lock, so the report may call the clock.
        const std::function<void()> report = onDeadlock_;
        if (report) {
            lock.unlock();
            runReportingErrors("the deadlock report", report);
            lock.lock();
        }
        // Every blocked wait then returns false.
        releaseAll();
    }

    void releaseAll() {
        for (Waiter* waiter : waiters_) {
            if (!waiter->released) {
                release(*waiter, false);
            }
        }
    }

    void runActions() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || dueAction_.has_value(); });
            if (stopping_) {
                return;
            }
            std::function<void()> action = std::move(*dueAction_);
            dueAction_.reset();
            // The helper joins for the action, so waits inside it count as a participant's waits.
            ++memberships_[std::this_thread::get_id()];
            lock.unlock();
            runReportingErrors("a scheduled action", action);
            action = nullptr;
            lock.lock();
            dropMembership();
            // The action is done: the counts it added are dropped, and time may step.
            actionRunning_ = false;
            --participants_;
            --runnable_;
            stepIfAllBlocked(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t nowMs_ = 0;
    int participants_ = 0;
    int runnable_ = 0; // participants not blocked in a wait of this clock, and the running action
    // Joins per thread; a thread is a participant while its count is above zero.
    std::unordered_map<std::thread::id, int> memberships_;
    // A list, so the iterator each block() keeps stays valid while other waiters come and go.
    std::list<Waiter*> waiters_;
    std::multimap<std::int64_t, std::function<void()>> actions_;
    // The handoff from stepIfAllBlocked to the helper thread.
    std::optional<std::function<void()>> dueAction_;
    // True from the start of an action until the helper has finished it.
    bool actionRunning_ = false;
    bool deadlocked_ = false;
    bool stopping_ = false;
    std::function<void()> onDeadlock_;
    std::thread helper_; // last: it starts using the members above at once
};

} // namespace

std::unique_ptr<Clock> makeVirtualClock() {
    return std::make_unique<VirtualClock>();
}

} // namespace marquelle::platform

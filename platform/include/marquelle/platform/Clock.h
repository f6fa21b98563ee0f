// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace marquelle::platform {

// The one source of time for every sleep and wait of a show. The real clock follows the
// system's steady clock. The virtual clock lets time stand still while any thread of the show
// can run and jumps to the earliest deadline once every one of them is blocked in a sleep or a
// wait of this clock; with nothing left to wake, it reports a deadlock instead of hanging.
//
// Shared state that waiters look at is changed inside change() and read inside the predicate
// of waitUntil(); both run under the clock's own lock, so no wake-up is lost. Neither `update`
// nor `ready` may call the clock (or anything that does, such as a Trace).
class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since the clock was made.
    [[nodiscard]] virtual std::int64_t nowMs() = 0;

    // Sleeps `durationMs` (nothing for 0 or less).
    virtual void sleepMs(std::int64_t durationMs) = 0;

    // Blocks until `ready` holds. `ready` runs under the clock's lock and must not call the clock.
    // A waiter is released at most once per call: `ready` may consume what it waited for (reset a
    // flag) when it returns true. Returns false only when the virtual clock found the show
    // deadlocked or is being destroyed.
    virtual bool waitUntil(const std::function<bool()>& ready) = 0;

    // Like waitUntil, but gives up at `deadlineMs` (clock time); true when `ready` held.
    virtual bool waitUntilOrTimeout(const std::function<bool()>& ready,
                                    std::int64_t deadlineMs) = 0;

    // Runs `update` under the clock's lock, then wakes every waiter to look again.
    virtual void change(const std::function<void()>& update) = 0;

    // Runs `action` on a thread of the clock's own once clock time reaches `atMs` (a time already
    // past means now). On the virtual clock this is how inputs arrive at exact virtual times.
    virtual void schedule(std::int64_t atMs, std::function<void()> action) = 0;

    // The calling thread takes part in the show (counted by the virtual clock) until the
    // matching leave() on the same thread. Threads started through a ThreadSet are counted from
    // the start call to the end of their body.
    virtual void join() = 0;
    virtual void leave() = 0;

    // True once the virtual clock found every thread blocked with nothing scheduled.
    [[nodiscard]] virtual bool deadlocked() = 0;

    // Called once, outside the clock's lock, on the thread that found the deadlock.
    virtual void onDeadlock(std::function<void()> report) = 0;
};

// Waits on a condition variable, times on the steady clock; scheduled actions run on a timer
// thread of the clock, which its destructor stops (actions not yet due are dropped).
std::unique_ptr<Clock> makeRealClock();

// Time starts at 0 and moves only when there is at least one participant and every participant
// is blocked in sleepMs, waitUntil or waitUntilOrTimeout of this clock. It then takes one step:
//  - if a scheduled action is due no later than the earliest wait deadline, time goes to the
//    action's time and that one action runs on the clock's helper thread, counted as a
//    participant, so time stands still while it runs (it may sleep or wait like any other
//    participant). Actions due at the same time run one per step in the order they were
//    scheduled, and all of them before the waits ending at that time are released;
//  - otherwise time goes to the earliest wait deadline and every wait ending then is released
//    together.
// With every participant blocked, no wait deadline and no action that can run, the clock is
// deadlocked for good: deadlocked() turns true, the onDeadlock report runs once, every blocked
// wait returns false, and from then on waits that are not ready at once return false and sleeps
// return at once, so the show unwinds. Time no longer moves. Destroying the clock ends the waits
// of an action still running in the same way, and drops the actions not yet run.
//
// A thread that has not joined may call nowMs, change and schedule from outside; it may also
// wait, but it neither holds time nor moves it (with no participant at all, time stands still).
// Time may move as soon as the participants are all blocked, so a thread from outside that
// starts several threads, or changes what they wait for, holds time meanwhile with a
// ClockParticipant scope; inputs into a running show come through schedule(). A participant
// must not block outside the clock (for example in ThreadSet::joinAll), since time waits for it.
std::unique_ptr<Clock> makeVirtualClock();

// Counts the calling thread as part of the show for the lifetime of the scope.
class ClockParticipant {
  public:
    explicit ClockParticipant(Clock& clock) : clock_(clock) { clock_.join(); }
    ~ClockParticipant() { clock_.leave(); }
    ClockParticipant(const ClockParticipant&) = delete;
    ClockParticipant& operator=(const ClockParticipant&) = delete;

  private:
    Clock& clock_;
};

} // namespace marquelle::platform

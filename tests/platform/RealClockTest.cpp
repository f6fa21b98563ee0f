// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/Threads.h"

#include <gtest/gtest.h>

namespace marquelle::platform {
namespace {

// Every wait here is bounded; only lower bounds on time are checked.
constexpr std::int64_t generousMs = 10000;

// Reads the real clock before and after a 20 ms sleep and checks only the lower bound, since a
// busy machine can oversleep but never undersleep. A real clock with nothing waiting must not
// report a deadlock.
TEST(RealClock, SleepTakesAtLeastItsDuration) {
    const auto clock = makeRealClock();
    const std::int64_t startMs = clock->nowMs();
    clock->sleepMs(20);
    EXPECT_GE(clock->nowMs() - startMs, 20);
    EXPECT_FALSE(clock->deadlocked());
}

// A predicate that is never true makes the wait run to its deadline 30 ms ahead. The false result
// means it timed out, and by then the clock must read at or past the deadline.
TEST(RealClock, WaitGivesUpAtItsDeadline) {
    const auto clock = makeRealClock();
    const std::int64_t deadlineMs = clock->nowMs() + 30;
    EXPECT_FALSE(clock->waitUntilOrTimeout([] { return false; }, deadlineMs));
    EXPECT_GE(clock->nowMs(), deadlineMs);
}

// The changer sleeps 10 ms before setting ready under the clock's lock. The main thread's wait
// usually starts first, so it must be woken by change rather than by finding ready already set.
TEST(RealClock, ChangeFromAnotherThreadEndsWait) {
    const auto clock = makeRealClock();
    bool ready = false; // guarded by the clock's lock
    ThreadSet threads(*clock);
    threads.start("changer", [&] {
        clock->sleepMs(10);
        clock->change([&] { ready = true; });
    });
    EXPECT_TRUE(clock->waitUntilOrTimeout([&] { return ready; }, clock->nowMs() + generousMs));
}

// The action reads nowMs before change, so ranAtMs holds the time the action ran. The second
// action is due 10 s later and must never run: the test ends first, and the message says the
// clock's destructor drops it.
TEST(RealClock, ScheduledActionRunsAtItsTime) {
    const auto clock = makeRealClock();
    const std::int64_t dueMs = clock->nowMs() + 20;
    std::int64_t ranAtMs = -1; // guarded by the clock's lock
    clock->schedule(dueMs, [&] {
        const std::int64_t nowMs = clock->nowMs();
        clock->change([&] { ranAtMs = nowMs; });
    });
    clock->schedule(dueMs + generousMs, [] { ADD_FAILURE() << "dropped by the destructor"; });
    EXPECT_TRUE(clock->waitUntilOrTimeout([&] { return ranAtMs >= 0; }, dueMs + generousMs));
    EXPECT_GE(ranAtMs, dueMs);
}

} // namespace
} // namespace marquelle::platform

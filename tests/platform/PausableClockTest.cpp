// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/PausableClock.h"
#include "marquelle/platform/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace marquelle::platform {
namespace {

struct PauseCase {
    const char* name;
    std::int64_t pauseAtMs; // -1: before the sleep begins
    std::int64_t resumeAtMs;
    std::int64_t sleptUntilMs; // a 1000 ms sleep from 0
};

std::ostream& operator<<(std::ostream& out, const PauseCase& row) {
    return out << row.name;
}

class PausableClockTest : public ::testing::TestWithParam<PauseCase> {};

// A sleep ends later by exactly the time it spent paused; time itself runs on.
TEST_P(PausableClockTest, ASleepEndsLaterByThePause) {
    const PauseCase& row = GetParam();
    std::unique_ptr<Clock> base = makeVirtualClock();
    PausableClock clock(*base);
    std::atomic<std::int64_t> wokeAtMs{-1};
    {
        ThreadSet threads(*base);
        {
            // Time stands still until the sleeper and the inputs are all in place.
            ClockParticipant starting(*base);
            if (row.pauseAtMs < 0) {
                clock.pause();
            } else {
                base->schedule(row.pauseAtMs, [&] { clock.pause(); });
            }
            base->schedule(row.resumeAtMs, [&] { clock.resume(); });
            threads.start("sleeper", [&] {
                clock.sleepMs(1000);
                wokeAtMs = clock.nowMs();
            });
        }
        threads.joinAll();
    }
    EXPECT_EQ(wokeAtMs.load(), row.sleptUntilMs);
    base.reset();
}

INSTANTIATE_TEST_SUITE_P(Pauses, PausableClockTest,
                         ::testing::Values(PauseCase{"InTheMiddle", 300, 800, 1500},
                                           // A pause before the sleep holds it from its start.
                                           PauseCase{"BeforeTheSleep", -1, 2000, 3000},
                                           // Resumed at once: nothing lost, nothing gained.
                                           PauseCase{"ResumedAtOnce", 400, 400, 1000},
                                           PauseCase{"AfterTheSleep", 1200, 1300, 1000}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             return info.param.name;
                         });

// A timed wait still ends the moment what it waits for comes, paused or not; and a paused
// clock with nothing left to resume it is a deadlock, not a hang.
TEST(PausableClock, AWaitEndsWhenReadyAndAForgottenPauseIsADeadlock) {
    std::unique_ptr<Clock> base = makeVirtualClock();
    PausableClock clock(*base);
    bool ready = false; // guarded by the clock's lock
    std::atomic<bool> waited{false};
    std::atomic<std::int64_t> readyAtMs{-1};
    {
        ThreadSet threads(*base);
        {
            ClockParticipant starting(*base);
            base->schedule(100, [&] { clock.pause(); });
            base->schedule(600, [&] { clock.change([&] { ready = true; }); });
            threads.start("waiter", [&] {
                waited = clock.waitUntilOrTimeout([&] { return ready; }, clock.nowMs() + 1000);
                readyAtMs = clock.nowMs();
                clock.sleepMs(10);
            });
        }
        threads.joinAll();
    }
    EXPECT_TRUE(waited.load());
    EXPECT_EQ(readyAtMs.load(), 600);
    EXPECT_TRUE(base->deadlocked());
    base.reset();
}

} // namespace
} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Threads.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <pthread.h>
#include <stdexcept>
#include <string>

namespace marquelle::platform {
namespace {

// given is the name passed to start; seen is the name the thread reads back for itself.
struct NameCase {
    std::string given;
    std::string seen;
};

void PrintTo(const NameCase& name, std::ostream* out) {
    *out << name.given;
}

class ThreadSetNames : public testing::TestWithParam<NameCase> {};

// The body reads its own name back through pthread. The ThreadSet's destructor at the end of the
// block joins the thread, so seen is filled in before the check. Linux thread names hold at most
// 15 characters, so a longer name is cut, as the second case shows.
TEST_P(ThreadSetNames, KeepTheFirstFifteenCharacters) {
    const auto clock = makeVirtualClock();
    std::array<char, 64> seen{};
    {
        ThreadSet threads(*clock);
        threads.start(GetParam().given,
                      [&seen] { pthread_getname_np(pthread_self(), seen.data(), seen.size()); });
    }
    EXPECT_EQ(std::string(seen.data()), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Names, ThreadSetNames,
                         testing::Values(NameCase{"ImageShowThread", "ImageShowThread"},
                                         NameCase{"SoundPrepareThread", "SoundPrepareThr"}));

// The outer thread sleeps 10 ms at once, yet the inner thread it started reads 0. A thread started
// by a participant counts before time may move on.
TEST(ThreadSet, StartedThreadRunsBeforeTimeMoves) {
    const auto clock = makeVirtualClock();
    std::atomic<std::int64_t> startedAtMs{-1};
    {
        ThreadSet threads(*clock);
        threads.start("starter", [&] {
            threads.start("started", [&] { startedAtMs = clock->nowMs(); });
            clock->sleepMs(10);
        });
    }
    EXPECT_EQ(startedAtMs, 0);
    EXPECT_EQ(clock->nowMs(), 10);
}

// settingUp is declared after threads, so it is released first and time can move before the
// ThreadSet's destructor joins. The thrower leaves at 5 ms by throwing, and the sleeper must still
// reach 100 ms: a thrown body no longer holds time back, and no deadlock is reported.
TEST(ThreadSet, ThrowingBodyLeavesTheClock) {
    const auto clock = makeVirtualClock();
    std::atomic<bool> sleptOut{false};
    {
        ThreadSet threads(*clock);
        ClockParticipant settingUp(*clock);
        threads.start("thrower", [&] {
            clock->sleepMs(5);
            throw std::runtime_error("a test's deliberate failure");
        });
        threads.start("sleeper", [&] {
            clock->sleepMs(100);
            sleptOut = true;
        });
    }
    EXPECT_TRUE(sleptOut);
    EXPECT_FALSE(clock->deadlocked());
}

// On the real clock the outer thread can end while inner is still in its 20 ms sleep, so joinAll
// must also wait for threads added while it runs.
TEST(ThreadSet, JoinAllWaitsForThreadsStartedByThreads) {
    const auto clock = makeRealClock();
    std::atomic<bool> innerDone{false};
    ThreadSet threads(*clock);
    threads.start("outer", [&] {
        threads.start("inner", [&] {
            clock->sleepMs(20);
            innerDone = true;
        });
    });
    threads.joinAll();
    EXPECT_TRUE(innerDone);
}

} // namespace
} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/EventSemaphore.h"
#include "marquelle/platform/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace marquelle::platform {
namespace {

// What a sequence of posts (P) and resets (R) with no waiter leaves behind, seen by two waits
// in a row on the virtual clock: a wait with nothing pending finds the show deadlocked.
struct Case {
    // A string of P and R operations, whether the semaphore is posted afterwards, and what the
    // first wait returns. The second wait is always expected to return false.
    std::string operations;
    bool postedAfter;
    bool firstWait;
};

void PrintTo(const Case& testCase, std::ostream* out) {
    *out << '"' << testCase.operations << '"';
}

class EventSemaphoreOperations : public testing::TestWithParam<Case> {};

// For example, "PRP" posts, resets, then posts again. It is left posted, the first wait takes that
// post and returns true, and the second finds nothing.
TEST_P(EventSemaphoreOperations, LeaveAtMostOnePostPending) {
    const auto clock = makeVirtualClock();
    EventSemaphore semaphore(*clock, "\\SEM32\\PRES5");
    for (const char operation : GetParam().operations) {
        // Any character other than P resets.
        operation == 'P' ? semaphore.post() : semaphore.reset();
    }
    EXPECT_EQ(semaphore.posted(), GetParam().postedAfter);

    std::vector<bool> waits;
    {
        ThreadSet threads(*clock);
        threads.start("waiter", [&] {
            waits.push_back(semaphore.wait());
            waits.push_back(semaphore.wait());
        });
    }
    EXPECT_EQ(waits, (std::vector<bool>{GetParam().firstWait, false}));
    EXPECT_FALSE(semaphore.posted());
    // Neither wait advanced the virtual clock: a wait with nothing pending returns false at once
    // instead of sleeping.
    EXPECT_EQ(clock->nowMs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sequences, EventSemaphoreOperations,
                         testing::Values(Case{"", false, false}, Case{"P", true, true},
                                         Case{"PP", true, true}, Case{"PR", false, false},
                                         Case{"RP", true, true}, Case{"PRP", true, true}));

// The post is scheduled at 50 ms of virtual time, with both threads already waiting. Each counts
// itself only if its wait returned true at exactly 50, so a total of 2 shows that one post
// released both.
TEST(EventSemaphore, PostReleasesEveryWaiterAndStaysReset) {
    const auto clock = makeVirtualClock();
    EventSemaphore semaphore(*clock, "\\SEM32\\PRES3");
    std::atomic<int> wokenAt50{0};
    clock->schedule(50, [&semaphore] { semaphore.post(); });
    {
        ThreadSet threads(*clock);
        ClockParticipant settingUp(*clock);
        for (const char* name : {"first", "second"}) {
            threads.start(name, [&] {
                if (semaphore.wait() && clock->nowMs() == 50) {
                    ++wokenAt50;
                }
            });
        }
    }
    EXPECT_EQ(wokenAt50, 2);
    // After releasing its waiters the semaphore is no longer posted.
    EXPECT_FALSE(semaphore.posted());
}

TEST(EventSemaphore, WakesWaiterOnRealClock) {
    const auto clock = makeRealClock();
    EventSemaphore semaphore(*clock, "\\SEM32\\BEGIN1");
    std::atomic<bool> rescued{false};
    // The rescue post fires only after 10 s. rescued staying false shows that the wait was ended
    // by the poster's post 10 ms in.
    clock->schedule(clock->nowMs() + 10000, [&] { // only so that a lost post cannot hang the test
        rescued = true;
        semaphore.post();
    });
    ThreadSet threads(*clock);
    threads.start("poster", [&] {
        clock->sleepMs(10);
        semaphore.post();
    });
    EXPECT_TRUE(semaphore.wait());
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(semaphore.posted());
}

} // namespace
} // namespace marquelle::platform

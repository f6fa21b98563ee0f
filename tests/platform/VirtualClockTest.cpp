// SPDX-License-Identifier: GPL-3.0-or-later
#include "TraceReader.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/EventSemaphore.h"
#include "marquelle/platform/Threads.h"
#include "marquelle/platform/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marquelle::platform {
namespace {

using Timeline = std::vector<std::pair<std::int64_t, std::string>>;

// Threads of a small show on the virtual clock, and what they recorded.
struct Show {
    // Members are built in declaration order, so the clock exists before the trace, the semaphores
    // and the ThreadSet that take a reference to it.
    std::unique_ptr<Clock> clock = makeVirtualClock();
    Trace trace{*clock};
    EventSemaphore first{*clock, "first"};
    EventSemaphore second{*clock, "second"};
    bool flag = false; // guarded by the clock's lock
    ThreadSet threads{*clock};

    // The clock goes first so that its helper has finished with the semaphores and the trace.
    ~Show() {
        // Threads are joined before the clock goes, so no thread is still blocked on it.
        threads.joinAll();
        clock.reset();
    }
    Show() = default;
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // Setting the flag through change makes the write happen under the clock's lock, so any waiter
    // whose predicate now holds is woken.
    void setFlag() {
        clock->change([this] { flag = true; });
    }
    // Returns true as soon as flag is set before deadlineMs, or false once virtual time reaches
    // deadlineMs with flag still unset.
    bool waitForFlagUntil(std::int64_t deadlineMs) {
        return clock->waitUntilOrTimeout([this] { return flag; }, deadlineMs);
    }

    // Times are exact; events at the same time may come in any order, so they are sorted.
    Timeline timeline() {
        // Joining first means every thread has finished recording before the lines are read.
        threads.joinAll();
        Timeline events;
        for (const auto& event : test_support::parseTrace(trace.lines())) {
            events.emplace_back(event.tMs, event.name);
        }
        // Pairs sort by time and then by name, so ties in the expected lists are written
        // alphabetically, for example {100, "posted"} before {100, "woke"}.
        std::sort(events.begin(), events.end());
        return events;
    }
};

// play starts threads or schedules inputs on a fresh Show; expected is the sorted timeline it must
// produce.
struct Scenario {
    const char* name;
    std::function<void(Show&)> play;
    Timeline expected;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

const std::vector<Scenario> scenarios = {
    {"sleepsAddUp",
     [](Show& show) {
         // Sleeps add up: the first ends at 100, and 100 + 250 gives 350.
         show.threads.start("a", [&show] {
             show.clock->sleepMs(100);
             show.trace.record("a1");
             show.clock->sleepMs(250);
             show.trace.record("a2");
         });
     },
     {{100, "a1"}, {350, "a2"}}},
    {"handOffThroughSemaphore",
     [](Show& show) {
         // The waiter blocks on first until the poster posts at 100. It wakes at that same time,
         // and its 50 ms sleep ends at 150.
         show.threads.start("poster", [&show] {
             show.clock->sleepMs(100);
             show.trace.record("posted");
             show.first.post();
         });
         show.threads.start("waiter", [&show] {
             show.first.wait();
             show.trace.record("woke");
             show.clock->sleepMs(50);
             show.trace.record("done");
         });
     },
     {{100, "posted"}, {100, "woke"}, {150, "done"}}},
    {"pingPong",
     [](Show& show) {
         // In each round ping sleeps 10 ms and posts, and pong sleeps 20 ms before answering, so a
         // round takes 30 ms. That puts the pings at 10, 40 and 70 and the pongs at 30, 60 and 90.
         show.threads.start("ping", [&show] {
             for (int round = 0; round < 3; ++round) {
                 show.clock->sleepMs(10);
                 show.trace.record("ping");
                 show.first.post();
                 show.second.wait();
             }
         });
         show.threads.start("pong", [&show] {
             for (int round = 0; round < 3; ++round) {
                 show.first.wait();
                 show.clock->sleepMs(20);
                 show.trace.record("pong");
                 show.second.post();
             }
         });
     },
     {{10, "ping"}, {30, "pong"}, {40, "ping"}, {60, "pong"}, {70, "ping"}, {90, "pong"}}},
    {"timeoutExpires",
     [](Show& show) {
         // The waiter's deadline of 250 comes before late sets the flag at 300, so the wait gives
         // up at exactly 250.
         show.threads.start("waiter", [&show] {
             show.trace.record(show.waitForFlagUntil(250) ? "in time" : "timed out");
         });
         show.threads.start("late", [&show] {
             show.clock->sleepMs(300);
             show.setFlag();
             show.trace.record("set");
         });
     },
     {{250, "timed out"}, {300, "set"}}},
    {"changeBeatsTimeout",
     [](Show& show) {
         // early sets the flag at 100, which ends the wait then rather than at its deadline of
         // 250; early itself records nothing.
         show.threads.start("waiter", [&show] {
             show.trace.record(show.waitForFlagUntil(250) ? "in time" : "timed out");
         });
         show.threads.start("early", [&show] {
             show.clock->sleepMs(100);
             show.setFlag();
         });
     },
     {{100, "in time"}}},
    {"equalDeadlinesWakeTogether",
     [](Show& show) {
         // All three threads wake together at 100. b and c then sleep 1 ms to reach 101, and a
         // sleeps 5 ms to reach 105. name is copied into each lambda because each pass of the loop
         // has its own variable.
         for (const char* name : {"a", "b", "c"}) {
             show.threads.start(name, [&show, name] {
                 show.clock->sleepMs(100);
                 show.trace.record(name);
                 show.clock->sleepMs(name[0] == 'a' ? 5 : 1);
                 show.trace.record(std::string(name) + " again");
             });
         }
     },
     {{100, "a"}, {100, "b"}, {100, "c"}, {101, "b again"}, {101, "c again"}, {105, "a again"}}},
    {"inputRunsBeforeSleepersDueAtItsTime",
     [](Show& show) {
         // An input due at 100 runs before a sleeper due at 100 resumes. By then deadline 0 is
         // already past, so the sleeper's check only reads the flag, and it finds it set.
         show.clock->schedule(100, [&show] {
             show.trace.record("input");
             show.setFlag();
         });
         show.threads.start("sleeper", [&show] {
             show.clock->sleepMs(100);
             show.trace.record(show.waitForFlagUntil(0) ? "saw input" : "missed input");
         });
     },
     {{100, "input"}, {100, "saw input"}}},
    {"inputsAtOneTimeArriveOneByOne",
     [](Show& show) {
         // The times are listed out of order, yet the keys come out by time. Both inputs due at
         // 1000 lead to a key at 1000, and the third input gives one at 2500.
         for (const std::int64_t atMs : {1000, 2500, 1000}) {
             show.clock->schedule(atMs, [&show] { show.first.post(); });
         }
         show.threads.start("keys", [&show] {
             for (int key = 0; key < 3; ++key) {
                 show.first.wait();
                 show.trace.record("key");
             }
         });
     },
     {{1000, "key"}, {1000, "key"}, {2500, "key"}}},
    {"inputScheduledInThePastRunsNow",
     [](Show& show) {
         // At 50 the thread schedules an input for 10, a time already gone. The input runs at once
         // rather than being lost, so the wait ends at 50.
         show.threads.start("a", [&show] {
             show.clock->sleepMs(50);
             show.clock->schedule(10, [&show] { show.first.post(); });
             show.first.wait();
             show.trace.record("woke");
         });
     },
     {{50, "woke"}}},
    {"inputMaySleep",
     [](Show& show) {
         // The input itself sleeps 200 ms, from 100 to 300, while time runs on for the others: a's
         // 150 ms sleep ends at 150, in between. The first thread waits on second until the input
         // posts it at 300, so the show lasts until then.
         show.clock->schedule(100, [&show] {
             show.trace.record("key");
             show.clock->sleepMs(200);
             show.trace.record("key done");
             show.second.post();
         });
         show.threads.start("until the key is done", [&show] { show.second.wait(); });
         show.threads.start("a", [&show] {
             show.clock->sleepMs(150);
             show.trace.record("a");
         });
     },
     {{100, "key"}, {150, "a"}, {300, "key done"}}},
};

class VirtualClockScenario : public testing::TestWithParam<Scenario> {};

// settingUp holds time at 0 while play starts threads and schedules inputs; after that, time moves
// only as the sleeps and inputs allow. Each scenario must end with its threads finished and no
// deadlock reported.
TEST_P(VirtualClockScenario, EventsHappenAtExactTimes) {
    Show show;
    {
        ClockParticipant settingUp(*show.clock); // time holds until every thread has started
        GetParam().play(show);
    }
    EXPECT_EQ(show.timeline(), GetParam().expected);
    EXPECT_FALSE(show.clock->deadlocked());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, VirtualClockScenario, testing::ValuesIn(scenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// At a post every 40 ms, the 600000 ms show makes 15000 posts. The ticker's 7 ms sleeps give 85714
// ticks, the whole number of 7 ms steps that fit.
TEST(VirtualClock, TenMinutesOfShortSleepsPass) {
    constexpr std::int64_t showMs = 10 * 60 * 1000;
    constexpr std::int64_t postEveryMs = 40;
    Show show;
    std::atomic<int> wakes{0};
    std::atomic<int> ticks{0};
    // optional lets settingUp end once all three threads are started, in the middle of the test
    // rather than at the end of a scope.
    std::optional<ClockParticipant> settingUp(std::in_place, *show.clock);
    show.threads.start("poster", [&show] {
        for (std::int64_t atMs = postEveryMs; atMs <= showMs; atMs += postEveryMs) {
            show.clock->sleepMs(postEveryMs);
            show.first.post();
        }
    });
    show.threads.start("waiter", [&show, &wakes] {
        // wait returns false once the clock has found a deadlock, which ends the loop after the
        // last post at 600000, since nothing will post again.
        while (show.first.wait()) {
            ++wakes;
        }
    });
    show.threads.start("ticker", [&show, &ticks] {
        // The loop stops before a tick would pass showMs: the last tick ends at 85714 × 7 =
        // 599998.
        while (show.clock->nowMs() + 7 <= showMs) {
            show.clock->sleepMs(7);
            ++ticks;
        }
    });
    settingUp.reset();
    show.threads.joinAll();
    EXPECT_EQ(wakes, showMs / postEveryMs); // the waiter was always back in time for the next post
    EXPECT_EQ(ticks, showMs / 7);
    EXPECT_EQ(show.clock->nowMs(), showMs); // the waiter's last wait ends the show as a deadlock
    EXPECT_TRUE(show.clock->deadlocked());
}

// Two ways for a show to be stuck: threads waiting on each other, and a thread waiting for one
// that has ended.
struct DeadlockCase {
    const char* name;
    // play receives a counter that each wait returning false adds to.
    std::function<void(Show&, std::atomic<int>& failedWaits)> play;
};

void PrintTo(const DeadlockCase& deadlock, std::ostream* out) {
    *out << deadlock.name;
}

const std::vector<DeadlockCase> deadlockCases = {
    {"waitingOnEachOther",
     [](Show& show, std::atomic<int>& failedWaits) {
         // a sleeps 100 ms and then waits on second, while b waits on first from the start, and
         // neither posts until its wait ends. At 100 both are blocked: the deadlock is reported,
         // and both waits then fail, for two failures.
         show.threads.start("a", [&show, &failedWaits] {
             show.clock->sleepMs(100);
             if (!show.second.wait()) {
                 ++failedWaits;
                 show.trace.record("gave up");
             }
             show.first.post();
         });
         show.threads.start("b", [&show, &failedWaits] {
             if (!show.first.wait()) {
                 ++failedWaits;
                 show.trace.record("gave up");
             }
             show.second.post();
         });
     }},
    {"waitingForAThreadThatEnded",
     [](Show& show, std::atomic<int>& failedWaits) {
         // a takes b's single post at 100 and then waits twice more. b sleeps on to 2100 and ends,
         // after which nothing can post, so both later waits fail.
         show.threads.start("a", [&show, &failedWaits] {
             show.first.wait();
             for (int attempt = 0; attempt < 2; ++attempt) {
                 if (!show.first.wait()) {
                     ++failedWaits;
                     show.trace.record("gave up");
                 }
             }
         });
         show.threads.start("b", [&show, &failedWaits] {
             show.clock->sleepMs(100);
             show.first.post();
             show.clock->sleepMs(2000);
             show.trace.record("b ends");
         });
     }},
};

class VirtualClockDeadlock : public testing::TestWithParam<DeadlockCase> {};

TEST_P(VirtualClockDeadlock, IsReportedOnceAndEveryWaitGivesUp) {
    Show show;
    std::atomic<int> reports{0};
    // reports counts the calls of the deadlock callback. The callback also records a trace event,
    // so its place among the lines can be checked.
    show.clock->onDeadlock([&show, &reports] {
        ++reports;
        show.trace.record("deadlock");
    });
    std::atomic<int> failedWaits{0};
    {
        ClockParticipant settingUp(*show.clock);
        GetParam().play(show, failedWaits);
    }
    show.threads.joinAll();

    EXPECT_TRUE(show.clock->deadlocked());
    EXPECT_EQ(reports, 1);
    const auto events = test_support::parseTrace(show.trace.lines());
    // No "gave up" may come before the deadlock record, so the callback runs before any blocked
    // wait returns.
    const auto deadlock = std::find_if(events.begin(), events.end(),
                                       [](const auto& event) { return event.name == "deadlock"; });
    ASSERT_NE(deadlock, events.end());
    EXPECT_TRUE(std::none_of(events.begin(), deadlock, [](const auto& event) {
        return event.name == "gave up";
    })) << "the report comes before the show unwinds";
    EXPECT_EQ(failedWaits, 2);

    // A thread started after the deadlock asks for 5000 ms, yet time does not move and no second
    // report comes.
    const std::int64_t stuckAtMs = show.clock->nowMs();
    show.threads.start("late", [&show] { show.clock->sleepMs(5000); });
    show.threads.joinAll();
    EXPECT_EQ(show.clock->nowMs(), stuckAtMs) << "after a deadlock, sleeps return at once";
    EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualClockDeadlock, testing::ValuesIn(deadlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no participant, time stays at 0 and the input due at 10 does not run. A participant's 20 ms
// sleep carries time past 10, which runs the input, and stops it at 20.
TEST(VirtualClock, TimeStandsStillWithoutParticipants) {
    Show show;
    std::atomic<bool> ran{false};
    show.clock->schedule(10, [&ran] { ran = true; });
    EXPECT_EQ(show.clock->nowMs(), 0);
    EXPECT_FALSE(ran);
    {
        ClockParticipant participant(*show.clock);
        show.clock->sleepMs(20);
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(show.clock->nowMs(), 20);
}

} // namespace
} // namespace marquelle::platform

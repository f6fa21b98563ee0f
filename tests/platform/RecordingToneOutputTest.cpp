// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/RecordingToneOutput.h"
#include "TraceReader.h"

#include <gtest/gtest.h>

namespace marquelle::platform {
namespace {

// tone records a line at the current time and then takes its duration. The first tone runs from 0
// to 500, a plain 100 ms sleep follows, so the second tone starts at 600 and its 200 ms leaves the
// clock at 800.
TEST(RecordingToneOutput, RecordsEachToneAndTakesItsDuration) {
    const auto clock = makeVirtualClock();
    Trace trace(*clock);
    RecordingToneOutput tones(*clock, trace);
    {
        // The test thread joins the clock so that its sleeps can move virtual time; with no
        // participant, time stands still.
        ClockParticipant participant(*clock);
        tones.tone(1000, 500);
        clock->sleepMs(100);
        tones.tone(200, 200);
    }
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                                 R"({"t_ms":0,"event":"tone","hz":1000,"ms":500})",
                                 R"({"t_ms":600,"event":"tone","hz":200,"ms":200})",
                             }));
    EXPECT_EQ(clock->nowMs(), 800);
}

} // namespace
} // namespace marquelle::platform

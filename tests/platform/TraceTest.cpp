// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Trace.h"
#include "TraceReader.h"
#include "marquelle/platform/Threads.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace marquelle::platform {
namespace {

// name labels the case, text is the raw string, and json is its expected quoted form in a trace
// line.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string json;
};

void PrintTo(const EscapeCase& escape, std::ostream* out) {
    *out << escape.name;
}

class TraceEscaping : public testing::TestWithParam<EscapeCase> {};

// One string fills the event name, a field key and that field's value, so each case checks
// escaping in all three places. Parsing the line back must then recover the original text.
TEST_P(TraceEscaping, WritesJsonStringAndReadsBack) {
    const auto clock = makeVirtualClock();
    Trace trace(*clock);
    trace.record(GetParam().text, {{GetParam().text, GetParam().text}});
    const std::string& json = GetParam().json;
    EXPECT_EQ(trace.lines().at(0), R"({"t_ms":0,"event":)" + json + "," + json + ":" + json + "}");

    const auto event = test_support::parseTraceLine(trace.lines().at(0));
    EXPECT_EQ(event.name, GetParam().text);
    EXPECT_EQ(event.text(GetParam().text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, TraceEscaping,
    testing::Values(EscapeCase{"plain", "file.bmp", R"("file.bmp")"},
                    EscapeCase{"quotes", R"(say "hi")", R"("say \"hi\"")"},
                    EscapeCase{"backslashes", R"(\SEM32\PRES2)", R"("\\SEM32\\PRES2")"},
                    EscapeCase{"namedControls", "a\nb\tc\rd\be\f", R"("a\nb\tc\rd\be\f")"},
                    EscapeCase{"otherControls", std::string("\0\x01\x1f", 3),
                               R"("\u0000\u0001\u001f")"},
                    EscapeCase{"deleteAndHighBytes", "\x7f\x80\xff", "\"\x7f\x80\xff\""},
                    EscapeCase{"utf8", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
                    EscapeCase{"empty", "", R"("")"}),
    [](const auto& info) { return std::string(info.param.name); });

// The participant's 1500 ms sleep moves the virtual clock, and both records carry that time.
// Fields keep the order and type they were given in: signed, size and 64-bit integers, booleans
// and strings. When an output stream is given, each line is also written to it with a newline.
TEST(Trace, LineHasTimeEventThenFieldsInOrder) {
    const auto clock = makeVirtualClock();
    std::ostringstream out;
    Trace trace(*clock, &out);
    {
        ClockParticipant participant(*clock);
        clock->sleepMs(1500);
    }
    // 1 << 40 is 1099511627776, so a value past 32 bits must be written in full.
    trace.record("draw", {{"x", -3},
                          {"centred", true},
                          {"file", "a.bmp"},
                          {"count", std::size_t{7}},
                          {"big", std::int64_t{1} << 40}});
    trace.record("blackout");
    const std::vector<std::string> expected = {
        R"({"t_ms":1500,"event":"draw","x":-3,"centred":true,"file":"a.bmp","count":7,)"
        R"("big":1099511627776})",
        R"({"t_ms":1500,"event":"blackout"})",
    };
    EXPECT_EQ(trace.lines(), expected);
    EXPECT_EQ(out.str(), expected[0] + "\n" + expected[1] + "\n");

    // The reader gives typed access to fields: integer on a string field throws runtime_error, and
    // has is false for a field the event lacks.
    const auto events = test_support::parseTrace(trace.lines());
    EXPECT_EQ(test_support::eventsNamed(events, "draw").at(0).integer("x"), -3);
    EXPECT_TRUE(events.at(0).flag("centred"));
    EXPECT_FALSE(events.at(1).has("x"));
    EXPECT_THROW((void)events.at(0).integer("file"), std::runtime_error);
}

// Four real threads record 500 lines each at the same time. Every line kept in memory must parse,
// and times must never go down from one line to the next. The stream must hold exactly 2000 lines,
// each of which parses on its own, so none were split or merged.
TEST(Trace, LinesFromManyThreadsStayWholeAndInTimeOrder) {
    const auto clock = makeRealClock();
    std::ostringstream out;
    Trace trace(*clock, &out);
    constexpr int threadCount = 4;
    constexpr int recordsPerThread = 500;
    {
        ThreadSet threads(*clock);
        for (int thread = 0; thread < threadCount; ++thread) {
            threads.start("recorder", [&trace, thread] {
                for (int record = 0; record < recordsPerThread; ++record) {
                    trace.record("step", {{"thread", thread}, {"record", record}});
                }
            });
        }
    }
    const auto events = test_support::parseTrace(trace.lines());
    ASSERT_EQ(events.size(), std::size_t{threadCount * recordsPerThread});
    for (std::size_t index = 1; index < events.size(); ++index) {
        EXPECT_LE(events[index - 1].tMs, events[index].tMs);
    }
    std::istringstream written(out.str());
    int writtenLines = 0;
    for (std::string line; std::getline(written, line); ++writtenLines) {
        EXPECT_NO_THROW((void)test_support::parseTraceLine(line));
    }
    EXPECT_EQ(writtenLines, threadCount * recordsPerThread);
}

} // namespace
} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/MonitorChoice.h"

#include <gtest/gtest.h>

namespace marquelle::present_test {
namespace {

using platform::Monitor;
using platform::PointerPosition;

// The coordinates lay the monitors side by side. The projector starts where the laptop's 1920
// pixels end, and the third starts at 1920 + 1280 = 3200, so a pointer at x = 2000 is on the
// projector.
const Monitor laptop{1, "eDP-1", 0, 0, 1920, 1080, true};
const Monitor projector{2, "HDMI-1", 1920, 0, 1280, 720, false};
const Monitor third{3, "DP-2", 3200, 0, 1024, 768, false};

struct ChoiceCase {
    const char* name;
    std::vector<Monitor> monitors;
    // The monitor number asked for; nullopt when none is asked.
    std::optional<std::int32_t> asked;
    std::optional<PointerPosition> pointer;
    std::int32_t chosen; // 0: none
    // The exact message when the asked number is absent, empty otherwise.
    std::string refusal;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& row) {
    return out << row.name;
}

class MonitorChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MonitorChoiceTest, ChoosesOrSaysWhichThereAre) {
    const ChoiceCase& row = GetParam();
    const present::MonitorChoice choice =
        present::chooseMonitor(row.monitors, row.asked, row.pointer);
    EXPECT_EQ(choice.monitor ? choice.monitor->number : 0, row.chosen);
    // Compared exactly, so both the list form ("1 (eDP-1), 2 (HDMI-1) and 3 (DP-2)") and the
    // singular "the monitor is" form are part of the contract.
    EXPECT_EQ(choice.refusal, row.refusal);
}

// The rows encode these rules. An asked-for number wins whatever the pointer's position. Otherwise
// the monitor away from the pointer is chosen, and the first one if the pointer is unknown or on
// the other monitor. An absent number is refused with a list of monitors, and an empty list gives
// no monitor and no refusal.
INSTANTIATE_TEST_SUITE_P(
    Monitors, MonitorChoiceTest,
    ::testing::Values(
        ChoiceCase{"OnlyOne", {laptop}, std::nullopt, PointerPosition{10, 10}, 1, ""},
        // The show goes where the pointer is not: started from the laptop, to the projector.
        ChoiceCase{"AwayFromThePointer",
                   {laptop, projector},
                   std::nullopt,
                   PointerPosition{100, 100},
                   2,
                   ""},
        ChoiceCase{"PointerOnTheProjector",
                   {laptop, projector},
                   std::nullopt,
                   PointerPosition{2000, 100},
                   1,
                   ""},
        ChoiceCase{"PointerUnknown", {laptop, projector}, std::nullopt, std::nullopt, 1, ""},
        ChoiceCase{"AskedFor", {laptop, projector, third}, 3, PointerPosition{0, 0}, 3, ""},
        ChoiceCase{"NoSuchMonitor",
                   {laptop, projector, third},
                   4,
                   std::nullopt,
                   0,
                   "there is no monitor 4; the monitors are 1 (eDP-1), 2 (HDMI-1) and 3 (DP-2)"},
        ChoiceCase{"NoSuchMonitorOfOne",
                   {laptop},
                   2,
                   std::nullopt,
                   0,
                   "there is no monitor 2; the monitor is 1 (eDP-1)"},
        ChoiceCase{"NoDisplayToAsk", {}, std::nullopt, std::nullopt, 0, ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test

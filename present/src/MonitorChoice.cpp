// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/MonitorChoice.h"

namespace marquelle::present {

MonitorChoice chooseMonitor(const std::vector<platform::Monitor>& monitors,
                            std::optional<std::int32_t> asked,
                            std::optional<platform::PointerPosition> pointer) {
    // Without an asked number, the platform's default picks the monitor and may use the pointer's
    // position.
    if (!asked) {
        return {platform::defaultMonitor(monitors, pointer), ""};
    }
    // The first monitor with the asked number wins.
    for (const platform::Monitor& monitor : monitors) {
        if (monitor.number == *asked) {
            return {monitor, ""};
        }
    }
    std::string refusal = "there is no monitor " + std::to_string(*asked) + "; ";
    if (monitors.empty()) {
        return {std::nullopt, refusal + "the display tells of none"};
    }
    refusal += monitors.size() == 1 ? "the monitor is " : "the monitors are ";
    // Joins with commas and puts " and " before the last entry: monitors 1 (A), 2 (B) and 3 (C)
    // read "1 (A), 2 (B) and 3 (C)".
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        refusal += (index == 0                     ? ""
                    : index + 1 == monitors.size() ? " and "
                                                   : ", ") +
                   std::to_string(monitors[index].number) + " (" + monitors[index].name + ")";
    }
    return {std::nullopt, refusal};
}

} // namespace marquelle::present

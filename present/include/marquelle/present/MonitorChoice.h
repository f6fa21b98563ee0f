// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Monitor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::present {

struct MonitorChoice {
    std::optional<platform::Monitor> monitor; // nothing: the display's first, as SDL sees it
    std::string refusal;                      // not empty: the number asked for does not exist
};

// The live show's monitor: number `asked` (from --monitor, else MARQUELLE_MONITOR), or the
// default choice. A number the display does not have is refused with one line naming the
// monitors there are.
MonitorChoice chooseMonitor(const std::vector<platform::Monitor>& monitors,
                            std::optional<std::int32_t> asked,
                            std::optional<platform::PointerPosition> pointer);

} // namespace marquelle::present

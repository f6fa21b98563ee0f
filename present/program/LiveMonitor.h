// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Monitor.h"
#include "marquelle/present/CommandLine.h"

#include <optional>
#include <variant>

namespace marquelle::present {

// `present --list-monitors`: one line a monitor on standard output; exit status 1 without a
// display.
int printMonitors();

// The monitor the live show covers, from --monitor, MARQUELLE_MONITOR or the default choice;
// an exit status (2) once it has said that the number asked for cannot be used.
std::variant<std::optional<platform::Monitor>, int> liveMonitor(const CommandLine& commandLine);

} // namespace marquelle::present

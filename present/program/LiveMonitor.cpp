// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveMonitor.h"

#include "marquelle/platform/Monitors.h"
#include "marquelle/present/MonitorChoice.h"

#include <cstdlib>
#include <iostream>

namespace marquelle::present {

namespace {

// The same values as the program's own exit statuses: 1 for failure, 2 for a usage error.
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

} // namespace

int printMonitors() {
    const std::vector<platform::Monitor> monitors = platform::listMonitors();
    // An empty list is taken to mean that no display could be opened.
    if (monitors.empty()) {
        std::cerr << "present: cannot open a display to ask for its monitors\n";
        return exitFailed;
    }
    for (const platform::Monitor& monitor : monitors) {
        std::cout << platform::describeMonitor(monitor) << "\n";
    }
    return 0;
}

std::variant<std::optional<platform::Monitor>, int> liveMonitor(const CommandLine& commandLine) {
    std::optional<std::int32_t> asked = commandLine.monitor;
    // The environment is read only when --monitor was not given, and an empty value counts as
    // unset. A value `readMonitorNumber` rejects ends the program with status 2.
    if (const char* fromEnvironment = std::getenv("MARQUELLE_MONITOR");
        !asked && fromEnvironment != nullptr && *fromEnvironment != '\0') {
        asked = readMonitorNumber(fromEnvironment);
        if (!asked) {
            std::cerr << "present: MARQUELLE_MONITOR needs a monitor's number (1, 2, ...), not \""
                      << fromEnvironment << "\"\n";
            return exitUsage;
        }
    }
    // The position given on the command line wins; otherwise the pointer's current position is the
    // one to avoid.
    const std::optional<platform::PointerPosition> avoided =
        commandLine.awayFrom ? commandLine.awayFrom : platform::pointerPosition();
    const MonitorChoice choice = chooseMonitor(platform::listMonitors(), asked, avoided);
    // A refusal ends with status 2. Otherwise the chosen monitor is returned, which may be empty.
    if (!choice.refusal.empty()) {
        std::cerr << "present: " << choice.refusal << "\n";
        return exitUsage;
    }
    return choice.monitor;
}

} // namespace marquelle::present

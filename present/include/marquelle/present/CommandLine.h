// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Monitor.h"
#include "marquelle/platform/PresenterWindow.h"
#include "marquelle/present/Show.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marquelle::present {

// The longest presentation file name the show can hold.
inline constexpr std::size_t maximumFileNameLength = 256;

struct CommandLine {
    enum class Action { Show, Help, Version, ListMonitors, Refuse };

    Action action = Action::Show;
    std::string refusal; // Refuse: what is wrong
    std::vector<std::string> warnings; // what the line's reading passed over, one line each
    ShowOptions show;
    bool dryRun = false;
    bool check = false;               // --check: check every slide's files, show nothing
    platform::Size screen{1024, 768}; // the dry run's screen
    std::optional<std::string> renderFile; // --render OUT: the movie to write
    bool progress = false;                 // --progress: "progress MS TOTAL_MS" lines
    std::optional<std::string> traceFile;
    std::optional<std::int32_t> monitor; // --monitor N: the live show's monitor, from 1
    // --away-from X,Y: the point of the screen whose monitor the automatic choice avoids, in
    // place of the pointer's (the editor passes its window's centre).
    std::optional<platform::PointerPosition> awayFrom;
};

// `present FILE [START [CYCLE]]` and the options (`--dry-run`, `--check`, `--press-after MS`,
// `--inputs LIST`, `--screen WxH`, `--passes N`, `--trace FILE`, `--render OUT`, `--progress`,
// `--base-dir DIR`, `--monitor N`, `--away-from X,Y`, `-h`/`--help`, `-V`/`--version`), read by getopt_long in any order; `--`
// ends the options and a minus sign followed by a digit is a number (a START), not an option. An unknown option, a missing value
// or a value given to an option that takes none refuses the line. The options are one table in
// CommandLine.cpp, from which the usage is made too. START and CYCLE are read like atoi; with four
// or more file arguments the cycle is 0; a START or CYCLE that is not a whole number, a CYCLE
// other than 0 or 1 and a fourth argument each add a warning. A dry run presses every
// armed input 1000 ms after it is armed unless
// `--inputs` is given without `--press-after`, and ends a cycling show after two passes unless
// `--passes` says otherwise. `--check` and `--dry-run` exclude each other. `--render OUT` (with
// `--progress`) plays as a dry run does, on a 1920x1080 screen unless `--screen` gives another
// of even sides, and excludes both.
CommandLine parseCommandLine(int argumentCount, const char* const* arguments);

// The decimal reading of the standard atoi: leading white space, an optional sign, digits up
// to the first non-digit; no digits give 0. Values beyond 32 bits are clamped.
std::int32_t readDecimal(std::string_view text);

// A monitor's number as --monitor and MARQUELLE_MONITOR give it: 1 or more, digits only.
std::optional<std::int32_t> readMonitorNumber(std::string_view text);

std::string usageText();
std::string versionText();
// A refused command line's message: what is wrong, then where to find the usage.
std::string refusalText(const CommandLine& commandLine);

} // namespace marquelle::present

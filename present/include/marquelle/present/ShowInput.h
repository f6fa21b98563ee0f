// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Messages.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace marquelle::present {

// The keys and buttons a show reacts to (and a few it must ignore), as a dry run or a test
// presses them.
enum class ShowKey : std::uint32_t {
    Space,
    Enter,
    Backspace,
    Escape,
    UpperG,
    UpperQ,
    LowerG,
    LowerQ,
    LeftButton,
    RightButton,
    MiddleButton,
    PageDown,
    PageUp,
    RightArrow,
    LeftArrow,
    DownArrow,
    UpArrow,
    UpperP,
    UpperB,
    Period,
};

// The latest time an input may be pressed at: far beyond the end of any show a person would
// make, and low enough that the clock can add every wait a slide holds to it without running
// out of 64 bits (a press later than this would make the show's times wrap).
inline constexpr std::int64_t latestInputMs = std::int64_t{1} << 62;

struct ScheduledInput {
    std::int64_t atMs = 0; // clock time
    ShowKey key = ShowKey::Space;

    bool operator==(const ScheduledInput&) const = default;
};

// The names of `--inputs`: Space, Enter, Backspace, Escape, G, Q, g, q, left, right, middle,
// PageDown, PageUp, Right, Left, Down, Up, P, B, Period.
std::optional<ShowKey> showKeyFromName(std::string_view name);

// The window message the window layer makes of a press of `key`.
platform::Message inputMessage(ShowKey key);

// "MS:KEY,MS:KEY..." (times in milliseconds up to latestInputMs, in any order); nothing when an
// entry is malformed or its time is later.
std::optional<std::vector<ScheduledInput>> parseScheduledInputs(std::string_view text);

} // namespace marquelle::present

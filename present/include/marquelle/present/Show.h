// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/PresenterState.h"
#include "marquelle/present/ShowInput.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::present {

struct ShowOptions {
    std::string file;            // the presentation, as given on the command line
    // Where a relative picture or sound name not found from the current folder is looked for;
    // empty: the folder of `file`.
    std::string namesFolder;
    std::int32_t startSlide = 0; // 1 or less: the first slide
    std::int32_t cycleMode = 0;  // 0 one pass, 1 repeat on Space first, 2 repeat at once
    // Presses every armed input this long after the window procedure armed it, if it is still
    // armed then (the unattended show of a dry run).
    std::optional<std::int64_t> pressAfterMs;
    // Presses at given clock times, whatever is armed.
    std::vector<ScheduledInput> inputs;
    // A cycling show ends after this many passes, as after a double Q (0: no limit).
    std::int32_t passLimit = 0;
    // Called on the window thread when the window was closed before the show ended; the real
    // program ends there and then, as closing the window ends it.
    std::function<void()> windowClosed;
};

enum class ShowEnd {
    Finished,     // the show ended on the final Space
    WindowClosed, // the window was closed before that
    NoWindow,     // no window could be made
    Deadlocked,   // the virtual clock found every thread of the show waiting for nothing
    Unreadable,   // the show ended normally, but its presentation could not be read
};

// Plays one show on the calling thread, which becomes the window thread: makes the window,
// starts the sequencer and pumps the window's messages until the show ends, then waits for
// every thread of the show. With the virtual clock the caller must not be a participant.
ShowEnd runShow(const ShowOptions& options, const ShowServices& services);

} // namespace marquelle::present

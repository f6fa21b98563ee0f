// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/PresenterState.h"
#include "marquelle/present/ShowInput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace marquelle::present {

// The window procedure of a show together with the inputs a dry run or a test presses: those
// scheduled at clock times, and the automatic press of whatever the sequencer arms.
class ShowInputs {
  public:
    ShowInputs(PresenterState& state, std::optional<std::int64_t> pressAfterMs);
    ~ShowInputs();
    ShowInputs(const ShowInputs&) = delete;
    ShowInputs& operator=(const ShowInputs&) = delete;

    // On the window thread, for every message.
    std::uint32_t procedure(const platform::Message& message);
    void schedule(const std::vector<ScheduledInput>& inputs);
    // Presses still to come are dropped: the show is over.
    void close();

    struct Gate;

  private:
    void armed();
    void pressLater(ShowKey key);
    void pressAt(std::int64_t atMs, const platform::Message& message);

    PresenterState& state_;
    std::optional<std::int64_t> pressAfterMs_;
    std::shared_ptr<Gate> gate_;
    // Counts the armings the window procedure applied; an automatic press belongs to one.
    std::uint32_t arming_ = 0;
};

} // namespace marquelle::present

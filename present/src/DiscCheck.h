// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MediaDevices.h"
#include "marquelle/present/ShowCheck.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marquelle::present {

// The compact-disc part of `present --check`: opens the disc device the way the show opens it,
// at the first question, and tells for each track whether it can play.
class DiscCheck {
  public:
    explicit DiscCheck(DiscDevicesFactory openDevices);
    ~DiscCheck();
    DiscCheck(const DiscCheck&) = delete;
    DiscCheck& operator=(const DiscCheck&) = delete;

    // What keeps `track`, played from `fromMmtime` into it, from sounding; nothing when it can.
    std::optional<std::string> trackProblem(std::int32_t track, std::uint32_t fromMmtime);

  private:
    void open();
    [[nodiscard]] std::uint32_t trackEndMmtime(std::int32_t track) const;

    DiscDevicesFactory openDevices_;
    bool opened_ = false;
    std::unique_ptr<platform::MediaDevices> devices_;
    platform::DeviceId device_ = 0;
    // Set when no track of the disc can play at all (no device, no disc...).
    std::optional<std::string> discProblem_;
};

} // namespace marquelle::present

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace marquelle::platform::bmp {

// One colour channel of a 16- or 32-bit pixel, given by its bit mask. The channel's bits are
// brought down to at most eight and scaled through a table, so a 5-bit value of 31 gives 255.
class BmpChannelMask {
  public:
    BmpChannelMask() : BmpChannelMask(0) {}
    explicit BmpChannelMask(std::uint32_t mask);

    std::uint32_t mask() const { return mask_; }
    std::uint32_t extract(std::uint32_t pixel) const {
        return scale_[(pixel & mask_) >> downShift_];
    }

  private:
    std::uint32_t mask_;
    std::uint32_t downShift_ = 0;
    std::array<std::uint8_t, 256> scale_{};
};

} // namespace marquelle::platform::bmp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpChannelMask.h"

#include <bit>

namespace marquelle::platform::bmp {

BmpChannelMask::BmpChannelMask(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) {
        return;
    }
    const auto lowestBit = static_cast<std::uint32_t>(std::countr_zero(mask));
    // A mask with holes counts as spanning from its lowest to its highest bit.
    const auto spanBits = static_cast<std::uint32_t>(std::bit_width(mask >> lowestBit));
    if (spanBits >= 8) {
        downShift_ = lowestBit + spanBits - 8;
        for (std::uint32_t value = 0; value < 256; ++value) {
            scale_[value] = static_cast<std::uint8_t>(value);
        }
        return;
    }
    downShift_ = lowestBit;
    const std::uint32_t largest = (1u << spanBits) - 1;
    for (std::uint32_t value = 0; value <= largest; ++value) {
        scale_[value] = static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
    }
}

} // namespace marquelle::platform::bmp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StreamSource.h"

#include <cstdint>
#include <span>

namespace marquelle::platform {

// The master volume over a block of the mix, 0 to 100 percent; fractions of a sample value
// are dropped towards zero.
inline void applyGainPercent(std::int16_t* samples, int sampleCount, std::uint32_t percent) {
    const auto gain = static_cast<std::int32_t>(percent);
    if (gain >= 100) {
        return;
    }
    for (int index = 0; index < sampleCount; ++index) {
        samples[index] = static_cast<std::int16_t>(samples[index] * gain / 100);
    }
}

// One block of the process's mix, the same for the live output and the off-line mixer: the
// sources under the master volume are added to what `samples` holds (the mixer channels'
// sound), the master volume scales the whole, then the sources above it (tones) are added.
inline void mixLayers(std::int16_t* samples, int sampleCount,
                      std::span<StreamSource* const> underGain, std::uint32_t gainPercent,
                      std::span<StreamSource* const> aboveGain) {
    for (StreamSource* source : underGain) {
        source->mixInto(samples, sampleCount);
    }
    applyGainPercent(samples, sampleCount, gainPercent);
    for (StreamSource* source : aboveGain) {
        source->mixInto(samples, sampleCount);
    }
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

namespace marquelle::platform {

inline void addSaturating(std::int16_t& sample, std::int32_t added) {
    sample = static_cast<std::int16_t>(std::clamp<std::int32_t>(sample + added, -32768, 32767));
}

// Sound that the output adds to its mix besides SDL_mixer's chunks and music: the compact
// disc's audio and the tones.
class StreamSource {
  public:
    virtual ~StreamSource() = default;
    // Adds the source's next sound into `samples` (signed 16-bit, the output's channels),
    // saturating. Runs on the audio thread: it may take only short locks and signal.
    virtual void mixInto(std::int16_t* samples, int sampleCount) = 0;
};

} // namespace marquelle::platform

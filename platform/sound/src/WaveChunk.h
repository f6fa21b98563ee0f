// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {

// Interleaved stereo 16-bit samples of a whole sound, shared by the devices that play it.
using SampleBlock = std::shared_ptr<const std::vector<std::int16_t>>;

// A wave file decoded as the live mixer loads a chunk: SDL's wave reader, then SDL's audio
// converter to 16-bit stereo at `sampleRate`, so a render hears the samples the live show plays.
// Nothing for a file SDL cannot read as wave audio.
SampleBlock decodeWaveChunk(const std::string& path, int sampleRate);

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {

// Interleaved 16-bit samples of a whole sound, shared by the devices that play it: one channel,
// heard on both sides, or two.
struct WaveSamples {
    struct Free {
        void operator()(std::int16_t* samples) const;
    };
    std::unique_ptr<std::int16_t[], Free> samples;
    std::size_t frameCount = 0;
    int channels = 2;
};
using SampleBlock = std::shared_ptr<const WaveSamples>;

// A wave file decoded as the live mixer loads a chunk: SDL's wave reader, then SDL's audio
// converter to 16-bit stereo at `sampleRate`, so a render hears the samples the live show plays.
// A mono file is converted and kept as mono: the converter makes stereo by copying each sample
// to both sides, so copying after the conversion gives the same samples from half the memory.
// Nothing for a file SDL cannot read as wave audio.
SampleBlock decodeWaveChunk(const std::string& path, int sampleRate);

} // namespace marquelle::platform

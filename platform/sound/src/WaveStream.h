// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StreamSource.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {

// Where the samples of a plain PCM wave file lie, for a file that plays at the mix's own rate.
// Such a file is converted one sample at a time (bits, channels), so converting it a block at
// a time gives the samples the whole-file conversion gives, and a long sound never has to sit
// in memory whole. A change of rate is not like that: the resampler weighs neighbours across
// the whole buffer, so those files are still converted whole.
struct WaveLayout {
    SDL_AudioFormat format = AUDIO_S16LSB;
    int channels = 2;
    int frameBytes = 4;
    int sampleRate = 44100;
    std::uint64_t dataOffset = 0;
    std::uint64_t frameCount = 0;
};

// The layout of `path` when it is a complete 8- or 16-bit PCM wave file with one or two
// channels at `sampleRate`; nothing for any other file, which is then decoded whole.
std::optional<WaveLayout> streamableWave(const std::string& path, int sampleRate);

// A streamable wave file played once from `firstFrame`, read and converted a block ahead of
// the mix as a mixer channel plays it. A file that can no longer be read falls silent.
class WaveStreamVoice final : public StreamSource {
  public:
    WaveStreamVoice(const std::string& path, const WaveLayout& layout, std::uint64_t firstFrame);
    ~WaveStreamVoice() override;
    WaveStreamVoice(const WaveStreamVoice&) = delete;
    WaveStreamVoice& operator=(const WaveStreamVoice&) = delete;

    void mixInto(std::int16_t* samples, int sampleCount) override;

  private:
    bool readBlock();

    std::FILE* file_ = nullptr;
    WaveLayout layout_;
    SDL_AudioCVT converter_{};
    std::uint64_t blockFirstFrame_ = 0; // the next block to read
    std::vector<Uint8> work_;
    std::vector<std::int16_t> block_; // stereo samples of the block read last
    std::size_t next_ = 0;            // the next of block_ to mix
};

} // namespace marquelle::platform

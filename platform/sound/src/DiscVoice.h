// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscDrive.h"
#include "StreamSource.h"

#include <SDL_audio.h>

#include <cstdint>
#include <vector>

namespace marquelle::platform {

// A run of audio sectors read as the mix needs them, synchronously: the mix waits for the
// disc rather than hearing a gap. At a sample rate other than the disc's, SDL's resampler
// converts the stream. A sector the drive cannot read is heard as silence.
class DiscVoice final : public StreamSource {
  public:
    DiscVoice(DiscDrive& drive, std::int32_t firstSector, std::int32_t endSector, int sampleRate);
    ~DiscVoice() override;
    DiscVoice(const DiscVoice&) = delete;
    DiscVoice& operator=(const DiscVoice&) = delete;

    void mixInto(std::int16_t* samples, int sampleCount) override;
    // The sector about to be heard.
    [[nodiscard]] std::int32_t positionSector() const;
    // Frames at the mix's rate from the first sector to the end.
    [[nodiscard]] std::int64_t frameCount() const;

  private:
    bool readBatch();
    std::size_t take(std::int16_t* samples, std::size_t sampleCount);

    DiscDrive& drive_;
    const std::int32_t firstSector_;
    const std::int32_t endSector_;
    const int sampleRate_;
    std::int32_t nextSectorToRead_;
    std::vector<std::int16_t> buffered_; // disc samples read, not yet heard
    std::size_t bufferedStart_ = 0;
    SDL_AudioStream* resampler_ = nullptr;
    bool flushed_ = false;
    std::int64_t heardSamples_ = 0; // at the mix's rate
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioOutput.h"
#include "DiscDrive.h"
#include "StreamSource.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace marquelle::platform {

// Streams a run of audio sectors into the output: a reader thread fills a ring buffer from
// the disc, the audio thread drains it into the mix. A sector the drive cannot read is heard
// as silence; the stream goes on.
class CdStream final : public StreamSource {
  public:
    CdStream(DiscDrive& drive, AudioOutput& output, std::int32_t firstSector,
             std::int32_t endSector);
    ~CdStream() override;
    CdStream(const CdStream&) = delete;
    CdStream& operator=(const CdStream&) = delete;

    // The first sectors are read before the sound starts, so it starts without a gap.
    void start();
    void stop();

    [[nodiscard]] bool finished();
    // The sector about to be heard.
    [[nodiscard]] std::int32_t positionSector();

    void mixInto(std::int16_t* samples, int sampleCount) override;

  private:
    void readSectors();
    bool readBatch();

    DiscDrive& drive_;
    AudioOutput& output_;
    const std::int32_t firstSector_;
    const std::int32_t endSector_;
    std::int32_t nextSectorToRead_; // the reader's own

    std::mutex mutex_;
    std::condition_variable spaceFreed_;
    std::vector<std::uint8_t> ring_;
    std::size_t readIndex_ = 0;
    std::size_t filledBytes_ = 0;
    std::uint64_t playedBytes_ = 0;
    bool allRead_ = false;
    bool stopping_ = false;
    bool started_ = false;
    std::thread reader_;
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SoundDevice.h"
#include "StreamSource.h"
#include "WaveChunk.h"
#include "WaveStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {

class OfflineMixer;

// A wave chunk played once from a given frame, as a mixer channel plays it.
class ChunkVoice final : public StreamSource {
  public:
    ChunkVoice(SampleBlock samples, std::size_t firstFrame)
        : samples_(std::move(samples)), next_(firstFrame) {}

    void mixInto(std::int16_t* samples, int sampleCount) override {
        const WaveSamples& source = *samples_;
        const std::int16_t* const from = source.samples.get();
        for (int index = 0; index + 1 < sampleCount && next_ < source.frameCount; index += 2) {
            if (source.channels == 1) {
                addSaturating(samples[index], from[next_]);
                addSaturating(samples[index + 1], from[next_]);
            } else {
                addSaturating(samples[index], from[next_ * 2]);
                addSaturating(samples[index + 1], from[next_ * 2 + 1]);
            }
            ++next_;
        }
    }

  private:
    SampleBlock samples_;
    std::size_t next_; // the next frame
};

// The file device of a render: requests and answers as the live file device gives them, the
// sound into the off-line mix, and a play that waits takes the sound's time on the show's clock.
class OfflineFileDevice final : public SoundDevice {
  public:
    explicit OfflineFileDevice(std::shared_ptr<OfflineMixer> mixer);
    ~OfflineFileDevice() override;

    int load(const std::string& element) override;
    int cue() override;
    int seek(std::uint32_t toMmtime) override;
    int play(bool wait) override;
    int stop() override;
    void close() override;
    int statusLength(std::uint32_t& lengthMmtime) override;

  private:
    bool loaded() const { return chunk_ != nullptr || stream_ || !midiFile_.empty(); }
    void release();
    void halt();

    std::shared_ptr<OfflineMixer> mixer_;
    std::mutex mutex_;
    SampleBlock chunk_;
    // A wave file read as it plays instead of decoded whole.
    std::string streamPath_;
    std::optional<WaveLayout> stream_;
    std::vector<std::uint8_t> midiFile_;
    std::uint64_t midiTicket_ = 0;
    std::unique_ptr<StreamSource> voice_;
    std::uint32_t lengthMmtime_ = 0;
    std::uint32_t positionMmtime_ = 0;
    std::atomic<std::uint64_t> playGeneration_{0};
};

} // namespace marquelle::platform

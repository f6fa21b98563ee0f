// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StreamSource.h"
#include "marquelle/platform/SoundSynthesiser.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace marquelle::platform {

// The signal tone's sound: a sine at 0.4 of full scale on both channels, clickless at both ends.
inline std::vector<std::int16_t> toneSamples(int frequencyHz, int durationMs, int sampleRate) {
    constexpr double toneAmplitude = 0.4;
    const SynthNote note{static_cast<double>(frequencyHz), 0,
                         static_cast<std::uint32_t>(durationMs), toneAmplitude, 0.0};
    return synthesiseNotes(std::span(&note, 1), sampleRate, 2);
}

// A generated tone, heard once from its start.
class ToneSource final : public StreamSource {
  public:
    explicit ToneSource(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}

    void mixInto(std::int16_t* samples, int sampleCount) override {
        std::lock_guard lock(mutex_);
        for (int index = 0; index < sampleCount && next_ < samples_.size(); ++index) {
            addSaturating(samples[index], samples_[next_++]);
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::size_t next_ = 0;
};

} // namespace marquelle::platform

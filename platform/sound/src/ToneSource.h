// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StreamSource.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace marquelle::platform {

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

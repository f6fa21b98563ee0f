// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/MediaDevices.h"
#include "marquelle/platform/Tone.h"
#include "marquelle/platform/Trace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marquelle::platform {

// A show's sound mixed off-line, for a render: the devices and tones the show plays through, and
// the mix they make, pulled sample by sample on the show's clock instead of by an audio thread.
// Frame n (one left and right sample pair) lies at n * 1000 / sampleRate() ms on the clock; a
// request made at clock time t takes effect from frame t * sampleRate() / 1000.
class OfflineSound {
  public:
    static constexpr int channelCount = 2;

    virtual ~OfflineSound() = default;

    [[nodiscard]] virtual MediaDevices& devices() = 0;
    [[nodiscard]] virtual ToneOutput& tones() = 0;
    [[nodiscard]] virtual int sampleRate() const = 0;

    // Mixes up to (not including) frame `untilFrame` and appends every frame not taken before
    // to `out`, interleaved left and right, signed 16-bit. Safe against the devices' calls from
    // the show's threads.
    virtual void takeFrames(std::int64_t untilFrame, std::vector<std::int16_t>& out) = 0;
};

struct OfflineSoundSettings {
    int sampleRate = 44100;
};

// The devices trace and time like the live ones; what the live back end would hear is mixed.
std::unique_ptr<OfflineSound> makeOfflineSound(Clock& clock, Trace& trace,
                                               const OfflineSoundSettings& settings);

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscDrive.h"
#include "SoundDevice.h"

#include <cstdint>
#include <memory>

namespace marquelle::platform {

// What the media devices play into: the live audio output, or the off-line mixer of a render.
// Each makes the devices that play through it and holds the process's master volume.
class AudioSink {
  public:
    virtual ~AudioSink() = default;

    [[nodiscard]] virtual bool available() const = 0;

    // The process's master volume, 0 to 100; 100 at the start.
    virtual void setGainPercent(std::uint32_t percent) = 0;
    [[nodiscard]] virtual std::uint32_t gainPercent() const = 0;

    // Holds (or lets go on) everything played under the master volume: the channels of wave
    // chunks, MIDI and the disc, each where it is. Sounds above it (tones) go on.
    virtual void setPaused(bool paused) = 0;

    virtual std::shared_ptr<SoundDevice> makeFileDevice() = 0;
    virtual std::shared_ptr<SoundDevice> makeDiscDevice(std::unique_ptr<DiscDrive> drive) = 0;
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscDrive.h"

#include <cstdint>
#include <memory>
#include <string>

namespace marquelle::platform {

// One play of a sound into a sink, from where it started until it ends by itself or is halted.
// Its device calls halt() under the device's own lock, once; waitForEnd() from the thread that
// asked for a play that waits, without that lock, so that a stop from another thread ends it.
class SoundPlay {
  public:
    virtual ~SoundPlay() = default;
    // Silences the play at once and wakes its waiter.
    virtual void halt() = 0;
    // Returns once the play has ended or been halted: in real time live, on the show's clock
    // in a render.
    virtual void waitForEnd() = 0;
};

// A play of a run of compact-disc sectors.
class DiscPlay : public SoundPlay {
  public:
    // The sector about to be heard (where it stopped, once halted).
    [[nodiscard]] virtual std::int32_t positionSector() = 0;
};

// A wave or MIDI file loaded for the sink that plays it.
class SinkSound {
  public:
    virtual ~SinkSound() = default;
    [[nodiscard]] virtual std::uint32_t lengthMmtime() const = 0;
    // A MIDI piece plays only from its start.
    [[nodiscard]] virtual bool playsOnlyFromStart() const = 0;
    // Starts the sound `fromMmtime` into it (at its end: a play that has ended). Null when the
    // sink cannot play it.
    virtual std::shared_ptr<SoundPlay> play(std::uint32_t fromMmtime) = 0;
};

// What the media devices play into: the live audio output, or the off-line mixer of a render.
// Each loads sounds and plays them its own way, keeps their time (real, or the show's clock),
// and holds the process's master volume; the devices' logic over it is the same for both.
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

    // The sound file `path` ready to play; null when it cannot be loaded. The synthesiser's
    // soundfont is read at the first MIDI file, so a show without MIDI never reads it.
    virtual std::unique_ptr<SinkSound> loadSound(const std::string& path) = 0;
    // Plays the disc in `drive` from `firstSector` up to `endSector`; `drive` outlives the play.
    virtual std::shared_ptr<DiscPlay> playDisc(DiscDrive& drive, std::int32_t firstSector,
                                               std::int32_t endSector) = 0;
};

// A play that has nothing left to sound.
class EndedPlay final : public SoundPlay {
  public:
    void halt() override {}
    void waitForEnd() override {}
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioSink.h"
#include "MidiSynthesiser.h"
#include "StreamSource.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/PausableClock.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marquelle::platform {

// The mix of a render, made where the live output's audio thread makes it but pulled by the
// render instead of by a sound card. The mix runs behind the show's clock: before a request
// changes what is heard, the mix is brought up to the request's frame (its clock time times
// the sample rate), so the change is heard from exactly there. The same layers as live: the
// channels of wave chunks, the sources under the master volume (MIDI, disc), the master volume,
// the tones above it. One lock serialises the render's pulls and the show's requests.
class OfflineMixer final : public AudioSink, public std::enable_shared_from_this<OfflineMixer> {
  public:
    OfflineMixer(Clock& clock, int sampleRate);
    ~OfflineMixer() override;
    OfflineMixer(const OfflineMixer&) = delete;
    OfflineMixer& operator=(const OfflineMixer&) = delete;

    [[nodiscard]] Clock& clock() const { return clock_; }
    // The clock that a play's end is waited on: a pause of the mix holds it, as it holds what
    // the play sounds.
    [[nodiscard]] Clock& playClock() { return playClock_; }
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    // Made, and its soundfont read, when the first MIDI file is loaded (outside atPresent);
    // plays use it inside.
    [[nodiscard]] MidiSynthesiser& midiSynthesiser();

    // The first frame at or after `clockMs`.
    [[nodiscard]] std::int64_t frameAt(std::int64_t clockMs) const;
    // The clock time by which `frameCount` frames from `fromMs` have been heard.
    [[nodiscard]] std::int64_t msAfterFrames(std::int64_t fromMs, std::int64_t frameCount) const;

    // Runs `change` under the mixer's lock with the mix brought up to the clock's present, so
    // that it takes effect from the present frame on (from the first frame not yet mixed, if
    // the render has taken frames ahead of the clock). The clock is read before the lock is
    // taken, so the mixer's lock is never held while waiting for the clock's: the render may
    // take frames from wherever it likes. The caller, a thread of the show, holds time still.
    template <typename Change> void atPresent(Change&& change) {
        const std::int64_t presentFrame = frameAt(clock_.nowMs());
        std::lock_guard lock(mutex_);
        mixUntil(presentFrame);
        change();
    }

    enum class Layer { Channel, UnderMasterVolume, AboveMasterVolume };
    // Only inside atPresent.
    void addSource(StreamSource* source, Layer layer);
    void removeSource(StreamSource* source);

    void takeFrames(std::int64_t untilFrame, std::vector<std::int16_t>& out);

    [[nodiscard]] bool available() const override { return true; }
    void setGainPercent(std::uint32_t percent) override;
    [[nodiscard]] std::uint32_t gainPercent() const override;
    void setPaused(bool paused) override;
    // In MixedSounds.cpp.
    std::unique_ptr<SinkSound> loadSound(const std::string& path) override;
    std::shared_ptr<DiscPlay> playDisc(DiscDrive& drive, std::int32_t firstSector,
                                       std::int32_t endSector) override;

  private:
    void mixUntil(std::int64_t frame);

    Clock& clock_;
    PausableClock playClock_;
    const int sampleRate_;
    std::once_flag midiSynthesiserMade_;
    std::unique_ptr<MidiSynthesiser> midiSynthesiser_;

    mutable std::mutex mutex_;
    std::int64_t mixedFrames_ = 0;
    std::int64_t takenFrames_ = 0;
    std::vector<std::int16_t> untaken_; // frames takenFrames_ to mixedFrames_
    std::uint32_t gainPercent_ = 100;
    bool paused_ = false;
    std::vector<StreamSource*> channels_;
    std::vector<StreamSource*> underGain_;
    std::vector<StreamSource*> aboveGain_;
};

} // namespace marquelle::platform

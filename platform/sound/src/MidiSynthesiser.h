// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StreamSource.h"

#include <fluidsynth.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace marquelle::platform {

// The process's one MIDI synthesiser: FluidSynth with the soundfont loaded once, made when the
// first MIDI file is loaded and kept for as long as the audio output is open, its sound mixed
// into the output under the master volume. Loading the soundfont takes tens of milliseconds, so
// it happens once, on a thread of its own, and a later MIDI sound at a slide change costs only
// the reading of its file.
//
// One piece plays at a time: a play replaces whatever played, and answers a ticket by which
// its player can ask after it or stop it without stopping a later piece.
class MidiSynthesiser final : public StreamSource {
  public:
    MidiSynthesiser(std::string soundFontPath, int sampleRate);
    ~MidiSynthesiser() override;
    MidiSynthesiser(const MidiSynthesiser&) = delete;
    MidiSynthesiser& operator=(const MidiSynthesiser&) = delete;

    // Starts the piece (the bytes of a standard MIDI file) from its beginning. Returns its
    // ticket, or 0 when the synthesiser cannot play (no soundfont, a file it cannot take).
    std::uint64_t play(const std::vector<std::uint8_t>& midiFile);
    // Silences the piece at once, if it is still the one playing.
    void stop(std::uint64_t ticket);
    [[nodiscard]] bool playing(std::uint64_t ticket);

    void mixInto(std::int16_t* samples, int sampleCount) override;

  private:
    [[nodiscard]] bool waitForSoundFont() const;
    void deletePlayer();

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::shared_future<bool> soundFontLoaded_;

    std::mutex mutex_; // every FluidSynth call after the soundfont's loading
    fluid_player_t* player_ = nullptr;
    std::uint64_t ticket_ = 0;
    std::vector<std::int16_t> rendered_;
    int framesIntoBlock_ = 0; // of FluidSynth's own block
};

} // namespace marquelle::platform

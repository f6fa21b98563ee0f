// SPDX-License-Identifier: GPL-3.0-or-later
#include "MidiSynthesiser.h"

#include <algorithm>
#include <future>

namespace marquelle::platform {

namespace {

// FluidSynth's default of 0.2 makes a piece much quieter than the wave sounds beside it.
constexpr double synthesiserGain = 1.0;
// FluidSynth's own block: it renders this many frames at a time.
constexpr int synthesiserBlockFrames = 64;

} // namespace

MidiSynthesiser::MidiSynthesiser(std::string soundFontPath, int sampleRate) {
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", static_cast<double>(sampleRate));
    fluid_settings_setnum(settings_, "synth.gain", synthesiserGain);
    // The player keeps time by the samples we render, so a piece plays at the pace of the
    // output, whatever the driver.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = new_fluid_synth(settings_);
    fluid_synth_t* synth = synth_;
    soundFontLoaded_ =
        std::async(std::launch::async, [synth, path = std::move(soundFontPath)] {
            return synth != nullptr && fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED;
        }).share();
}

MidiSynthesiser::~MidiSynthesiser() {
    soundFontLoaded_.wait();
    {
        std::lock_guard lock(mutex_);
        deletePlayer();
    }
    if (synth_ != nullptr) {
        delete_fluid_synth(synth_);
    }
    delete_fluid_settings(settings_);
}

// Each waiter waits through a copy of its own, as several threads may ask at once.
bool MidiSynthesiser::waitForSoundFont() const {
    const std::shared_future<bool> loaded = soundFontLoaded_;
    return loaded.get();
}

std::uint64_t MidiSynthesiser::play(const std::vector<std::uint8_t>& midiFile) {
    if (midiFile.empty() || !waitForSoundFont()) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    deletePlayer();
    // Programs and controllers of the piece before must not colour this one.
    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr ||
        fluid_player_add_mem(player_, midiFile.data(), midiFile.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        deletePlayer();
        return 0;
    }
    return ++ticket_;
}

void MidiSynthesiser::stop(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    if (ticket == ticket_) {
        deletePlayer();
    }
}

bool MidiSynthesiser::playing(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    return ticket == ticket_ && player_ != nullptr &&
           fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

// Holds mutex_. Every note of the piece ends with it, released or not.
void MidiSynthesiser::deletePlayer() {
    if (player_ == nullptr) {
        return;
    }
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_all_sounds_off(synth_, -1);
}

// FluidSynth renders in blocks of its own and hands them out in whatever pieces it is asked
// for, so its sound does not depend on how the mix is cut into buffers. Whether it is idle is
// asked only where one of its blocks starts, so that this does not depend on the cut either: the
// off-line mix of a render, cut wherever the render takes it, is the same sample for sample.
void MidiSynthesiser::mixInto(std::int16_t* samples, int sampleCount) {
    std::lock_guard lock(mutex_);
    const int frames = sampleCount / 2;
    rendered_.resize(static_cast<std::size_t>(sampleCount));
    for (int done = 0; done < frames;) {
        // Idle until the first piece, and once the last one is over and its notes have died away.
        if (framesIntoBlock_ == 0 &&
            (ticket_ == 0 ||
             (player_ == nullptr && fluid_synth_get_active_voice_count(synth_) == 0))) {
            return;
        }
        const int count = std::min(frames - done, synthesiserBlockFrames - framesIntoBlock_);
        std::int16_t* const part = rendered_.data() + static_cast<std::ptrdiff_t>(done) * 2;
        fluid_synth_write_s16(synth_, count, part, 0, 2, part, 1, 2);
        for (int index = 0; index < count * 2; ++index) {
            addSaturating(samples[done * 2 + index], part[index]);
        }
        done += count;
        framesIntoBlock_ = (framesIntoBlock_ + count) % synthesiserBlockFrames;
    }
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioOutput.h"
#include "SoundDevice.h"

#include <SDL_mixer.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace marquelle::platform {

// Plays one wave or MIDI file at a time: wave audio (any format SDL_mixer decodes into a
// chunk) on a mixer channel of its own, MIDI on the output's one synthesiser.
// A play starts at the sought position (the start after a load); neither the end of the sound
// nor a stop moves it. A MIDI file can be sought to its start only.
class FileDevice final : public SoundDevice {
  public:
    explicit FileDevice(std::shared_ptr<AudioOutput> output);
    ~FileDevice() override;

    int load(const std::string& element) override;
    int cue() override;
    int seek(std::uint32_t toMmtime) override;
    int play(bool wait) override;
    int stop() override;
    void close() override;
    int statusLength(std::uint32_t& lengthMmtime) override;

  private:
    bool loaded() const { return chunk_ != nullptr || !midiFile_.empty(); }
    void release();
    void halt();
    int startChunk();
    int startMidi();
    bool playing(std::uint64_t generation);

    std::shared_ptr<AudioOutput> output_;
    const int channel_;
    std::mutex mutex_;
    Mix_Chunk* chunk_ = nullptr;
    std::vector<std::uint8_t> midiFile_; // the whole file, handed to the synthesiser at a play
    std::uint64_t midiTicket_ = 0;
    Mix_Chunk playedPart_{}; // the chunk from the sought position on, as the mixer plays it
    std::uint32_t lengthMmtime_ = 0;
    std::uint32_t positionMmtime_ = 0;
    std::uint64_t playGeneration_ = 0;
    std::chrono::steady_clock::time_point playStarted_;
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioSink.h"
#include "MidiSynthesiser.h"
#include "StreamSource.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marquelle::platform {

// The process's one audio output: SDL audio opened through SDL_mixer at 44.1 kHz, 16-bit
// stereo, with one MIDI synthesiser for the whole run, made at the first MIDI sound. It stays
// open while anyone holds it, and closes (writing out whatever the driver buffers) when the last
// holder lets go. When no audio
// device can be opened it is still there, only not available().
//
// Every sound passes through one mix: SDL_mixer's channels, then the stream sources that play
// under the master volume (the MIDI synthesiser, the compact disc); then the master volume scales
// the whole mix; then the sources above it (tones) are added, as a system beep is heard whatever
// the multimedia volume is.
class AudioOutput final : public AudioSink, public std::enable_shared_from_this<AudioOutput> {
  public:
    static constexpr int sampleRate = 44100;
    static constexpr int channelCount = 2;

    static std::shared_ptr<AudioOutput> acquire();
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    [[nodiscard]] bool available() const override { return available_; }

    // The process's master volume, 0 to 100; 100 when the output opens.
    void setGainPercent(std::uint32_t percent) override;
    [[nodiscard]] std::uint32_t gainPercent() const override { return gainPercent_.load(); }

    void setPaused(bool paused) override;
    // How long the output has been paused in all since it opened, the present pause included:
    // what a play timed by the steady clock leaves out of its own time.
    [[nodiscard]] std::chrono::steady_clock::duration pausedFor();

    // In LiveSounds.cpp.
    std::unique_ptr<SinkSound> loadSound(const std::string& path) override;
    std::shared_ptr<DiscPlay> playDisc(DiscDrive& drive, std::int32_t firstSector,
                                       std::int32_t endSector) override;

    // The soundfont the MIDI synthesiser plays with.
    static std::string soundFontFile();

    // A mixer channel of the caller's own, until it is released.
    int acquireChannel();
    void releaseChannel(int channel);

    enum class Placement { UnderMasterVolume, AboveMasterVolume };
    void addSource(StreamSource* source, Placement placement);
    // Once this returns the audio thread no longer touches `source`.
    void removeSource(StreamSource* source);

    // Made, and its soundfont read, at the first call; null when the output is not available.
    [[nodiscard]] MidiSynthesiser* midiSynthesiser();

  private:
    AudioOutput();
    bool open();
    void close();
    static void postMix(void* self, std::uint8_t* stream, int byteCount);
    void mix(std::int16_t* samples, int sampleCount);

    bool available_ = false;
    std::atomic<std::uint32_t> gainPercent_{100};
    std::atomic<bool> paused_{false};
    std::mutex pauseTimeMutex_;
    std::chrono::steady_clock::duration pausedBefore_{}; // the pauses that have ended
    std::chrono::steady_clock::time_point pausedSince_;  // while paused_
    std::mutex midiSynthesiserMutex_;
    std::unique_ptr<MidiSynthesiser> midiSynthesiser_;

    std::mutex channelsMutex_;
    std::vector<bool> channelsInUse_;

    std::mutex sourcesMutex_;
    std::vector<StreamSource*> sourcesUnderGain_;
    std::vector<StreamSource*> sourcesAboveGain_;
};

} // namespace marquelle::platform

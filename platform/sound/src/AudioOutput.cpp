// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioOutput.h"

#include "ChangeSignal.h"
#include "MixLayers.h"
#include "QuietAlsa.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

namespace marquelle::platform {
namespace {

// Without a soundfont the synthesiser plays MIDI files in silence. The build names the one the
// package depends on; MARQUELLE_SOUNDFONT in the environment picks another.
std::string soundFontPath() {
    // An empty MARQUELLE_SOUNDFONT counts as unset, so the build's default path is used then too.
    const char* chosen = std::getenv("MARQUELLE_SOUNDFONT");
    return chosen != nullptr && *chosen != '\0' ? chosen : MARQUELLE_DEFAULT_SOUNDFONT;
}
// At 44.1 kHz a 1024-frame buffer is about 23 ms of sound, which is how often the post-mix hook
// runs.
constexpr int framesPerBuffer = 1024;
// The mixer starts with this many channels; acquireChannel doubles the count whenever all of them
// are taken, so 16 becomes 32, then 64.
constexpr int firstChannelCount = 16;

// Every back end shares one output through this weak pointer: it does not keep the output alive,
// so the device closes with the last shared_ptr holder, and a later acquire opens a new one.
std::mutex sharedOutputMutex;
std::weak_ptr<AudioOutput> sharedOutput;

// Called by SDL_mixer whenever a channel stops, whether it reached its end or was halted; it only
// wakes whoever waits on the change signal.
void onChannelFinished(int /*channel*/) {
    ChangeSignal::instance().notify();
}

} // namespace

// Holding the mutex means two back ends made at the same moment get the same output instead of
// opening the device twice. The constructor is private, so make_shared cannot be used here.
std::shared_ptr<AudioOutput> AudioOutput::acquire() {
    std::lock_guard lock(sharedOutputMutex);
    if (auto output = sharedOutput.lock()) {
        return output;
    }
    std::shared_ptr<AudioOutput> output(new AudioOutput());
    sharedOutput = output;
    return output;
}

// available_ records whether open succeeded. The destructor closes only in that case, and
// setPaused and midiSynthesiser do nothing without it.
AudioOutput::AudioOutput() {
    available_ = open();
}

AudioOutput::~AudioOutput() {
    if (available_) {
        close();
    }
}

bool AudioOutput::open() {
    quietenAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // No format changes allowed: SDL converts for the device, and every source here can rely
    // on 44.1 kHz 16-bit stereo, the compact disc's own format.
    if (Mix_OpenAudioDevice(sampleRate, AUDIO_S16SYS, channelCount, framesPerBuffer, nullptr, 0) !=
        0) {
        // Undoing the subsystem init means a failed device open leaves SDL's audio the way it was
        // before.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(firstChannelCount);
    // This vector mirrors SDL_mixer's allocated channels one for one, and acquireChannel grows
    // both together.
    channelsInUse_.assign(firstChannelCount, false);
    Mix_ChannelFinished(onChannelFinished);
    // postMix runs on the audio thread after SDL_mixer has mixed its channels, with this output as
    // its argument, so the stream sources land on top of the channels.
    Mix_SetPostMix(postMix, this);
    return true;
}

void AudioOutput::close() {
    // The hook is removed and the channels halted before the device closes, so the audio thread
    // stops calling mix. The synthesiser leaves the source list before it is destroyed.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    std::lock_guard lock(midiSynthesiserMutex_);
    if (midiSynthesiser_) {
        removeSource(midiSynthesiser_.get());
        midiSynthesiser_.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::setGainPercent(std::uint32_t percent) {
    // Values above 100 are held at 100, so 150 stores 100.
    gainPercent_.store(std::min<std::uint32_t>(percent, 100));
}

int AudioOutput::acquireChannel() {
    std::lock_guard lock(channelsMutex_);
    // Hands out the lowest free channel. With all 16 busy the count grows to 32 and channel 16 is
    // returned. The count never shrinks.
    auto free = std::find(channelsInUse_.begin(), channelsInUse_.end(), false);
    if (free == channelsInUse_.end()) {
        const auto grown = static_cast<int>(channelsInUse_.size()) * 2;
        Mix_AllocateChannels(grown);
        channelsInUse_.resize(static_cast<std::size_t>(grown), false);
        free = std::find(channelsInUse_.begin(), channelsInUse_.end(), false);
    }
    *free = true;
    return static_cast<int>(free - channelsInUse_.begin());
}

void AudioOutput::releaseChannel(int channel) {
    std::lock_guard lock(channelsMutex_);
    // A channel number outside the allocated range is ignored.
    if (channel >= 0 && static_cast<std::size_t>(channel) < channelsInUse_.size()) {
        channelsInUse_[static_cast<std::size_t>(channel)] = false;
    }
}

void AudioOutput::addSource(StreamSource* source, Placement placement) {
    std::lock_guard lock(sourcesMutex_);
    (placement == Placement::UnderMasterVolume ? sourcesUnderGain_ : sourcesAboveGain_)
        .push_back(source);
}

void AudioOutput::removeSource(StreamSource* source) {
    std::lock_guard lock(sourcesMutex_);
    std::erase(sourcesUnderGain_, source);
    std::erase(sourcesAboveGain_, source);
}

// byteCount counts bytes of 16-bit samples, so 4096 bytes become 2048 samples, which is 1024
// stereo frames.
void AudioOutput::postMix(void* self, std::uint8_t* stream, int byteCount) {
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<std::int16_t*>(stream),
                                         byteCount / static_cast<int>(sizeof(std::int16_t)));
}

void AudioOutput::setPaused(bool paused) {
    if (!available_) {
        return;
    }
    {
        std::lock_guard lock(pauseTimeMutex_);
        const auto now = std::chrono::steady_clock::now();
        // Only a change of state is timed. Pausing twice keeps the first start, and resuming twice
        // adds nothing.
        if (paused && !paused_.load()) {
            pausedSince_ = now;
        } else if (!paused && paused_.load()) {
            pausedBefore_ += now - pausedSince_;
        }
        paused_.store(paused);
    }
    if (paused) {
        // Mix_Pause(-1) holds every SDL_mixer channel; the stream sources under the master volume
        // are held by mix instead.
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

// For example, 2 s of earlier pauses plus a pause running for 1 s gives 3 s.
std::chrono::steady_clock::duration AudioOutput::pausedFor() {
    std::lock_guard lock(pauseTimeMutex_);
    return paused_.load() ? pausedBefore_ + (std::chrono::steady_clock::now() - pausedSince_)
                          : pausedBefore_;
}

// The sources lock is held while mixing, so removeSource waits for any mix in progress. While
// paused, the sources under the master volume are not read at all, so they keep their place; the
// sources above it still play.
void AudioOutput::mix(std::int16_t* samples, int sampleCount) {
    std::lock_guard lock(sourcesMutex_);
    const std::span<StreamSource* const> underGain =
        paused_.load() ? std::span<StreamSource* const>{} : sourcesUnderGain_;
    mixLayers(samples, sampleCount, underGain, gainPercent_.load(), sourcesAboveGain_);
}

MidiSynthesiser* AudioOutput::midiSynthesiser() {
    if (!available_) {
        return nullptr;
    }
    // The synthesiser lock is taken before the sources lock, here and in close, so the two locks
    // are always taken in the same order.
    std::lock_guard lock(midiSynthesiserMutex_);
    if (!midiSynthesiser_) {
        midiSynthesiser_ = std::make_unique<MidiSynthesiser>(soundFontPath(), sampleRate);
        // First under the master volume, where the mix has always added it.
        std::lock_guard sourcesLock(sourcesMutex_);
        sourcesUnderGain_.insert(sourcesUnderGain_.begin(), midiSynthesiser_.get());
    }
    return midiSynthesiser_.get();
}

// The environment is read again at each call.
std::string AudioOutput::soundFontFile() {
    return soundFontPath();
}

} // namespace marquelle::platform

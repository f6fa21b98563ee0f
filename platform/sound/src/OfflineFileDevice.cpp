// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineFileDevice.h"

#include "OfflineMixer.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace marquelle::platform {
namespace {

// Reads the file's bytes in binary; an unopened file gives an empty range, and a read error
// (badbit) also gives an empty vector, which loaded() then counts as nothing loaded.
std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return in.bad() ? std::vector<std::uint8_t>() : bytes;
}

} // namespace

OfflineFileDevice::OfflineFileDevice(std::shared_ptr<OfflineMixer> mixer)
    : mixer_(std::move(mixer)) {}

OfflineFileDevice::~OfflineFileDevice() {
    close();
}

int OfflineFileDevice::load(const std::string& element) {
    std::lock_guard lock(mutex_);
    // Releasing first means a failed load leaves the device unloaded rather than holding the
    // previous file, and any play in progress is halted.
    release();
    if (!judgeSoundFile(element).playable()) {
        return MediaCannotLoad;
    }
    // A non-MIDI file is tried as a stream first; if its header does not fit the mix's rate or its
    // length cannot be read, it falls through to being decoded whole below.
    if (soundFileKind(element) != SoundFileKind::Midi) {
        // A plain wave file at the mix's rate, checked from its header alone: SDL's reader
        // would take it whole just to say it can.
        stream_ = streamableWave(element, mixer_->sampleRate());
        const std::optional<std::uint32_t> length =
            stream_ ? soundFileLengthMmtime(element) : std::nullopt;
        if (length) {
            streamPath_ = element;
            lengthMmtime_ = *length;
            positionMmtime_ = 0;
            return MediaOk;
        }
        // Dropped so that loaded() does not count a layout whose length is unknown.
        stream_.reset();
    }
    const std::optional<std::uint32_t> length = loadableSoundLengthMmtime(element);
    if (!length) {
        return MediaCannotLoad;
    }
    if (soundFileKind(element) == SoundFileKind::Midi) {
        // MIDI is kept as raw bytes for the synthesiser; an empty read fails the loaded() check
        // below.
        midiFile_ = readWholeFile(element);
    } else {
        chunk_ = decodeWaveChunk(element, mixer_->sampleRate());
    }
    // Fails when the wave decode gave no chunk or the MIDI read gave no bytes.
    if (!loaded()) {
        return MediaCannotLoad;
    }
    lengthMmtime_ = *length;
    positionMmtime_ = 0;
    return MediaOk;
}

int OfflineFileDevice::cue() {
    std::lock_guard lock(mutex_);
    return loaded() ? MediaOk : MediaNotLoaded;
}

int OfflineFileDevice::seek(std::uint32_t toMmtime) {
    std::lock_guard lock(mutex_);
    if (!loaded()) {
        return MediaNotLoaded;
    }
    // A MIDI file can be seeked only to its start: play starts the synthesiser from the file's
    // beginning and never reads positionMmtime_.
    if (!midiFile_.empty() && toMmtime != 0) {
        return MediaUnsupported;
    }
    halt();
    // Clamped to the length; a seek at or past the end makes the next play add no voice and end at
    // once.
    positionMmtime_ = std::min(toMmtime, lengthMmtime_);
    return MediaOk;
}

int OfflineFileDevice::play(bool wait) {
    std::uint64_t generation = 0;
    std::int64_t endMs = 0;
    Clock& clock = mixer_->clock();
    {
        std::lock_guard lock(mutex_);
        if (!loaded()) {
            return MediaNotLoaded;
        }
        halt();
        const std::int64_t startMs = clock.nowMs();
        endMs = startMs;
        if (stream_) {
            // Mmtime converted to a frame as position × rate / mmtimePerSecond, in 64 bits so the
            // product of a 32-bit position and the rate cannot overflow.
            const std::uint64_t firstFrame = std::uint64_t{positionMmtime_} *
                                             static_cast<std::uint64_t>(mixer_->sampleRate()) /
                                             mmtimePerSecond;
            // At or past the end no voice is added and endMs stays startMs, so a waiting play
            // returns straight away.
            if (firstFrame < stream_->frameCount) {
                voice_ = std::make_unique<WaveStreamVoice>(streamPath_, *stream_, firstFrame);
                // atPresent mixes up to the clock's present before adding, so the voice is heard
                // from the current frame on.
                mixer_->atPresent(
                    [&] { mixer_->addSource(voice_.get(), OfflineMixer::Layer::Channel); });
                endMs = mixer_->msAfterFrames(
                    startMs, static_cast<std::int64_t>(stream_->frameCount - firstFrame));
            }
        } else if (chunk_ != nullptr) {
            const std::size_t firstFrame = std::size_t{positionMmtime_} *
                                           static_cast<std::size_t>(mixer_->sampleRate()) /
                                           mmtimePerSecond;
            const std::size_t frameCount = chunk_->frameCount;
            if (firstFrame < frameCount) {
                voice_ = std::make_unique<ChunkVoice>(chunk_, firstFrame);
                mixer_->atPresent(
                    [&] { mixer_->addSource(voice_.get(), OfflineMixer::Layer::Channel); });
                endMs = mixer_->msAfterFrames(startMs,
                                              static_cast<std::int64_t>(frameCount - firstFrame));
            }
        } else {
            // A zero ticket means the synthesiser did not start the file; the MIDI end time is
            // taken from the loaded length, not from frames.
            mixer_->atPresent([&] { midiTicket_ = mixer_->midiSynthesiser().play(midiFile_); });
            if (midiTicket_ == 0) {
                return MediaUnsupported;
            }
            endMs = startMs + lengthMmtime_ / mmtimePerMillisecond;
        }
        // Read after halt's increment; any later halt from stop, close, load or another play bumps
        // it and ends the wait below.
        generation = playGeneration_.load();
    }
    // The wait runs outside mutex_, so another thread's stop or close can take the lock, bump the
    // generation and wake it; otherwise it ends at endMs.
    if (wait) {
        clock.waitUntilOrTimeout([&] { return playGeneration_.load() != generation; }, endMs);
    }
    return MediaOk;
}

int OfflineFileDevice::stop() {
    std::lock_guard lock(mutex_);
    if (!loaded()) {
        return MediaNotLoaded;
    }
    halt();
    return MediaOk;
}

void OfflineFileDevice::close() {
    std::lock_guard lock(mutex_);
    release();
}

int OfflineFileDevice::statusLength(std::uint32_t& lengthMmtime) {
    std::lock_guard lock(mutex_);
    if (!loaded()) {
        return MediaNotLoaded;
    }
    lengthMmtime = lengthMmtime_;
    return MediaOk;
}

// Holds mutex_. The generation moves inside the clock's change so that a play waiting on it
// wakes at once.
void OfflineFileDevice::halt() {
    // Bumped on every halt, even when nothing is sounding, so any waiting play always wakes.
    mixer_->clock().change([this] { ++playGeneration_; });
    // Skips atPresent, and the mixing it does, when there is nothing to remove.
    if (!voice_ && midiTicket_ == 0) {
        return;
    }
    mixer_->atPresent([&] {
        if (voice_) {
            mixer_->removeSource(voice_.get());
        }
        if (midiTicket_ != 0) {
            mixer_->midiSynthesiser().stop(midiTicket_);
        }
    });
    // The voice is destroyed only after the mixer has dropped its pointer inside atPresent.
    voice_.reset();
    midiTicket_ = 0;
}

void OfflineFileDevice::release() {
    halt();
    // After this loaded() is false, so every request but load answers MediaNotLoaded.
    chunk_.reset();
    stream_.reset();
    streamPath_.clear();
    midiFile_.clear();
    lengthMmtime_ = 0;
    positionMmtime_ = 0;
}

} // namespace marquelle::platform

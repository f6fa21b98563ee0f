// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDevice.h"

#include "ChangeSignal.h"
#include "marquelle/platform/SoundFiles.h"

#include <fstream>
#include <iterator>

namespace marquelle::platform {
namespace {

// The whole file; empty when it cannot be read (or is empty).
std::vector<std::uint8_t> readMidiFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return in.bad() ? std::vector<std::uint8_t>() : bytes;
}

constexpr std::uint32_t outputFrameBytes = AudioOutput::channelCount * sizeof(std::int16_t);

std::uint32_t chunkLengthMmtime(const Mix_Chunk& chunk) {
    return static_cast<std::uint32_t>(std::uint64_t{chunk.alen} / outputFrameBytes *
                                      mmtimePerSecond / AudioOutput::sampleRate);
}

std::uint32_t chunkOffsetBytes(std::uint32_t positionMmtime) {
    return static_cast<std::uint32_t>(std::uint64_t{positionMmtime} * AudioOutput::sampleRate /
                                      mmtimePerSecond * outputFrameBytes);
}

} // namespace

FileDevice::FileDevice(std::shared_ptr<AudioOutput> output)
    : output_(std::move(output)), channel_(output_->acquireChannel()) {}

FileDevice::~FileDevice() {
    close();
    output_->releaseChannel(channel_);
}

int FileDevice::load(const std::string& element) {
    std::lock_guard lock(mutex_);
    // A failed load leaves the device empty rather than holding the previous sound, so that
    // nothing stale plays in its place.
    release();
    if (!judgeSoundFile(element).playable()) {
        return MediaCannotLoad;
    }
    if (soundFileKind(element) == SoundFileKind::Midi) {
        // Only a file whose length can be told is a MIDI file the show can time.
        if (output_->midiSynthesiser() != nullptr && soundFileLengthMmtime(element)) {
            midiFile_ = readMidiFile(element);
        }
    } else {
        chunk_ = Mix_LoadWAV(element.c_str());
    }
    if (!loaded()) {
        return MediaCannotLoad;
    }
    auto length = soundFileLengthMmtime(element);
    lengthMmtime_ = length ? *length : (chunk_ != nullptr ? chunkLengthMmtime(*chunk_) : 0);
    positionMmtime_ = 0;
    return MediaOk;
}

int FileDevice::cue() {
    std::lock_guard lock(mutex_);
    return loaded() ? MediaOk : MediaNotLoaded;
}

int FileDevice::seek(std::uint32_t toMmtime) {
    std::lock_guard lock(mutex_);
    if (!loaded()) {
        return MediaNotLoaded;
    }
    if (!midiFile_.empty() && toMmtime != 0) {
        return MediaUnsupported;
    }
    halt();
    positionMmtime_ = std::min(toMmtime, lengthMmtime_);
    return MediaOk;
}

int FileDevice::play(bool wait) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (!loaded()) {
            return MediaNotLoaded;
        }
        halt();
        const int result = chunk_ != nullptr ? startChunk() : startMidi();
        if (result != MediaOk) {
            return result;
        }
        generation = playGeneration_;
    }
    if (wait) {
        waitWhilePlaying([&] { return playing(generation); });
    }
    return MediaOk;
}

int FileDevice::startChunk() {
    const std::uint32_t offsetBytes = chunkOffsetBytes(positionMmtime_);
    if (offsetBytes >= chunk_->alen) {
        return MediaOk;
    }
    playedPart_ = *chunk_;
    playedPart_.allocated = 0;
    playedPart_.abuf = chunk_->abuf + offsetBytes;
    playedPart_.alen = chunk_->alen - offsetBytes;
    if (Mix_PlayChannel(channel_, &playedPart_, 0) < 0) {
        return MediaUnsupported;
    }
    ++playGeneration_;
    return MediaOk;
}

int FileDevice::startMidi() {
    midiTicket_ = output_->midiSynthesiser()->play(midiFile_);
    if (midiTicket_ == 0) {
        return MediaUnsupported;
    }
    ++playGeneration_;
    playStarted_ = std::chrono::steady_clock::now();
    return MediaOk;
}

// The synthesiser goes on sounding while the last notes die away; the sound's own length ends
// the wait instead.
bool FileDevice::playing(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != playGeneration_) {
        return false;
    }
    if (chunk_ != nullptr) {
        return Mix_Playing(channel_) != 0;
    }
    const auto elapsed = std::chrono::steady_clock::now() - playStarted_;
    const auto length = std::chrono::milliseconds(lengthMmtime_ / mmtimePerMillisecond);
    return output_->midiSynthesiser()->playing(midiTicket_) && elapsed < length;
}

int FileDevice::stop() {
    std::lock_guard lock(mutex_);
    if (!loaded()) {
        return MediaNotLoaded;
    }
    halt();
    return MediaOk;
}

void FileDevice::close() {
    std::lock_guard lock(mutex_);
    release();
}

int FileDevice::statusLength(std::uint32_t& lengthMmtime) {
    std::lock_guard lock(mutex_);
    if (!loaded()) {
        return MediaNotLoaded;
    }
    lengthMmtime = lengthMmtime_;
    return MediaOk;
}

void FileDevice::halt() {
    ++playGeneration_;
    if (chunk_ != nullptr) {
        Mix_HaltChannel(channel_);
    }
    if (midiTicket_ != 0) {
        output_->midiSynthesiser()->stop(midiTicket_);
        midiTicket_ = 0;
    }
}

void FileDevice::release() {
    halt();
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
    }
    midiFile_.clear();
    lengthMmtime_ = 0;
    positionMmtime_ = 0;
}

} // namespace marquelle::platform

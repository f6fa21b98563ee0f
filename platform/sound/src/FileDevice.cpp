// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDevice.h"

#include "marquelle/platform/SoundFiles.h"

#include <algorithm>

namespace marquelle::platform {

// The sink decides whether sounds play live or are rendered off-line; the device only drives it.
FileDevice::FileDevice(std::shared_ptr<AudioSink> sink) : sink_(std::move(sink)) {}

// Closing halts any play and frees the sound before the sink reference goes.
FileDevice::~FileDevice() {
    close();
}

int FileDevice::load(const std::string& element) {
    std::lock_guard lock(mutex_);
    // A failed load leaves the device empty rather than holding the previous sound, so that
    // nothing stale plays in its place.
    release();
    // The file is judged first, so a file already known to be unplayable is never handed to the
    // sink.
    if (!judgeSoundFile(element).playable()) {
        return MediaCannotLoad;
    }
    sound_ = sink_->loadSound(element);
    return sound_ ? MediaOk : MediaCannotLoad;
}

int FileDevice::cue() {
    std::lock_guard lock(mutex_);
    // Cueing only confirms that a sound is loaded; the next play starts at the kept position
    // either way.
    return sound_ ? MediaOk : MediaNotLoaded;
}

int FileDevice::seek(std::uint32_t toMmtime) {
    std::lock_guard lock(mutex_);
    if (!sound_) {
        return MediaNotLoaded;
    }
    // Only position 0 can be sought on a sound that plays only from its start, which is MIDI in
    // the live output.
    if (sound_->playsOnlyFromStart() && toMmtime != 0) {
        return MediaUnsupported;
    }
    halt();
    // A position past the end is clamped to the length; a live wave play then starts as an
    // already-ended play.
    positionMmtime_ = std::min(toMmtime, sound_->lengthMmtime());
    return MediaOk;
}

int FileDevice::play(bool wait) {
    std::shared_ptr<SoundPlay> started;
    {
        std::lock_guard lock(mutex_);
        if (!sound_) {
            return MediaNotLoaded;
        }
        halt();
        // The previous play is halted first, so one device never sounds twice. A sound that cannot
        // start gives MediaUnsupported.
        play_ = sound_->play(positionMmtime_);
        if (!play_) {
            return MediaUnsupported;
        }
        started = play_;
    }
    // The wait happens outside the lock, holding its own reference, so stop or close from another
    // thread can halt the play and end the wait.
    if (wait) {
        started->waitForEnd();
    }
    return MediaOk;
}

int FileDevice::stop() {
    std::lock_guard lock(mutex_);
    if (!sound_) {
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
    if (!sound_) {
        return MediaNotLoaded;
    }
    lengthMmtime = sound_->lengthMmtime();
    return MediaOk;
}

// Halting marks the play ended and wakes anyone waiting on it. Dropping play_ afterwards leaves
// the sound loaded.
void FileDevice::halt() {
    if (play_) {
        play_->halt();
        play_.reset();
    }
}

void FileDevice::release() {
    halt();
    sound_.reset();
    // Position 0 means a later load starts from the beginning.
    positionMmtime_ = 0;
}

} // namespace marquelle::platform

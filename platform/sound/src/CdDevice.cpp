// SPDX-License-Identifier: GPL-3.0-or-later
#include "CdDevice.h"

#include <algorithm>

namespace marquelle::platform {

// The position starts at the first track's start when a disc is already in the drive; otherwise it
// stays 0 until a seek.
CdDevice::CdDevice(std::shared_ptr<AudioSink> sink, std::unique_ptr<DiscDrive> drive)
    : sink_(std::move(sink)), drive_(std::move(drive)) {
    // contents() expects mutex_ to be held, even here.
    std::lock_guard lock(mutex_);
    if (const DiscContents* disc = contents()) {
        positionSector_ = disc->tracks.front().firstSector;
    }
}

CdDevice::~CdDevice() {
    close();
}

// A drive may get its disc after the device was opened: the contents are read once there is one.
const DiscContents* CdDevice::contents() {
    // A failed read leaves contents_ empty, so every later call asks the drive again until a disc
    // turns up. Once read, the contents are kept.
    if (!contents_) {
        contents_ = drive_->readContents();
    }
    return contents_ ? &*contents_ : nullptr;
}

int CdDevice::cue() {
    std::lock_guard lock(mutex_);
    return contents() != nullptr ? MediaOk : MediaNoDisc;
}

int CdDevice::seek(std::uint32_t toMmtime) {
    std::lock_guard lock(mutex_);
    const DiscContents* disc = contents();
    if (disc == nullptr) {
        return MediaNoDisc;
    }
    halt();
    // The position is clamped to the disc: a time before the first track lands on that track's
    // start, and one past the end lands on the lead-out.
    positionSector_ = std::clamp(mmtimeToDiscSector(toMmtime), disc->tracks.front().firstSector,
                                 disc->leadOutSector);
    return MediaOk;
}

int CdDevice::play(bool wait) {
    std::shared_ptr<DiscPlay> started;
    {
        std::lock_guard lock(mutex_);
        const DiscContents* disc = contents();
        if (disc == nullptr) {
            return MediaNoDisc;
        }
        halt();
        const DiscTrackEntry* track = disc->trackAt(positionSector_);
        // Only a position before the lead-out has to be on an audio track; playing from the
        // lead-out itself is still accepted.
        if (positionSector_ < disc->leadOutSector && !track->audio) {
            return MediaBadTrack;
        }
        // The play is kept so that stop, seek and close can halt it and learn where it got to.
        play_ = sink_->playDisc(*drive_, positionSector_, disc->audioEndFrom(positionSector_));
        started = play_;
    }
    // The wait uses this local copy outside the lock, so a stop from another thread can halt play_
    // and wake it.
    if (wait) {
        started->waitForEnd();
    }
    return MediaOk;
}

int CdDevice::stop() {
    std::lock_guard lock(mutex_);
    if (contents() == nullptr) {
        return MediaNoDisc;
    }
    halt();
    return MediaOk;
}

void CdDevice::close() {
    std::lock_guard lock(mutex_);
    halt();
}

// The position stays where the play had got to.
void CdDevice::halt() {
    // Callers hold mutex_.
    if (play_) {
        play_->halt();
        positionSector_ = play_->positionSector();
        play_.reset();
    }
}

std::int32_t CdDevice::currentSector() {
    // While a play runs, the position comes from the play, so the audio-track status follows the
    // disc as it moves.
    return play_ ? play_->positionSector() : positionSector_;
}

int CdDevice::statusLength(std::uint32_t& lengthMmtime) {
    std::lock_guard lock(mutex_);
    return discStatusLength(contents(), lengthMmtime);
}

int CdDevice::statusTrackPosition(std::int32_t track, std::uint32_t& startMmtime) {
    std::lock_guard lock(mutex_);
    return discStatusTrackPosition(contents(), track, startMmtime);
}

int CdDevice::statusAudioTrack(std::uint32_t& isAudio) {
    std::lock_guard lock(mutex_);
    const DiscContents* disc = contents();
    return discStatusAudioTrack(disc, disc != nullptr ? currentSector() : 0, isAudio);
}

int CdDevice::discIdentifier(DiscIdentifier& identifier) {
    std::lock_guard lock(mutex_);
    return discStatusIdentifier(contents(), identifier);
}

} // namespace marquelle::platform

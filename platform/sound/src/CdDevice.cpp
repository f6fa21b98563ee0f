// SPDX-License-Identifier: GPL-3.0-or-later
#include "CdDevice.h"

#include "ChangeSignal.h"

#include <algorithm>

namespace marquelle::platform {
CdDevice::CdDevice(std::shared_ptr<AudioOutput> output, std::unique_ptr<DiscDrive> drive)
    : output_(std::move(output)), drive_(std::move(drive)) {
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
    endStream();
    positionSector_ = std::clamp(mmtimeToDiscSector(toMmtime), disc->tracks.front().firstSector,
                                 disc->leadOutSector);
    return MediaOk;
}

int CdDevice::play(bool wait) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        const DiscContents* disc = contents();
        if (disc == nullptr) {
            return MediaNoDisc;
        }
        endStream();
        const DiscTrackEntry* track = disc->trackAt(positionSector_);
        if (positionSector_ < disc->leadOutSector && !track->audio) {
            return MediaBadTrack;
        }
        stream_ = std::make_unique<CdStream>(*drive_, *output_, positionSector_,
                                             disc->audioEndFrom(positionSector_));
        stream_->start();
        generation = ++streamGeneration_;
    }
    if (wait) {
        waitWhilePlaying([&] {
            std::lock_guard lock(mutex_);
            return streamGeneration_ == generation && stream_ && !stream_->finished();
        });
    }
    return MediaOk;
}

int CdDevice::stop() {
    std::lock_guard lock(mutex_);
    if (contents() == nullptr) {
        return MediaNoDisc;
    }
    endStream();
    return MediaOk;
}

void CdDevice::close() {
    std::lock_guard lock(mutex_);
    endStream();
}

void CdDevice::endStream() {
    if (stream_) {
        stream_->stop();
        positionSector_ = stream_->positionSector();
        stream_.reset();
        ++streamGeneration_;
        ChangeSignal::instance().notify();
    }
}

std::int32_t CdDevice::currentSector() {
    return stream_ ? stream_->positionSector() : positionSector_;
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

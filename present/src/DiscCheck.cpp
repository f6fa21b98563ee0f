// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscCheck.h"

#include <cstdio>
#include <utility>

namespace marquelle::present {

namespace {

using platform::DeviceType;
using platform::MediaOk;

// Assembles four bytes of the identifier from `offset` on, lowest byte first: the bytes 0x10,
// 0x27, 0x00, 0x00 give 0x2710, which is 10000.
std::uint32_t littleEndian32(const platform::DiscIdentifier& identifier, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < 4; ++byte) {
        value |= static_cast<std::uint32_t>(identifier[offset + byte]) << (8 * byte);
    }
    return value;
}

// An mmtime counts 3000 to the second, so 4500 prints as "1.5 s".
std::string seconds(std::uint32_t mmtime) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(mmtime) / 3000.0);
    return text;
}

} // namespace

DiscCheck::DiscCheck(DiscDevicesFactory openDevices) : openDevices_(std::move(openDevices)) {}

// A device id of 0 means none was opened, so there is nothing to close.
DiscCheck::~DiscCheck() {
    if (devices_ && device_ != 0) {
        devices_->close(device_);
    }
}

// The show keeps the disc device only when the disc starts with an audio track; the check asks
// the same questions, and says which one failed.
void DiscCheck::open() {
    // Set before any question, so a failed open is not tried again; every later track gets the
    // same `discProblem_`.
    opened_ = true;
    if (openDevices_) {
        devices_ = openDevices_();
    }
    std::uint32_t count = 0;
    // Only the answer code counts here, not the number of devices reported.
    if (!devices_ || devices_->systemQuantity(DeviceType::CompactDiscAudio, count) != MediaOk) {
        discProblem_ = "no compact-disc device";
        return;
    }
    if (devices_->openType(DeviceType::CompactDiscAudio, device_) != MediaOk) {
        discProblem_ = "the compact-disc device cannot be opened";
        return;
    }
    std::uint32_t isAudio = 0;
    const int answer = devices_->statusAudioTrack(device_, isAudio);
    // An empty drive gets its own message; any other failed answer counts as not starting with
    // audio.
    if (answer == platform::MediaNoDisc) {
        discProblem_ = "no disc in the compact-disc drive";
    } else if (answer != MediaOk || isAudio != 1) {
        discProblem_ = "the disc in the drive does not start with an audio track";
    }
}

// Needs an opened device. The end is the next track's start, unless this is the last track (byte 3
// of the identifier, read as signed) or that start cannot be read; then it is the value at byte 4
// of the identifier.
std::uint32_t DiscCheck::trackEndMmtime(std::int32_t track) const {
    platform::DiscIdentifier identifier{};
    devices_->discIdentifier(device_, identifier);
    const auto lastTrack = static_cast<std::int8_t>(identifier[3]);
    std::uint32_t nextStartMmtime = 0;
    if (track != lastTrack &&
        devices_->statusTrackPosition(device_, track + 1, nextStartMmtime) == MediaOk) {
        return nextStartMmtime;
    }
    return littleEndian32(identifier, 4);
}

std::optional<std::string> DiscCheck::trackProblem(std::int32_t track, std::uint32_t fromMmtime) {
    if (!opened_) {
        open();
    }
    if (discProblem_) {
        return discProblem_;
    }
    std::uint32_t startMmtime = 0;
    // A track whose start cannot be read is taken as lying beyond the disc's last track.
    if (devices_->statusTrackPosition(device_, track, startMmtime) != MediaOk) {
        platform::DiscIdentifier identifier{};
        devices_->discIdentifier(device_, identifier);
        return "not on the disc, whose last track is " +
               std::to_string(static_cast<std::int8_t>(identifier[3]));
    }
    std::uint32_t isAudio = 0;
    // The seek makes the audio-track status describe this track rather than the disc's first.
    if (devices_->seek(device_, startMmtime) != MediaOk ||
        devices_->statusAudioTrack(device_, isAudio) != MediaOk || isAudio != 1) {
        return std::string("not an audio track");
    }
    const std::uint32_t endMmtime = trackEndMmtime(track);
    // An end not after the start gives length 0, so any start point is refused. With a start of
    // 3000 and an end of 33000, the length is 30000; a `fromMmtime` of 30000 gives "starts 10.0 s
    // into a track of 10.0 s".
    const std::uint32_t lengthMmtime = endMmtime > startMmtime ? endMmtime - startMmtime : 0;
    if (fromMmtime >= lengthMmtime) {
        return "starts " + seconds(fromMmtime) + " into a track of " + seconds(lengthMmtime);
    }
    return std::nullopt;
}

} // namespace marquelle::present

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioSink.h"
#include "DiscDrive.h"
#include "SoundDevice.h"

#include <memory>
#include <mutex>
#include <optional>

namespace marquelle::platform {

// The compact-disc audio device, playing into its sink, live or off-line. Positions are the
// disc's own time, lead-in included: the first sector after the 2-second lead-in is at 2 s
// (6000 MMTIME), one sector is 40 MMTIME, and a track's start and the disc's end are where its
// table of contents puts them. Seeking to a track's start plus x therefore lands x into the
// track. Playing runs from the current position across track boundaries to the end of the disc,
// or to the next data track.
class CdDevice final : public SoundDevice {
  public:
    CdDevice(std::shared_ptr<AudioSink> sink, std::unique_ptr<DiscDrive> drive);
    ~CdDevice() override;

    int cue() override;
    int seek(std::uint32_t toMmtime) override;
    int play(bool wait) override;
    int stop() override;
    void close() override;
    int statusLength(std::uint32_t& lengthMmtime) override;
    int statusTrackPosition(std::int32_t track, std::uint32_t& startMmtime) override;
    int statusAudioTrack(std::uint32_t& isAudio) override;
    int discIdentifier(DiscIdentifier& identifier) override;

  private:
    const DiscContents* contents();
    void halt();
    std::int32_t currentSector();

    std::shared_ptr<AudioSink> sink_;
    std::unique_ptr<DiscDrive> drive_;
    std::mutex mutex_;
    std::optional<DiscContents> contents_;
    std::int32_t positionSector_ = 0;
    std::shared_ptr<DiscPlay> play_;
};

} // namespace marquelle::platform

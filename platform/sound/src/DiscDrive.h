// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MediaDevices.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marquelle::platform {

// Disc positions in MMTIME are the disc's own time, lead-in included: logical sector 0 lies
// after the 2-second lead-in.
inline constexpr std::int32_t discLeadInSectors = 150;

inline std::uint32_t discSectorToMmtime(std::int32_t sector) {
    return static_cast<std::uint32_t>(std::max(0, sector + discLeadInSectors)) * mmtimePerCdFrame;
}

inline std::int32_t mmtimeToDiscSector(std::uint32_t mmtime) {
    return static_cast<std::int32_t>(mmtime / mmtimePerCdFrame) - discLeadInSectors;
}

struct DiscTrackEntry {
    int number = 0;
    std::int32_t firstSector = 0; // logical sector number: 0 is the first sector after the lead-in
    bool audio = false;
};

// A disc's table of contents.
struct DiscContents {
    std::vector<DiscTrackEntry> tracks; // in order on the disc
    std::int32_t leadOutSector = 0;     // one past the last sector

    [[nodiscard]] const DiscTrackEntry* track(int number) const;
    // The track the sector lies in; the last track for the lead-out.
    [[nodiscard]] const DiscTrackEntry* trackAt(std::int32_t sector) const;
    // Where audio from `sector` on stops: the next data track or the end of the disc.
    [[nodiscard]] std::int32_t audioEndFrom(std::int32_t sector) const;
    // The last track's number, then the end of the disc in MMTIME.
    [[nodiscard]] DiscIdentifier identifier() const;
};

// The answers of a compact-disc device about the disc it holds (`disc` null: none): the same
// for the live device and the render's.
int discStatusLength(const DiscContents* disc, std::uint32_t& lengthMmtime);
int discStatusTrackPosition(const DiscContents* disc, std::int32_t track,
                            std::uint32_t& startMmtime);
int discStatusAudioTrack(const DiscContents* disc, std::int32_t currentSector,
                         std::uint32_t& isAudio);
int discStatusIdentifier(const DiscContents* disc, DiscIdentifier& identifier);

// The compact-disc drive or disc image that MARQUELLE_CDROM names (a .cue, .bin, .toc or .nrg
// image is opened as one; any other path as a drive), else the default drive. libcdio's own
// messages are silenced: a machine without a drive is an ordinary case here.
class DiscDrive {
  public:
    // Nothing when there is neither a drive nor an image.
    static std::unique_ptr<DiscDrive> open();
    ~DiscDrive();
    DiscDrive(const DiscDrive&) = delete;
    DiscDrive& operator=(const DiscDrive&) = delete;

    // Nothing when the drive holds no readable disc.
    std::optional<DiscContents> readContents();
    // Reads raw audio sectors (2352 bytes each, little-endian stereo samples).
    bool readAudio(std::int32_t firstSector, std::uint32_t sectorCount, std::uint8_t* bytes);

  private:
    explicit DiscDrive(CdIo_t* handle) : handle_(handle) {}

    std::mutex mutex_; // libcdio handles are not to be shared between threads unguarded
    CdIo_t* handle_;
};

} // namespace marquelle::platform

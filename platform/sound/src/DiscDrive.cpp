// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscDrive.h"

#include <cdio/logging.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace marquelle::platform {
namespace {

// Drops every libcdio message; it is installed as the library's log handler.
void ignoreLibraryMessage(cdio_log_level_t /*level*/, const char /*message*/[]) {}

// The handler is process-wide, so it is installed only once, however many drives are opened.
void silenceLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(ignoreLibraryMessage); });
}

// The extension is compared case-insensitively, so "DISC.CUE" also opens as a cue/bin image. A
// path with no known image extension is opened as a device.
driver_id_t driverForPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    if (extension == ".cue" || extension == ".bin") {
        return DRIVER_BINCUE;
    }
    if (extension == ".toc") {
        return DRIVER_CDRDAO;
    }
    if (extension == ".nrg") {
        return DRIVER_NRG;
    }
    return DRIVER_DEVICE;
}

} // namespace

// Linear search by track number; returns null for a number the disc does not have.
const DiscTrackEntry* DiscContents::track(int number) const {
    auto found = std::find_if(tracks.begin(), tracks.end(),
                              [&](const DiscTrackEntry& entry) { return entry.number == number; });
    return found == tracks.end() ? nullptr : &*found;
}

// Keeps the last track that starts at or before the sector, which relies on the tracks being in
// disc order. With tracks starting at 0, 15000 and 30000, sector 20000 gives the second track and
// the lead-out gives the third. A sector before the first track gives the first track, and an
// empty table gives null.
const DiscTrackEntry* DiscContents::trackAt(std::int32_t sector) const {
    const DiscTrackEntry* found = tracks.empty() ? nullptr : &tracks.front();
    for (const DiscTrackEntry& entry : tracks) {
        if (entry.firstSector <= sector) {
            found = &entry;
        }
    }
    return found;
}

// Only data tracks that start after `sector` count. With audio tracks followed by a data track at
// 40000, a run from sector 100 stops at 40000. With no later data track, the run reaches the
// lead-out.
std::int32_t DiscContents::audioEndFrom(std::int32_t sector) const {
    for (const DiscTrackEntry& entry : tracks) {
        if (entry.firstSector > sector && !entry.audio) {
            return entry.firstSector;
        }
    }
    return leadOutSector;
}

// The bytes left unset stay zero from the value-initialisation. The end time is stored least
// significant byte first. tracks.back() needs at least one track, which readContents guarantees.
DiscIdentifier DiscContents::identifier() const {
    DiscIdentifier identifier{};
    identifier[3] = static_cast<std::uint8_t>(tracks.back().number);
    const std::uint32_t endMmtime = discSectorToMmtime(leadOutSector);
    for (int index = 0; index < 4; ++index) {
        identifier[static_cast<std::size_t>(4 + index)] =
            static_cast<std::uint8_t>(endMmtime >> (8 * index));
    }
    return identifier;
}

// A named path that does not exist gives no drive at all rather than falling back to the default
// drive. An empty variable counts as unset.
std::unique_ptr<DiscDrive> DiscDrive::open() {
    silenceLibrary();
    const char* named = std::getenv("MARQUELLE_CDROM");
    CdIo_t* handle = nullptr;
    if (named != nullptr && *named != '\0') {
        std::error_code error;
        if (!std::filesystem::exists(named, error)) {
            return nullptr;
        }
        handle = cdio_open(named, driverForPath(named));
    } else {
        handle = cdio_open(nullptr, DRIVER_DEVICE);
    }
    if (handle == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<DiscDrive>(new DiscDrive(handle));
}

// handle_ is never null, because open() returns before constructing a drive when cdio_open fails.
DiscDrive::~DiscDrive() {
    cdio_destroy(handle_);
}

// Holds the drive's lock so that a reader thread calling readAudio cannot use the handle at the
// same time. A single unreadable track start rejects the whole table.
std::optional<DiscContents> DiscDrive::readContents() {
    std::lock_guard lock(mutex_);
    const track_t first = cdio_get_first_track_num(handle_);
    const track_t last = cdio_get_last_track_num(handle_);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || first > last) {
        return std::nullopt;
    }
    DiscContents contents;
    // first <= last has been checked, so every table built here has at least one track, which
    // trackAt, identifier and the discStatus functions rely on.
    for (track_t number = first; number <= last; ++number) {
        const lsn_t start = cdio_get_track_lsn(handle_, number);
        if (start == CDIO_INVALID_LSN) {
            return std::nullopt;
        }
        contents.tracks.push_back(
            {number, start, cdio_get_track_format(handle_, number) == TRACK_FORMAT_AUDIO});
    }
    contents.leadOutSector = cdio_get_track_lsn(handle_, CDIO_CDROM_LEADOUT_TRACK);
    if (contents.leadOutSector == CDIO_INVALID_LSN) {
        return std::nullopt;
    }
    return contents;
}

// firstSector is a logical sector, with 0 lying after the lead-in. `bytes` must hold sectorCount
// full sectors.
bool DiscDrive::readAudio(std::int32_t firstSector, std::uint32_t sectorCount,
                          std::uint8_t* bytes) {
    std::lock_guard lock(mutex_);
    return cdio_read_audio_sectors(handle_, bytes, firstSector, sectorCount) == DRIVER_OP_SUCCESS;
}

// The length runs from the first track's start to the lead-out, so the lead-in is excluded. A
// first track at sector 0 with the lead-out at 1000 gives 1000 sectors' worth of MMTIME.
int discStatusLength(const DiscContents* disc, std::uint32_t& lengthMmtime) {
    if (disc == nullptr) {
        return MediaNoDisc;
    }
    lengthMmtime = discSectorToMmtime(disc->leadOutSector) -
                   discSectorToMmtime(disc->tracks.front().firstSector);
    return MediaOk;
}

// The start includes the lead-in offset, so a track at logical sector 0 reports 150 sectors' worth
// of MMTIME.
int discStatusTrackPosition(const DiscContents* disc, std::int32_t track,
                            std::uint32_t& startMmtime) {
    if (disc == nullptr) {
        return MediaNoDisc;
    }
    const DiscTrackEntry* entry = disc->track(track);
    if (entry == nullptr) {
        return MediaBadTrack;
    }
    startMmtime = discSectorToMmtime(entry->firstSector);
    return MediaOk;
}

// trackAt cannot return null here, since any disc passed in has at least one track.
int discStatusAudioTrack(const DiscContents* disc, std::int32_t currentSector,
                         std::uint32_t& isAudio) {
    if (disc == nullptr) {
        return MediaNoDisc;
    }
    isAudio = disc->trackAt(currentSector)->audio ? 1 : 0;
    return MediaOk;
}

int discStatusIdentifier(const DiscContents* disc, DiscIdentifier& identifier) {
    if (disc == nullptr) {
        return MediaNoDisc;
    }
    identifier = disc->identifier();
    return MediaOk;
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the cue sheet of a disc image (with a small BIN beside it), opened as the sound
// devices open MARQUELLE_CDROM: its table of contents, the devices' answers about it, and a
// few sectors of every track.
#include "DiscDrive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace marquelle::platform;

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("marquelle-disc-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        // Two tracks' worth of sectors for the sheets that name "image.bin".
        std::ofstream(path / "image.bin", std::ios::binary)
            << std::string(std::size_t{2352} * 40, '\x11');
        setenv("MARQUELLE_CDROM", (path / "image.cue").c_str(), 1);
        return path;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(folder() / "image.cue", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::unique_ptr<DiscDrive> drive = DiscDrive::open();
    if (!drive) {
        return 0;
    }
    const std::optional<DiscContents> disc = drive->readContents();
    std::uint32_t answer = 0;
    DiscIdentifier identifier;
    discStatusLength(disc ? &*disc : nullptr, answer);
    discStatusIdentifier(disc ? &*disc : nullptr, identifier);
    if (!disc) {
        return 0;
    }
    std::vector<std::uint8_t> sectors(std::size_t{2352} * 4);
    for (const DiscTrackEntry& track : disc->tracks) {
        discStatusTrackPosition(&*disc, track.number, answer);
        discStatusAudioTrack(&*disc, track.firstSector, answer);
        disc->audioEndFrom(track.firstSector);
        if (track.audio) {
            drive->readAudio(track.firstSector, 4, sectors.data());
        }
    }
    disc->trackAt(disc->leadOutSector);
    return 0;
}

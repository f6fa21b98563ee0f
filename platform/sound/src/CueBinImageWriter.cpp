// SPDX-License-Identifier: GPL-3.0-or-later
#include "LittleEndianWriter.h"
#include "marquelle/platform/SoundFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace marquelle::platform {
namespace {

// The track occupies whole sectors, rounded up from its 16-bit samples: one sample more than a
// sector's worth of bytes takes two sectors.
std::uint32_t sectorsOf(const DiscTrack& track) {
    const std::size_t bytes = track.samples.size() * 2;
    return static_cast<std::uint32_t>((bytes + discSectorBytes - 1) / discSectorBytes);
}

// A data track gets a plausible mode 1 sector header; only its type matters to a player.
void writeDataSector(std::ostream& out, std::uint32_t absoluteSector) {
    // Byte 0 and byte 11 stay zero and bytes 1 to 10 become 0xFF, giving the standard sync
    // pattern. Bytes 12 to 14 carry the address as minutes, seconds and frames in BCD, and byte 15
    // carries the mode.
    std::string sector(discSectorBytes, '\0');
    for (int index = 1; index <= 10; ++index) {
        sector[index] = '\xFF';
    }
    // The header's address counts from the start of the disc, so the 2-second lead-in is added to
    // the sector's place in the image.
    const std::uint32_t address = absoluteSector + 2 * discSectorsPerSecond;
    // Packs a two-digit value as two decimal nibbles, so 42 becomes 0x42.
    auto bcd = [](std::uint32_t value) {
        return static_cast<char>(((value / 10) << 4) | value % 10);
    };
    sector[12] = bcd(address / (60 * discSectorsPerSecond));
    sector[13] = bcd(address / discSectorsPerSecond % 60);
    sector[14] = bcd(address % discSectorsPerSecond);
    sector[15] = '\x01';
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
}

// A data track's samples are used only to size it; its sectors hold headers and zeros. An audio
// track writes its samples little-endian and then zero-pads up to the sector boundary that
// sectorsOf counted.
void writeTrackSectors(std::ostream& out, const DiscTrack& track, std::uint32_t firstSector) {
    const std::uint32_t sectors = sectorsOf(track);
    if (track.kind == DiscTrack::Kind::Data) {
        for (std::uint32_t sector = 0; sector < sectors; ++sector) {
            writeDataSector(out, firstSector + sector);
        }
        return;
    }
    writeSamples(out, track.samples);
    const std::size_t padding = std::size_t{sectors} * discSectorBytes - track.samples.size() * 2;
    out.write(std::string(padding, '\0').data(), static_cast<std::streamsize>(padding));
}

// Formats an offset within the .bin as minutes, seconds and sectors. Unlike the data header, it
// adds no lead-in, because cue indexes count from the file's start.
std::string cueIndex(std::uint32_t sector) {
    char text[40];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sector / (60 * discSectorsPerSecond),
                  sector / discSectorsPerSecond % 60, sector % discSectorsPerSecond);
    return text;
}

} // namespace

// Writes the image as a .bin beside a .cue sheet that points at it. Each track line carries the
// offset where that track's sectors begin. Returns the .cue path, or nothing when a file cannot be
// opened or written, or when the list is empty or longer than 99 tracks.
std::optional<std::string> writeCueBinImage(const std::string& folder, const std::string& name,
                                            const std::vector<DiscTrack>& tracks) {
    const std::filesystem::path binPath = std::filesystem::path(folder) / (name + ".bin");
    const std::filesystem::path cuePath = std::filesystem::path(folder) / (name + ".cue");
    std::ofstream bin(binPath, std::ios::binary | std::ios::trunc);
    std::ofstream cue(cuePath, std::ios::binary | std::ios::trunc);
    // The limit of 99 keeps track numbers to the two digits that the TRACK line prints.
    if (!bin || !cue || tracks.empty() || tracks.size() > 99) {
        return std::nullopt;
    }
    cue << "FILE \"" << name << ".bin\" BINARY\n";
    std::uint32_t sector = 0;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const DiscTrack& track = tracks[index];
        char trackLine[64];
        std::snprintf(trackLine, sizeof trackLine, "  TRACK %02zu %s\n", index + 1,
                      track.kind == DiscTrack::Kind::Audio ? "AUDIO" : "MODE1/2352");
        cue << trackLine << "    INDEX 01 " << cueIndex(sector) << "\n";
        writeTrackSectors(bin, track, sector);
        // The running sector count is what places the next track's INDEX 01 line and its
        // data-sector addresses.
        sector += sectorsOf(track);
    }
    if (!bin.flush() || !cue.flush()) {
        return std::nullopt;
    }
    return cuePath.string();
}

} // namespace marquelle::platform

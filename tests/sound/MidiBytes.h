// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/SoundFiles.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace marquelle::testing {

// The tune the sound tests play through the synthesiser: three notes, one second in all.
inline platform::MidiSong oneSecondTune() {
    platform::MidiSong song;
    // At 96 ticks and 0.25 s a quarter, the last note ends at tick 192 + 192 = 384, four quarters,
    // one second.
    song.ticksPerQuarter = 96;
    song.microsecondsPerQuarter = 250000;
    song.notes = {{0, 96, 60, 110}, {96, 96, 64, 110}, {192, 192, 67, 110}};
    return song;
}

// Builds MIDI files byte by byte, for files the writer would never make.
using Bytes = std::vector<std::uint8_t>;

// Concatenates the parts in the order given.
inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// MIDI variable-length delta: seven bits a byte, most significant group first, and every byte but
// the last has bit 0x80 set; 200 gives 0x81, 0x48, and 0 gives a single 0x00.
inline Bytes delta(std::uint32_t ticks) {
    Bytes groups{static_cast<std::uint8_t>(ticks & 0x7F)};
    while ((ticks >>= 7) != 0) {
        groups.insert(groups.begin(), static_cast<std::uint8_t>((ticks & 0x7F) | 0x80));
    }
    return groups;
}

// Set-tempo meta event: FF 51, length 3, then the microseconds a quarter as three big-endian
// bytes; bits above the 24th are dropped.
inline Bytes tempo(std::uint32_t microsecondsPerQuarter) {
    return {0xFF,
            0x51,
            0x03,
            static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
            static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
            static_cast<std::uint8_t>(microsecondsPerQuarter)};
}

// End-of-track meta event, with a length of 0.
inline Bytes endOfTrack() {
    return {0xFF, 0x2F, 0x00};
}

// Writes only the low byteCount bytes, most significant first: bigEndian(6, 4) gives 00 00 00 06.
inline Bytes bigEndian(std::uint32_t value, int byteCount) {
    Bytes bytes;
    for (int index = byteCount - 1; index >= 0; --index) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }
    return bytes;
}

inline Bytes track(const Bytes& events) {
    // A track chunk: MTrk and the 4-byte length of the events, then the events themselves.
    return join(
        {{'M', 'T', 'r', 'k'}, bigEndian(static_cast<std::uint32_t>(events.size()), 4), events});
}

inline Bytes midiFile(std::uint16_t format, std::uint16_t division,
                      std::initializer_list<Bytes> tracks) {
    // Header chunk: MThd, length 6, format, the number of tracks passed and the division; a
    // division of 0 is written as given.
    Bytes file = join({{'M', 'T', 'h', 'd'},
                       bigEndian(6, 4),
                       bigEndian(format, 2),
                       bigEndian(static_cast<std::uint32_t>(tracks.size()), 2),
                       bigEndian(division, 2)});
    for (const Bytes& body : tracks) {
        Bytes chunk = track(body);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace marquelle::testing

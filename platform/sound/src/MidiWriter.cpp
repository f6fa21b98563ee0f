// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SoundFiles.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace marquelle::platform {
namespace {

// A note-on or note-off at an absolute tick. Offs carry velocity 0.
struct TimedMessage {
    std::uint64_t tick = 0;
    bool noteOn = false;
    std::uint8_t channel = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
};

// Writes the low `byteCount` bytes, most significant first, so 500000 in 3 bytes gives 07 A1 20.
void writeBigEndian(std::ostream& out, std::uint32_t value, int byteCount) {
    for (int index = byteCount - 1; index >= 0; --index) {
        out.put(static_cast<char>((value >> (8 * index)) & 0xFFu));
    }
}

// Writes 7 bits a byte, most significant group first, with the top bit set on every byte but the
// last, so 200 gives 81 48. Only the low 28 bits fit in four groups.
void writeVariableLength(std::ostream& out, std::uint32_t value) {
    std::uint8_t groups[4] = {};
    int count = 0;
    do {
        groups[count++] = value & 0x7Fu;
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 1) {
        out.put(static_cast<char>(groups[--count] | 0x80u));
    }
    out.put(static_cast<char>(groups[0]));
}

// Note-offs sort before note-ons at the same tick, so a repeated key is released first.
std::vector<TimedMessage> noteMessages(const MidiSong& song) {
    std::vector<TimedMessage> messages;
    for (const MidiNote& note : song.notes) {
        const std::uint8_t channel = note.channel & 0x0Fu;
        messages.push_back({note.startTicks, true, channel, note.key, note.velocity});
        // The start is widened to 64 bits before the duration is added.
        messages.push_back(
            {std::uint64_t{note.startTicks} + note.durationTicks, false, channel, note.key, 0});
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const TimedMessage& a, const TimedMessage& b) {
                         // Equal ticks put an off before an on, and stable sorting keeps note
                         // order within each kind.
                         return a.tick != b.tick ? a.tick < b.tick : !a.noteOn && b.noteOn;
                     });
    return messages;
}

std::string trackEvents(const MidiSong& song) {
    std::ostringstream track;
    writeVariableLength(track, 0);
    // A set-tempo meta event at tick 0, with the tempo's low 24 bits as its three data bytes.
    track.write("\xFF\x51\x03", 3);
    writeBigEndian(track, song.microsecondsPerQuarter & 0xFFFFFFu, 3);
    // The set yields each used channel once, ascending, and each gets one program change at tick
    // 0.
    std::set<std::uint8_t> channels;
    for (const MidiNote& note : song.notes) {
        channels.insert(note.channel & 0x0Fu);
    }
    for (std::uint8_t channel : channels) {
        writeVariableLength(track, 0);
        track.put(static_cast<char>(0xC0u | channel));
        track.put(static_cast<char>(song.program & 0x7Fu));
    }
    std::uint64_t tick = 0;
    for (const TimedMessage& message : noteMessages(song)) {
        // Deltas run from the previous message, since the messages are sorted.
        writeVariableLength(track, static_cast<std::uint32_t>(message.tick - tick));
        tick = message.tick;
        track.put(static_cast<char>((message.noteOn ? 0x90u : 0x80u) | message.channel));
        track.put(static_cast<char>(message.key & 0x7Fu));
        track.put(static_cast<char>(message.velocity & 0x7Fu));
    }
    // End-of-track falls at the tick of the last message.
    writeVariableLength(track, 0);
    track.write("\xFF\x2F\x00", 3);
    return track.str();
}

} // namespace

bool writeMidi(std::ostream& out, const MidiSong& song) {
    // The division's top bit would mean time-code, so ticks per quarter must be 1 to 0x7FFF.
    if (song.ticksPerQuarter == 0 || song.ticksPerQuarter >= 0x8000) {
        return false;
    }
    // Events are built first, because the chunk header needs their byte count.
    const std::string events = trackEvents(song);
    out.write("MThd", 4);
    writeBigEndian(out, 6, 4);
    writeBigEndian(out, 0, 2); // format 0: a single track
    writeBigEndian(out, 1, 2);
    writeBigEndian(out, song.ticksPerQuarter, 2);
    out.write("MTrk", 4);
    writeBigEndian(out, static_cast<std::uint32_t>(events.size()), 4);
    out.write(events.data(), static_cast<std::streamsize>(events.size()));
    return static_cast<bool>(out);
}

bool writeMidiFile(const std::string& path, const MidiSong& song) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush makes a late write error show in the result before the stream closes.
    return out && writeMidi(out, song) && out.flush();
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCursor.h"
#include "marquelle/platform/SoundFiles.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <vector>

namespace marquelle::platform {
namespace {

// An unsigned 128-bit count: a 64-bit tick count times a tempo of at most 24 bits needs about 88
// bits, and the later factor of 3 still fits, so no product overflows before the final division.
__extension__ typedef unsigned __int128 WideCount;

// MIDI files are small; anything larger is not one we would play.
constexpr std::size_t largestMidiFileBytes = 64u << 20;
// 500000 microseconds a quarter note (120 quarters a minute) holds until a track's first set-tempo
// event.
constexpr std::uint32_t defaultMicrosecondsPerQuarter = 500000;

// A tempo that holds from `tick` on, counted in absolute ticks from the start of its track.
struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microsecondsPerQuarter = defaultMicrosecondsPerQuarter;
};

// All the length needs from one track: the tick of its last event read whole, and its set-tempo
// events in file order.
struct TrackSummary {
    std::uint64_t endTick = 0;
    std::vector<TempoChange> tempoChanges;
};

// Only called with statuses 0x80 to 0xEF. High nibble C or D carries one data byte and the other
// kinds carry two, so 0x93 gives 2 and 0xC5 gives 1.
int channelMessageDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0u;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// One meta event, its type byte already read.
bool readMetaEvent(ByteCursor& cursor, std::uint64_t tick, TrackSummary& summary, bool& ended) {
    auto type = cursor.byte();
    auto length = cursor.variableLength();
    // A failed read means the track ran out inside this event, and the caller then ends the track
    // before it.
    if (!type || !length) {
        return false;
    }
    auto data = cursor.take(*length);
    // `take` can hand back fewer bytes than asked when the body runs short, and a short take
    // counts as an incomplete event.
    if (data.size() != *length) {
        return false;
    }
    constexpr std::uint8_t setTempo = 0x51, endOfTrack = 0x2F;
    // The tempo is 24-bit big-endian, so 07 A1 20 gives 500000. Data beyond three bytes is
    // ignored, and a shorter set-tempo event is accepted but changes nothing.
    if (*type == setTempo && data.size() >= 3) {
        const std::uint32_t tempo = (std::uint32_t{data[0]} << 16) | (data[1] << 8) | data[2];
        // A zero tempo is dropped, so the tempo before it stays in force.
        if (tempo != 0) {
            summary.tempoChanges.push_back({tick, tempo});
        }
    }
    // Set for every meta event read whole, and true only for end-of-track.
    ended = *type == endOfTrack;
    return true;
}

// Reads events until the end of the track or the first byte that makes no sense; the track
// then ends at the last event read whole.
TrackSummary readTrack(std::span<const std::uint8_t> body) {
    ByteCursor cursor(body);
    TrackSummary summary;
    std::uint64_t tick = 0;
    // Zero means no running status. A data byte arriving then matches no branch below and ends the
    // track.
    std::uint8_t runningStatus = 0;
    while (!cursor.atEnd()) {
        auto delta = cursor.variableLength();
        // Only peeked, because under running status this byte is the event's first data byte and
        // must stay for the skip.
        auto first = cursor.peekByte();
        if (!delta || !first) {
            break;
        }
        // `tick` moves only once the event reads whole, so a truncated event never lengthens the
        // track.
        const std::uint64_t eventTick = tick + *delta;
        std::uint8_t status = runningStatus;
        if (*first & 0x80u) {
            status = *first;
            cursor.byte();
        }
        bool complete = false;
        bool ended = false;
        if (status >= 0x80 && status <= 0xEF) {
            runningStatus = status;
            complete = cursor.skip(channelMessageDataBytes(status));
        } else if (status == 0xF0 || status == 0xF7) {
            runningStatus = 0;
            auto length = cursor.variableLength();
            complete = length && cursor.skip(*length);
        } else if (status == 0xFF) {
            runningStatus = 0;
            complete = readMetaEvent(cursor, eventTick, summary, ended);
        }
        // This also catches any status no branch takes (0xF1 to 0xFE other than 0xF7, or a data
        // byte with no running status), since `complete` stays false.
        if (!complete) {
            break;
        }
        tick = eventTick;
        summary.endTick = tick;
        if (ended) {
            break;
        }
    }
    return summary;
}

// Only the format and division are kept. The track count is read but `readTracks` counts the
// chunks itself.
struct MidiHeader {
    std::uint16_t format = 0;
    std::uint16_t division = 0;
};

std::optional<MidiHeader> readHeader(ByteCursor& cursor) {
    if (!cursor.matches("MThd")) {
        return std::nullopt;
    }
    auto headerBytes = cursor.bigEndian(4);
    if (!headerBytes || *headerBytes < 6) {
        return std::nullopt;
    }
    auto format = cursor.bigEndian(2);
    auto trackCount = cursor.bigEndian(2);
    auto division = cursor.bigEndian(2);
    // A header longer than six bytes is stepped over to its end, so the chunks after it are read
    // from their start.
    if (!format || !trackCount || !division || !cursor.skip(*headerBytes - 6)) {
        return std::nullopt;
    }
    return MidiHeader{static_cast<std::uint16_t>(*format), static_cast<std::uint16_t>(*division)};
}

// Every "MTrk" chunk present, whatever the header's count says; other chunks are skipped.
std::vector<TrackSummary> readTracks(ByteCursor& cursor) {
    std::vector<TrackSummary> tracks;
    // Eight bytes are a chunk's name and length. A shorter tail is ignored.
    while (cursor.remaining() >= 8) {
        const bool isTrack = cursor.matches("MTrk");
        if (!isTrack) {
            // Steps over a name that is not "MTrk", so the length is read next in both cases.
            cursor.skip(4);
        }
        auto chunkBytes = cursor.bigEndian(4);
        if (!chunkBytes) {
            break;
        }
        // A declared length beyond the data yields a shorter body, and `readTrack` then stops at
        // the last whole event.
        auto body = cursor.take(*chunkBytes);
        if (isTrack) {
            tracks.push_back(readTrack(body));
        }
    }
    return tracks;
}

// Time from tick 0 to `endTick` under the tempo changes, in microseconds times the division,
// so that nothing is rounded before the final division.
WideCount scaledMicroseconds(std::vector<TempoChange> changes, std::uint64_t endTick) {
    // Stable, so changes at the same tick keep their order and the last one listed sets the tempo.
    // Merged tracks arrive in track order.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    WideCount total = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = defaultMicrosecondsPerQuarter;
    for (const TempoChange& change : changes) {
        // Changes at or after the end add no time.
        if (change.tick >= endTick) {
            break;
        }
        // With division 480 and a change to 250000 at tick 960, an end at 1440 gives 960*500000 +
        // 480*250000 = 600000000. Divided by 480, that is 1250000 µs.
        total += WideCount{change.tick - tick} * tempo;
        tick = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    return total + WideCount{endTick - tick} * tempo;
}

// Saturates at UINT32_MAX instead of wrapping.
std::uint32_t clampedMmtime(WideCount mmtime) {
    return mmtime > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(mmtime);
}

std::optional<std::uint32_t> ticksToMmtime(std::uint16_t division,
                                           const std::vector<TempoChange>& changes,
                                           std::uint64_t endTick) {
    // With the top bit clear, the division is ticks per quarter note, and 600000000 scaled by 480
    // gives 600000000*3/480000 = 3750, which is 1.25 s at 3000 a second.
    if ((division & 0x8000u) == 0) {
        if (division == 0) {
            return std::nullopt;
        }
        // MMTIME = microseconds * 3000 / 1e6.
        return clampedMmtime(scaledMicroseconds(changes, endTick) * 3 /
                             (WideCount{division} * 1000));
    }
    // Time-code division: frames a second (29 stands for 30 drop-frame) and ticks a frame.
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    // The time-code branch ignores tempo events, since ticks map straight to frames.
    const std::uint32_t ticksPerFrame = division & 0xFFu;
    // The high byte is a negative frame rate, so 0xE7 (-25) gives 25. A high byte that reads as
    // zero or positive is refused.
    if (framesPerSecond <= 0 || ticksPerFrame == 0) {
        return std::nullopt;
    }
    // 29 means 30000/1001 frames a second, hence the factor 1001 over 30000.
    if (framesPerSecond == 29) {
        return clampedMmtime(WideCount{endTick} * 3000 * 1001 / (WideCount{30000} * ticksPerFrame));
    }
    // At 25 frames and 40 ticks a frame, 2000 ticks give 2000*3000/1000 = 6000, which is 2 s.
    return clampedMmtime(WideCount{endTick} * 3000 /
                         (WideCount{ticksPerFrame} * static_cast<std::uint32_t>(framesPerSecond)));
}

// A MIDI file wrapped in a RIFF "RMID" container keeps the file in its "data" chunk.
std::span<const std::uint8_t> unwrapRiff(std::span<const std::uint8_t> bytes) {
    ByteCursor cursor(bytes);
    // Anything not "RIFF", size, "RMID" is returned unchanged as a bare MIDI file.
    if (!cursor.matches("RIFF") || !cursor.skip(4) || !cursor.matches("RMID")) {
        return bytes;
    }
    while (cursor.remaining() >= 8) {
        const bool isData = cursor.matches("data");
        if (!isData) {
            cursor.skip(4);
        }
        auto littleBytes = cursor.take(4);
        // RIFF lengths are little-endian, unlike the big-endian MIDI chunks.
        const std::uint32_t chunkBytes = littleBytes[0] | (littleBytes[1] << 8) |
                                         (littleBytes[2] << 16) |
                                         (std::uint32_t{littleBytes[3]} << 24);
        auto body = cursor.take(chunkBytes);
        if (isData) {
            return body;
        }
        // RIFF chunks are padded to an even length, so an odd length is followed by one pad byte.
        cursor.skip(chunkBytes & 1u);
    }
    // An RMID file without a "data" chunk gives an empty span, on which `readHeader` fails.
    return {};
}

std::optional<std::uint32_t> midiLengthMmtime(std::span<const std::uint8_t> bytes) {
    ByteCursor cursor(unwrapRiff(bytes));
    auto header = readHeader(cursor);
    if (!header) {
        return std::nullopt;
    }
    std::vector<TrackSummary> tracks = readTracks(cursor);
    if (tracks.empty()) {
        return std::nullopt;
    }
    constexpr std::uint16_t independentSequences = 2;
    // The tracks of format 2 are separate sequences played one after another, each under its own
    // tempo, so their lengths add. Each length is clamped, and so is the sum.
    if (header->format == independentSequences) {
        WideCount total = 0;
        for (const TrackSummary& track : tracks) {
            auto trackMmtime = ticksToMmtime(header->division, track.tempoChanges, track.endTick);
            if (!trackMmtime) {
                return std::nullopt;
            }
            total += *trackMmtime;
        }
        return clampedMmtime(total);
    }
    // The tracks of other formats play together: every track's tempo changes form one map, and the
    // length runs to the latest end tick.
    std::vector<TempoChange> tempoMap;
    std::uint64_t endTick = 0;
    for (const TrackSummary& track : tracks) {
        tempoMap.insert(tempoMap.end(), track.tempoChanges.begin(), track.tempoChanges.end());
        endTick = std::max(endTick, track.endTick);
    }
    return ticksToMmtime(header->division, tempoMap, endTick);
}

} // namespace

std::optional<std::uint32_t> midiLengthMmtime(std::istream& in) {
    std::vector<std::uint8_t> bytes;
    char buffer[8192];
    // The `gcount` test also accepts the last short read, where `read` fails at end of stream yet
    // still delivers bytes.
    while (bytes.size() < largestMidiFileBytes && in.read(buffer, sizeof buffer).gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    // Reaching the cap refuses the stream instead of measuring a part of it, even when the file
    // ends exactly there.
    if (bytes.size() >= largestMidiFileBytes) {
        return std::nullopt;
    }
    return midiLengthMmtime(std::span<const std::uint8_t>(bytes));
}

} // namespace marquelle::platform

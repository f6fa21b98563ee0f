// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace marquelle::platform {

// What a sound file holds, told from its first bytes rather than its name.
enum class SoundFileKind { Wave, Midi, Other };

SoundFileKind soundFileKind(std::istream& in);
SoundFileKind soundFileKind(const std::string& path);

// Playing times in MMTIME (1/3000 s), remainders dropped. A wave file's comes from its header
// (sample frames of the data actually present, over the sample rate); a MIDI file's from its
// own events and tempo changes, up to the last track's end. Nothing for any other file, or one
// too damaged to tell.
std::optional<std::uint32_t> waveLengthMmtime(std::istream& in);
std::optional<std::uint32_t> midiLengthMmtime(std::istream& in);
std::optional<std::uint32_t> soundFileLengthMmtime(std::istream& in);
std::optional<std::uint32_t> soundFileLengthMmtime(const std::string& path);

// The waves the sound devices play: linear samples (8-, 16-, 24- or 32-bit integers, 32-bit
// floats, A-law, mu-law), plain or extensible, of 1 to 8 channels at 1 to 384 kHz.
inline constexpr int largestWaveChannels = 8;
inline constexpr std::uint32_t lowestWaveRate = 1000;
inline constexpr std::uint32_t highestWaveRate = 384000;
// Why a wave file's format is not one of those, or empty when it is.
std::string waveFormatProblem(std::istream& in);

// Whether a sound file can be played: the one answer that `present --check`, the dry run, the
// render and the live show all go by. Only a regular file is read (never a device or a pipe,
// which could block or never end); it must be a MIDI file whose length can be told, or a wave
// file of a format above with its sample data present.
struct SoundFileVerdict {
    SoundFileKind kind = SoundFileKind::Other;
    std::optional<std::uint32_t> lengthMmtime; // set when it can be played
    std::string problem; // why not: "cannot open PATH: REASON", "not a regular file", ...
    [[nodiscard]] bool playable() const { return problem.empty(); }
};
SoundFileVerdict judgeSoundFile(const std::string& path);

// 16-bit PCM wave, `samples` interleaved by channel.
bool writeWave(std::ostream& out, std::span<const std::int16_t> samples, int channels,
               int sampleRate);
bool writeWaveFile(const std::string& path, std::span<const std::int16_t> samples, int channels,
                   int sampleRate);

struct MidiNote {
    std::uint32_t startTicks = 0;
    std::uint32_t durationTicks = 0;
    std::uint8_t key = 60;
    std::uint8_t velocity = 100;
    std::uint8_t channel = 0;
};

struct MidiSong {
    std::uint16_t ticksPerQuarter = 480;
    std::uint32_t microsecondsPerQuarter = 500000;
    std::uint8_t program = 0; // General MIDI instrument, on every channel used
    std::vector<MidiNote> notes;
};

// A format 0 file: the tempo, the program, then the notes; the track ends with the last note.
bool writeMidi(std::ostream& out, const MidiSong& song);
bool writeMidiFile(const std::string& path, const MidiSong& song);

// Compact-disc images: 44.1 kHz 16-bit stereo in 2352-byte sectors, 75 sectors a second.
inline constexpr int discSampleRate = 44100;
inline constexpr std::uint32_t discSectorBytes = 2352;
inline constexpr std::uint32_t discSectorsPerSecond = 75;

struct DiscTrack {
    enum class Kind { Audio, Data };
    Kind kind = Kind::Audio;
    // Interleaved stereo samples; a data track holds as many sectors as these bytes fill.
    std::vector<std::int16_t> samples;
};

// Writes `name`.bin (every track padded to whole sectors, one after the other) and `name`.cue
// into `folder`; answers the path of the cue sheet, or nothing when a file cannot be written.
std::optional<std::string> writeCueBinImage(const std::string& folder, const std::string& name,
                                            const std::vector<DiscTrack>& tracks);

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SoundFiles.h"
#include "MidiBytes.h"
#include "TemporaryFolder.h"
#include "marquelle/platform/SoundSynthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace marquelle::platform {
namespace {

using testing::Bytes;
using testing::delta;
using testing::endOfTrack;
using testing::join;
using testing::midiFile;
using testing::tempo;

// Wraps the bytes in an istringstream, because midiLengthMmtime reads from a stream.
std::optional<std::uint32_t> midiLength(const Bytes& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return midiLengthMmtime(in);
}

// Same as midiLength, for the wave parser.
std::optional<std::uint32_t> waveLength(const std::string& bytes) {
    std::istringstream in(bytes);
    return waveLengthMmtime(in);
}

// 0x90 is note-on on the first channel, at velocity 100; 0x80 with velocity 0 is the matching
// note-off.
Bytes noteOn(std::uint8_t key) {
    return {0x90, key, 100};
}
Bytes noteOff(std::uint8_t key) {
    return {0x80, key, 0};
}

// One quarter is 480 ticks unless a case says otherwise; 120 beats a minute is 500000 us.
Bytes oneSecondAt120() {
    // 960 ticks are two quarters of 0.5 s each, one second, which is 3000 units.
    return midiFile(0, 480,
                    {join({delta(0), tempo(500000), delta(0), noteOn(60), delta(960), noteOff(60),
                           delta(0), endOfTrack()})});
}

// lengthMmtime uses three units per millisecond.
struct MidiCase {
    const char* name;
    Bytes file;
    std::uint32_t lengthMmtime;
};

// Tempo cases, at 480 ticks a quarter. Halfway: 480 ticks at 0.5 s plus 480 at 1 s gives 1.5 s, or
// 4500. No tempo: 480 ticks at the default 0.5 s gives 1500. Format 1 tempo track: 960 ticks at
// 0.25 s a quarter is 0.5 s, then the rest of the 1440-tick note, 480 ticks at 1 s, gives 4500.
// Later track: 480 ticks at 0.5 s, then 480 at 0.25 s, gives 0.75 s, or 2250. This shows a tempo
// from any track applies to all of them.
std::vector<MidiCase> midiCases() {
    // Other cases. The longest delta, 0x0FFFFFFF ticks, is 268435455 × 3000 / 960 = 838860796.875,
    // truncated to 838860796. A division of 0xE728 means 25 frames (−25) of 40 ticks, 1000 ticks a
    // second, so 2500 ticks give 7500. 0xE364 means 30 drop-frame (−29) at 100 ticks: 30000 ticks
    // are 300 frames, 300 × 1001 / 30000 = 10.01 s, or 30030. In format 2 the sequences add: 1 s
    // plus 0.5 s gives 4500. The RMID case stores only the low byte of the data size.
    return {
        {"one tempo", oneSecondAt120(), 3000},
        {"tempo change halfway",
         midiFile(0, 480,
                  {join({delta(0), tempo(500000), delta(0), noteOn(60), delta(480), tempo(1000000),
                         delta(480), noteOff(60), delta(0), endOfTrack()})}),
         4500},
        {"no tempo event plays at 120 beats a minute",
         midiFile(0, 480,
                  {join({delta(0), noteOn(60), delta(480), noteOff(60), delta(0), endOfTrack()})}),
         1500},
        {"format 1 tempo track governs the others",
         midiFile(
             1, 480,
             {join({delta(0), tempo(250000), delta(960), tempo(1000000), delta(0), endOfTrack()}),
              join({delta(0), noteOn(60), delta(1440), noteOff(60), delta(0), endOfTrack()})}),
         4500},
        {"format 1 tempo change in a later track",
         midiFile(1, 480,
                  {join({delta(0), noteOn(60), delta(960), noteOff(60), delta(0), endOfTrack()}),
                   join({delta(480), tempo(250000), delta(0), endOfTrack()})}),
         2250},
        {"running status",
         midiFile(0, 480,
                  {join({delta(0),
                         noteOn(60),
                         delta(240),
                         {64, 100},
                         delta(240),
                         {60, 0},
                         delta(480),
                         {64, 0},
                         delta(0),
                         endOfTrack()})}),
         3000},
        {"sysex, text, program and pressure events between notes",
         midiFile(0, 480,
                  {join({delta(0),
                         {0xC0, 5},
                         delta(0),
                         noteOn(60),
                         delta(240),
                         {0xF0, 4, 0x7E, 0x7F, 0x09, 0xF7},
                         delta(240),
                         {0xFF, 0x01, 4, 'a', 'b', 'c', 'd'},
                         delta(0),
                         {0xD0, 0x40},
                         delta(480),
                         noteOff(60),
                         delta(0),
                         endOfTrack()})}),
         3000},
        {"the end of track's own delta counts",
         midiFile(
             0, 480,
             {join({delta(0), noteOn(60), delta(480), noteOff(60), delta(480), endOfTrack()})}),
         3000},
        {"longest delta, in four bytes",
         midiFile(0, 480,
                  {join({delta(0), noteOn(60), delta(0x0FFFFFFF), noteOff(60), delta(0),
                         endOfTrack()})}),
         838860796},
        {"time code 25 frames of 40 ticks ignores tempo",
         midiFile(0, 0xE728,
                  {join({delta(0), tempo(1000000), delta(0), noteOn(60), delta(2500), noteOff(60),
                         delta(0), endOfTrack()})}),
         7500},
        {"time code 30 drop-frame",
         midiFile(
             0, 0xE364,
             {join({delta(0), noteOn(60), delta(30000), noteOff(60), delta(0), endOfTrack()})}),
         30030},
        {"format 2 sequences play one after the other",
         midiFile(2, 480,
                  {join({delta(0), noteOn(60), delta(960), noteOff(60), delta(0), endOfTrack()}),
                   join({delta(0), tempo(250000), delta(0), noteOn(60), delta(960), noteOff(60),
                         delta(0), endOfTrack()})}),
         4500},
        {"wrapped in a RIFF RMID container",
         join({{'R', 'I', 'F', 'F'},
               {0, 0, 0, 0},
               {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'},
               {static_cast<std::uint8_t>(oneSecondAt120().size()), 0, 0, 0},
               oneSecondAt120()}),
         3000},
    };
}

TEST(MidiLength, FollowsEventsAndTempoChanges) {
    for (const MidiCase& midiCase : midiCases()) {
        EXPECT_EQ(midiLength(midiCase.file), std::optional(midiCase.lengthMmtime)) << midiCase.name;
    }
}

// The expected 1500 (480 ticks, 0.5 s) shows that the delta read before the cut event is not
// counted. The length ends at the second note-on, the last whole event.
TEST(MidiLength, TruncatedTrackEndsAtItsLastWholeEvent) {
    Bytes file = midiFile(0, 480,
                          {join({delta(0), tempo(500000), delta(0), noteOn(60), delta(480),
                                 noteOn(64), delta(480), noteOff(60), delta(0), endOfTrack()})});
    file.resize(file.size() - 6); // cut inside the note-off
    EXPECT_EQ(midiLength(file), std::optional<std::uint32_t>(1500));
}

TEST(MidiLength, NothingForWhatCannotBeTimed) {
    // A division of 0 cannot convert ticks to time. The other cases are a header with no tracks, a
    // header cut short, a RIFF WAVE file and no bytes at all.
    const Bytes cases[] = {
        midiFile(0, 0,
                 {join({delta(0), noteOn(60), delta(480), noteOff(60), delta(0), endOfTrack()})}),
        midiFile(0, 480, {}),
        Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0},
        Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        Bytes{},
    };
    for (const Bytes& bytes : cases) {
        EXPECT_EQ(midiLength(bytes), std::nullopt);
    }
}

// Damaged files must end the parse, never crash or loop: every prefix, and every byte
// replaced by values that mean something to the parser.
TEST(MidiLength, SurvivesEveryTruncationAndCorruption) {
    // The sysex case is fuzzed because it holds the most kinds of event.
    Bytes file;
    for (const MidiCase& midiCase : midiCases()) {
        if (std::string(midiCase.name).starts_with("sysex")) {
            file = midiCase.file;
        }
    }
    ASSERT_FALSE(file.empty());
    // Every prefix is tried, from empty to the whole file; only returning matters, so the result
    // is discarded.
    for (std::size_t size = 0; size <= file.size(); ++size) {
        (void)midiLength(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    for (std::size_t index = 0; index < file.size(); ++index) {
        // These values are the smallest and largest data bytes, the running-status boundary, sysex
        // and meta.
        for (std::uint8_t value : {0x00, 0x7F, 0x80, 0xF0, 0xFF}) {
            Bytes damaged = file;
            damaged[index] = value;
            (void)midiLength(damaged);
        }
    }
}

// Writes the low byteCount bytes of value, least significant first, dropping any higher bytes.
std::string littleEndian(std::uint32_t value, int byteCount) {
    std::string bytes;
    for (int index = 0; index < byteCount; ++index) {
        bytes.push_back(static_cast<char>(value >> (8 * index)));
    }
    return bytes;
}

std::string riffChunk(const std::string& id, const std::string& body) {
    std::string chunk = id + littleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    // An odd body gets one pad byte that the chunk's size field does not count, so parsers must
    // skip it.
    return body.size() % 2 == 1 ? chunk + '\0' : chunk;
}

std::string formatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint16_t blockAlign) {
    // The average byte rate is rate × blockAlign, and the bits per sample are fixed at 16.
    return littleEndian(tag, 2) + littleEndian(channels, 2) + littleEndian(rate, 4) +
           littleEndian(rate * blockAlign, 4) + littleEndian(blockAlign, 2) + littleEndian(16, 2);
}

std::string riffWave(const std::string& chunks) {
    // The RIFF size counts the four bytes of "WAVE" plus all chunks.
    return "RIFF" + littleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
           chunks;
}

std::string writtenWave(std::size_t frames, int channels, int rate) {
    std::ostringstream out;
    // The sample value 1000 is arbitrary; only the frame count matters for the length.
    writeWave(out, std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels), 1000),
              channels, rate);
    return out.str();
}

TEST(WaveLength, FromTheDataActuallyPresent) {
    // One second of 16-bit stereo, four bytes a frame.
    const std::string oneSecond = writtenWave(44100, 2, 44100);
    // Worked cases: 11025 frames at 22050 Hz are 1500. 7 frames at 8000 Hz are 2.625, truncated to
    // 2. Cutting 400 bytes drops 100 frames, and 44000 / 44100 × 3000 = 2993.2. The odd LIST chunk
    // is followed by 16000 bytes at 2 a frame, 8000 frames at 8000 Hz, giving 3000. With
    // compression, the fact chunk's 22050 samples at 22050 Hz decide the length, not the data
    // size.
    const struct {
        const char* name;
        std::string file;
        std::optional<std::uint32_t> lengthMmtime;
    } cases[] = {
        {"44.1 kHz stereo, one second", oneSecond, 3000},
        {"22.05 kHz mono, half a second", writtenWave(11025, 1, 22050), 1500},
        {"remainder dropped", writtenWave(7, 1, 8000), 2},
        {"data cut short of its declared size", oneSecond.substr(0, oneSecond.size() - 400), 2993},
        {"odd-sized chunk before the format",
         riffWave(riffChunk("LIST", "abc") + riffChunk("fmt ", formatBody(1, 1, 8000, 2)) +
                  riffChunk("data", std::string(16000, '\1'))),
         3000},
        {"compressed, counted by its fact chunk",
         riffWave(riffChunk("fmt ", formatBody(2, 1, 22050, 1024)) +
                  riffChunk("fact", littleEndian(22050, 4)) +
                  riffChunk("data", std::string(11264, '\1'))),
         3000},
        {"compressed without a fact chunk",
         riffWave(riffChunk("fmt ", formatBody(2, 1, 22050, 1024)) +
                  riffChunk("data", std::string(1024, '\1'))),
         std::nullopt},
        {"no data chunk", riffWave(riffChunk("fmt ", formatBody(1, 1, 8000, 2))), std::nullopt},
        {"rate zero",
         riffWave(riffChunk("fmt ", formatBody(1, 1, 0, 2)) +
                  riffChunk("data", std::string(16, '\1'))),
         std::nullopt},
        {"not RIFF", "MThd" + oneSecond.substr(4), std::nullopt},
    };
    for (const auto& waveCase : cases) {
        EXPECT_EQ(waveLength(waveCase.file), waveCase.lengthMmtime) << waveCase.name;
    }
}

// The names are swapped against the contents on purpose, so the kind must come from the bytes.
TEST(SoundFileLength, ToldByContentNotByName) {
    testing::TemporaryFolder folder;
    const std::vector<std::int16_t> halfSecond(11025, 500);
    ASSERT_TRUE(writeWaveFile(folder.file("a.mid"), halfSecond, 1, 22050));
    MidiSong song;
    // The last note ends at tick 1920, four quarters of 0.5 s, which is 2 s, or 6000.
    song.notes = {{0, 480, 60}, {480, 480, 64}, {960, 960, 67}}; // four quarters at 120
    ASSERT_TRUE(writeMidiFile(folder.file("b.wav"), song));
    std::ofstream(folder.file("c.wav")) << "not a sound at all";

    EXPECT_EQ(soundFileKind(folder.file("a.mid")), SoundFileKind::Wave);
    EXPECT_EQ(soundFileKind(folder.file("b.wav")), SoundFileKind::Midi);
    EXPECT_EQ(soundFileLengthMmtime(folder.file("a.mid")), std::optional<std::uint32_t>(1500));
    EXPECT_EQ(soundFileLengthMmtime(folder.file("b.wav")), std::optional<std::uint32_t>(6000));
    EXPECT_EQ(soundFileLengthMmtime(folder.file("c.wav")), std::nullopt);
    EXPECT_EQ(soundFileLengthMmtime(folder.file("missing.wav")), std::nullopt);
}

// A wave of any header the format chunk can hold, with a little data.
std::string waveOf(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                   std::uint16_t bits) {
    // For example, 2 channels of 24 bits give 6 bytes a frame.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const std::string format = littleEndian(tag, 2) + littleEndian(channels, 2) +
                               littleEndian(rate, 4) + littleEndian(rate * blockAlign, 4) +
                               littleEndian(blockAlign, 2) + littleEndian(bits, 2);
    // The fixed 4096 data bytes set the lengths expected below.
    return riffWave(riffChunk("fmt ", format) + riffChunk("data", std::string(4096, '\1')));
}

// Whatever asks (the check, the dry run, the render, the live devices), a sound file plays
// only when this says so; nothing is read from a file that could block or never end.
TEST(SoundFileVerdict, PlaysWhatTheDevicesPlayAndSaysWhyNot) {
    testing::TemporaryFolder folder;
    const std::string fifo = folder.file("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Writes the bytes unchanged in binary mode and returns the file's path.
    const auto written = [&folder](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        return folder.file(name);
    };
    MidiSong song;
    song.notes = {{0, 960, 60}};
    ASSERT_TRUE(writeMidiFile(folder.file("song.mid"), song));
    // 24-bit stereo: 4096 / 6 gives 682 whole frames at 48000 Hz, 682 / 48000 × 3000 = 42.6, so
    // 42. Float mono: 4096 / 4 = 1024 frames at 8000 Hz, 0.128 s, so 384. The MIDI note of 960
    // ticks is two quarters, one second, so 3000.
    const struct {
        const char* name;
        std::string path;
        std::optional<std::uint32_t> lengthMmtime;
        std::string problem;
    } cases[] = {
        {"wave", written("a.wav", writtenWave(22050, 1, 22050)), 3000, ""},
        {"MIDI", folder.file("song.mid"), 3000, ""},
        {"24-bit PCM", written("b.wav", waveOf(1, 2, 48000, 24)), 42, ""},
        {"float", written("c.wav", waveOf(3, 1, 8000, 32)), 384, ""},
        {"FIFO", fifo, std::nullopt, "cannot open " + fifo + ": not a regular file"},
        {"endless device", "/dev/zero", std::nullopt, "cannot open /dev/zero: not a regular file"},
        {"missing", folder.file("none.wav"), std::nullopt,
         "cannot open " + folder.file("none.wav") + ": No such file or directory"},
        {"OGG", written("d.ogg", "OggS" + std::string(60, '\0')), std::nullopt,
         "neither a wave nor a MIDI file"},
        {"FLAC", written("e.flac", "fLaC" + std::string(60, '\0')), std::nullopt,
         "neither a wave nor a MIDI file"},
        {"rate of 32 bits", written("f.wav", waveOf(1, 1, 0xFFFFFFFF, 16)), std::nullopt,
         "a wave file of 4294967295 Hz, which cannot be played (1000 to 384000 Hz)"},
        {"one hertz", written("g.wav", waveOf(1, 1, 1, 16)), std::nullopt,
         "a wave file of 1 Hz, which cannot be played (1000 to 384000 Hz)"},
        {"no bits", written("h.wav", waveOf(1, 1, 8000, 0)), std::nullopt,
         "a wave file of format 1 with 0-bit samples, which cannot be played"},
        {"255 channels", written("i.wav", waveOf(1, 255, 8000, 8)), std::nullopt,
         "a wave file of 255 channels, which cannot be played (1 to 8)"},
        {"ADPCM", written("j.wav", waveOf(2, 1, 22050, 4)), std::nullopt,
         "a wave file of format 2 with 4-bit samples, which cannot be played"},
        {"damaged MIDI", written("k.mid", "MThd"), std::nullopt, "a damaged MIDI file"},
        {"wave without data",
         written("l.wav", riffWave(riffChunk("fmt ", formatBody(1, 1, 8000, 2)))), std::nullopt,
         "a damaged wave file"},
    };
    for (const auto& soundCase : cases) {
        const SoundFileVerdict verdict = judgeSoundFile(soundCase.path);
        EXPECT_EQ(verdict.lengthMmtime, soundCase.lengthMmtime) << soundCase.name;
        EXPECT_EQ(verdict.problem, soundCase.problem) << soundCase.name;
        // A file is playable exactly when there is no problem text, and only then is there a
        // length.
        EXPECT_EQ(verdict.playable(), soundCase.problem.empty()) << soundCase.name;
    }
}

TEST(SoundSynthesiser, NoteRisesHoldsAndFallsWithoutClicks) {
    // The expected 800 frames at 8000 Hz make 100 ms.
    const SynthNote note{1000.0, 0, 100, 0.5, 0.0};
    const auto samples = synthesiseNotes(std::span(&note, 1), 8000, 2);
    ASSERT_EQ(samples.size(), 800u * 2);
    std::int16_t peak = 0;
    for (std::size_t index = 0; index < samples.size(); index += 2) {
        // Both channels of each frame must carry the same sample.
        ASSERT_EQ(samples[index], samples[index + 1]);
        peak = std::max(peak, samples[index]);
    }
    // The peak is near 16384, half of full scale.
    EXPECT_NEAR(peak, 16384, 200);
    // Starting at 0 and ending near 0 show the note ramps in and out, so there is no step at
    // either edge.
    EXPECT_EQ(samples.front(), 0);
    EXPECT_LT(std::abs(samples.back()), 1000);
}

} // namespace
} // namespace marquelle::platform

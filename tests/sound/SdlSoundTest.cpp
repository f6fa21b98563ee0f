// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SdlSound.h"
#include "DiskAudioOutput.h"
#include "EnvironmentOverride.h"
#include "MidiBytes.h"
#include "TemporaryFolder.h"
#include "TraceReader.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace marquelle::platform {
namespace {

using namespace std::chrono_literals;

// Fills frames × 2 interleaved stereo samples, uniform in −20000..20000, from a seeded
// minstd_rand, so a seed always gives the same sequence. The range stays well inside int16, so
// scaling a sample down by the master volume cannot overflow.
std::vector<std::int16_t> noise(std::size_t frames, unsigned seed) {
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> level(-20000, 20000);
    std::vector<std::int16_t> samples(frames * 2);
    for (auto& sample : samples) {
        sample = static_cast<std::int16_t>(level(random));
    }
    return samples;
}

// Members are built in declaration order, so the clock exists before trace is constructed from it.
// Moving trace above clock would dereference an empty pointer.
class SdlSoundTest : public ::testing::Test {
  protected:
    std::unique_ptr<Clock> clock = makeRealClock();
    Trace trace{*clock};
    testing::TemporaryFolder folder;
};

// The parameter is the master volume in percent that the test sets before playing.
class WaveVolumeTest : public SdlSoundTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(WaveVolumeTest, WaveSamplesReachTheOutputScaledByTheMasterVolume) {
    const std::uint32_t volume = GetParam();
    // 13230 frames at 44100 Hz are 300 ms. The 900 expected from statusLength below shows the
    // length unit is three per millisecond.
    const auto samples = noise(13230, 7); // 0.3 s
    const std::string wave = folder.file("noise.wav");
    ASSERT_TRUE(writeWaveFile(wave, samples, 2, 44100));
    {
        // The backend lives in an inner scope, so it is torn down before readDiskAudioOutput reads
        // what the disk driver wrote.
        SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        // Mix_QuerySpec returns 1 once the mixer is open. Requiring 44100 Hz, native 16-bit and
        // two channels means the file's samples need no conversion, so they can be compared
        // exactly.
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(rate, 44100);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);

        DeviceId id = 0;
        ASSERT_EQ(sound.devices->openElement(wave, true, true, id), MediaOk);
        std::uint32_t answer = 0;
        ASSERT_EQ(sound.devices->queryMasterVolume(id, answer), MediaOk);
        EXPECT_EQ(answer, 100u);
        ASSERT_EQ(sound.devices->setMasterVolume(id, volume), MediaOk);
        ASSERT_EQ(sound.devices->queryMasterVolume(id, answer), MediaOk);
        EXPECT_EQ(answer, volume);
        ASSERT_EQ(sound.devices->statusLength(id, answer), MediaOk);
        EXPECT_EQ(answer, 900u);
        ASSERT_EQ(sound.devices->cue(id), MediaOk);
        // play(id, true) waits for the sound to finish, so the whole wave is in the output before
        // close.
        ASSERT_EQ(sound.devices->play(id, true), MediaOk);
        EXPECT_EQ(sound.devices->close(id), MediaOk);
    }
    // The expected output scales with integer division, which truncates toward zero. At volume 37
    // a sample of 10000 becomes 3700, and −12345 becomes −456765 / 100 = −4567.
    std::vector<std::int16_t> expected(samples);
    for (auto& sample : expected) {
        sample = static_cast<std::int16_t>(sample * static_cast<int>(volume) / 100);
    }
    // The output can hold silence around the sound, so the expected samples only need to appear in
    // it in order.
    EXPECT_TRUE(testing::containsInOrder(testing::readDiskAudioOutput(), expected));
}

// 100 leaves samples untouched; 37 gives remainders, so it checks the rounding as well.
INSTANTIATE_TEST_SUITE_P(Volumes, WaveVolumeTest, ::testing::Values(100u, 37u));

TEST_F(SdlSoundTest, SeekStartsTheWavePartWay) {
    const auto samples = noise(44100, 11);
    const std::string wave = folder.file("noise.wav");
    ASSERT_TRUE(writeWaveFile(wave, samples, 2, 44100));
    {
        SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
        DeviceId id = 0;
        ASSERT_EQ(sound.devices->openElement(wave, true, true, id), MediaOk);
        // 1500 units at three per millisecond are 500 ms, which is 22050 frames, or 44100
        // interleaved samples, into the one-second wave.
        ASSERT_EQ(sound.devices->seek(id, 1500), MediaOk);
        ASSERT_EQ(sound.devices->play(id, true), MediaOk);
    }
    const auto output = testing::readDiskAudioOutput();
    // The second half starts at sample index 44100. The frame just before it, samples 44098 and
    // 44099, must not be heard, which shows the seek skipped everything before that point.
    const std::vector<std::int16_t> secondHalf(samples.begin() + 44100, samples.end());
    const std::vector<std::int16_t> lastFrameOfFirstHalf(samples.begin() + 44098,
                                                         samples.begin() + 44100);
    EXPECT_TRUE(testing::containsInOrder(output, secondHalf));
    EXPECT_FALSE(testing::containsInOrder(output, lastFrameOfFirstHalf));
}

// Played at the real rate so that the steps, 50 ms apart, each reach the output. A steady
// level in the file shows the gain of every moment exactly.
TEST_F(SdlSoundTest, FadeRisesInTwentySteps) {
    // The override clears SDL_DISKAUDIODELAY for the life of this test.
    testing::EnvironmentOverride realRate("SDL_DISKAUDIODELAY", std::nullopt);
    constexpr std::int16_t level = 10000;
    const std::string wave = folder.file("level.wav");
    // 44100 × 2 × 2 samples are two seconds of stereo. That outlasts the 20 × 50 ms steps plus the
    // final 200 ms, so the file never ends before stop.
    ASSERT_TRUE(writeWaveFile(wave, std::vector<std::int16_t>(44100 * 2 * 2, level), 2, 44100));
    {
        SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
        DeviceId id = 0;
        ASSERT_EQ(sound.devices->openElement(wave, true, true, id), MediaOk);
        ASSERT_EQ(sound.devices->setMasterVolume(id, 0), MediaOk);
        ASSERT_EQ(sound.devices->play(id, false), MediaOk);
        for (std::uint32_t step = 0; step < 20; ++step) {
            // The volumes run 0, 5, …, 95 and then 100, which makes 21 levels. Each one yields
            // 10000 × v / 100 = 100 × v, a multiple of 500.
            sound.devices->setMasterVolume(id, step * 5);
            std::this_thread::sleep_for(50ms);
        }
        sound.devices->setMasterVolume(id, 100);
        std::this_thread::sleep_for(200ms);
        sound.devices->stop(id, true);
    }
    auto output = testing::readDiskAudioOutput();
    // Silence after stop is stripped so that output.back() is the last level actually heard.
    while (!output.empty() && output.back() == 0) {
        output.pop_back();
    }
    ASSERT_FALSE(output.empty());
    std::set<std::int16_t> levels;
    for (std::size_t index = 0; index < output.size(); ++index) {
        // Every sample must be a multiple of level / 20 = 500. A value between two steps would
        // mean the gain was smoothed rather than applied per step.
        ASSERT_EQ(output[index] % (level / 20), 0) << "not a fade step at sample " << index;
        // The level may only stay or rise, because the volumes were set in rising order.
        ASSERT_LE(index == 0 ? 0 : output[index - 1], output[index]) << "fell at sample " << index;
        levels.insert(output[index]);
    }
    EXPECT_EQ(output.back(), level);
    // Sleeps are not exact, so some 50 ms steps may fall between buffers. Only 15 of the 21 levels
    // are required.
    EXPECT_GE(levels.size(), 15u) << "too few of the 21 levels were heard";
}

TEST_F(SdlSoundTest, MidiPlaysThroughTheSoundfontForItsOwnLength) {
    const MidiSong song = testing::oneSecondTune();
    const std::string midi = folder.file("tune.mid");
    ASSERT_TRUE(writeMidiFile(midi, song));
    {
        SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
        DeviceId id = 0;
        ASSERT_EQ(sound.devices->openElement(midi, true, false, id), MediaOk);
        std::uint32_t lengthMmtime = 0;
        ASSERT_EQ(sound.devices->statusLength(id, lengthMmtime), MediaOk);
        // 3000 units are one second, the tune's length.
        EXPECT_EQ(lengthMmtime, 3000u);
        ASSERT_EQ(sound.devices->play(id, true), MediaOk);
    }
    const auto output = testing::readDiskAudioOutput();
    int peak = 0;
    for (std::int16_t sample : output) {
        peak = std::max(peak, std::abs(int{sample}));
    }
    // A peak above 100 shows notes were synthesised, not just dither noise.
    EXPECT_GT(peak, 100) << "FluidSynth's dithering alone stays below this";
}

// The synthesiser is not heard while the output is paused, so a waited MIDI play ends its own
// length of sounding time after it began: later by the whole pause.
TEST_F(SdlSoundTest, PausedMidiPlayEndsLaterByThePause) {
    const std::string midi = folder.file("tune.mid");
    ASSERT_TRUE(writeMidiFile(midi, testing::oneSecondTune()));
    testing::EnvironmentOverride realRate("SDL_DISKAUDIODELAY", std::nullopt);
    SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
    DeviceId id = 0;
    ASSERT_EQ(sound.devices->openElement(midi, true, false, id), MediaOk);
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point end;
    // play waits here on its own thread, so the main thread can pause and resume it. end is read
    // only after join, so the thread's write is complete by then.
    std::thread player([&] {
        sound.devices->play(id, true);
        end = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sound.devices->pause(id), MediaOk);
    const auto pausedFrom = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(600ms);
    const auto pausedTo = std::chrono::steady_clock::now();
    EXPECT_EQ(sound.devices->resume(id), MediaOk);
    player.join();
    // The play must last at least the tune's second plus the measured pause, which shows the pause
    // stopped the synthesiser's clock.
    EXPECT_GE(end - start, 1000ms + (pausedTo - pausedFrom));
}

// MIDI is mixed under the master volume like every other sound, so fades and the mute reach it.
TEST_F(SdlSoundTest, MidiIsSilencedByTheMasterVolume) {
    MidiSong song;
    song.notes = {{0, 480, 60, 127}};
    const std::string midi = folder.file("loud.mid");
    ASSERT_TRUE(writeMidiFile(midi, song));
    {
        SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
        DeviceId id = 0;
        ASSERT_EQ(sound.devices->openElement(midi, true, false, id), MediaOk);
        // Volume is 0 before play starts, so every sample must be zero. The non-empty output shows
        // the device did run.
        ASSERT_EQ(sound.devices->setMasterVolume(id, 0), MediaOk);
        ASSERT_EQ(sound.devices->play(id, true), MediaOk);
    }
    const auto output = testing::readDiskAudioOutput();
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(
        std::all_of(output.begin(), output.end(), [](std::int16_t sample) { return sample == 0; }));
}

TEST_F(SdlSoundTest, FileThatCannotBeLoadedFailsAndLeavesNothingToPlay) {
    const std::string wave = folder.file("good.wav");
    ASSERT_TRUE(writeWaveFile(wave, noise(4410, 3), 2, 44100));
    std::ofstream(folder.file("text.wav")) << "not a sound";
    // The mixer alone would play these; the show's one verdict does not.
    std::ofstream(folder.file("vorbis.wav")) << "OggS" << std::string(200, '\0');
    const std::string fifo = folder.file("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SoundBackend sound = makeSdlSoundBackend(*clock, &trace);

    // id starts at 99 so the test can show that a failed open resets it to 0.
    DeviceId id = 99;
    EXPECT_EQ(sound.devices->openElement(folder.file("missing.wav"), true, true, id),
              MediaCannotLoad);
    EXPECT_EQ(id, 0);
    // Neither a pipe nor an endless device is read: one blocks, the other fills the memory.
    for (const std::string& refused :
         {folder.file("text.wav"), folder.file("vorbis.wav"), fifo, std::string("/dev/zero")}) {
        // Each path must be refused before it is read, including the FIFO, which would block on
        // open with no writer.
        EXPECT_EQ(sound.devices->openElement(refused, true, true, id), MediaCannotLoad) << refused;
    }

    ASSERT_EQ(sound.devices->openElement(wave, true, true, id), MediaOk);
    // A failed load leaves the device open but empty: play and statusLength then report
    // MediaNotLoaded until a later load succeeds.
    EXPECT_EQ(sound.devices->load(id, folder.file("missing.mid"), false), MediaCannotLoad);
    EXPECT_EQ(sound.devices->play(id, true), MediaNotLoaded);
    std::uint32_t lengthMmtime = 0;
    EXPECT_EQ(sound.devices->statusLength(id, lengthMmtime), MediaNotLoaded);
    EXPECT_EQ(sound.devices->load(id, wave, true), MediaOk);
    EXPECT_EQ(sound.devices->close(id), MediaOk);
    // After close the id no longer names a device, so play reports MediaNoDevice rather than
    // MediaNotLoaded.
    EXPECT_EQ(sound.devices->play(id, false), MediaNoDevice);
}

// A tone is the system's beep: heard even with the master volume at 0, and it takes its time.
TEST_F(SdlSoundTest, ToneIsTracedTimedAndHeardAboveTheMasterVolume) {
    {
        SoundBackend sound = makeSdlSoundBackend(*clock, &trace);
        DeviceId id = 0;
        // The device is opened by type with no file, only so that it has a master volume to set to
        // 0.
        ASSERT_EQ(sound.devices->openType(DeviceType::WaveAudio, id), MediaOk);
        ASSERT_EQ(sound.devices->setMasterVolume(id, 0), MediaOk);
        const std::int64_t startMs = clock->nowMs();
        sound.tones->tone(1000, 100);
        // tone blocks for at least its duration on the backend's clock.
        EXPECT_GE(clock->nowMs() - startMs, 100);
    }
    const auto lines = trace.lines();
    // Only the tone is traced; opening the device and setting its volume add no line.
    ASSERT_EQ(lines.size(), 1u);
    const auto event = test_support::parseTraceLine(lines[0]);
    EXPECT_EQ(event.name, "tone");
    EXPECT_EQ(event.integer("hz"), 1000);
    EXPECT_EQ(event.integer("ms"), 100);
    const auto output = testing::readDiskAudioOutput();
    // A peak above 5000 with the master volume at 0 shows the tone bypasses that volume.
    EXPECT_GT(*std::max_element(output.begin(), output.end()), 5000);
}

} // namespace
} // namespace marquelle::platform

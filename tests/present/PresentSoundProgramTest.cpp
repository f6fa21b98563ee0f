// SPDX-License-Identifier: GPL-3.0-or-later
// The real `present` with real sound: SDL's dummy video and disk audio drivers. The disk driver
// runs at its default pace here, close to real time like the show's clock; without a delay it
// writes hundreds of megabytes a second.

#include "DiskAudioOutput.h"
#include "EnvironmentOverride.h"
#include "PresentProgram.h"
#include "ShowFixture.h"
#include "marquelle/platform/SoundFiles.h"
#include "marquelle/platform/SoundSynthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marquelle::present_test {
namespace {

constexpr int outputRate = 44100;
constexpr std::array<double, 3> slideFrequenciesHz{400, 800, 1600};
constexpr std::size_t windowFrames = 1024;

// The power of one frequency in the window (Goertzel), scaled by the window's length.
double powerAt(const std::vector<double>& window, double frequencyHz) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequencyHz / outputRate);
    double previous = 0;
    double beforePrevious = 0;
    for (const double sample : window) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    return power / static_cast<double>(window.size() * window.size());
}

// What each window of the left channel holds: 0 for silence, else the strongest of the slides'
// frequencies.
std::vector<double> windowFrequencies(const std::vector<std::int16_t>& stereo) {
    constexpr double silentPower = 1e4; // a sine of amplitude 200
    std::vector<double> heard;
    for (std::size_t first = 0; first + 2 * windowFrames <= stereo.size();
         first += 2 * windowFrames) {
        std::vector<double> window(windowFrames);
        for (std::size_t frame = 0; frame < windowFrames; ++frame) {
            window[frame] = stereo[first + 2 * frame];
        }
        double strongest = 0;
        double strongestPower = silentPower;
        for (const double frequencyHz : slideFrequenciesHz) {
            if (const double power = powerAt(window, frequencyHz); power > strongestPower) {
                strongest = frequencyHz;
                strongestPower = power;
            }
        }
        heard.push_back(strongest);
    }
    return heard;
}

// Runs of the same window content, shortest runs (a window across the start or end of a sound)
// left out, and the silence before the first sound and after the last.
std::vector<double> runsOf(const std::vector<double>& windows) {
    constexpr std::size_t shortestRun = 3;
    std::vector<double> runs;
    for (std::size_t start = 0; start < windows.size();) {
        std::size_t end = start;
        while (end < windows.size() && windows[end] == windows[start]) {
            ++end;
        }
        if (end - start >= shortestRun && (runs.empty() || runs.back() != windows[start])) {
            runs.push_back(windows[start]);
        }
        start = end;
    }
    while (!runs.empty() && runs.front() == 0) {
        runs.erase(runs.begin());
    }
    while (!runs.empty() && runs.back() == 0) {
        runs.pop_back();
    }
    return runs;
}

// Three timed slides of 0.8 s, each with a 0.4 s tone of its own.
std::string toneShow(ShowFolder& folder) {
    Presentation presentation;
    for (std::size_t index = 0; index < slideFrequenciesHz.size(); ++index) {
        const std::string tone = "tone" + std::to_string(index + 1) + ".wav";
        const std::vector<platform::SynthNote> notes{{slideFrequenciesHz[index], 0, 400, 0.5}};
        platform::writeWaveFile(folder.file(tone), platform::synthesiseNotes(notes, outputRate, 1),
                                1, outputRate);
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(index + 1);
        slide.imageFile = folder.picture("p.bmp");
        slide.advanceTenths = 8;
        slide.useSound = 1;
        slide.soundType = 1;
        slide.soundFile = tone;
        slide.volume = 100;
    }
    // The device every file sound is loaded into opens with this one; it never plays.
    platform::writeWaveFile(folder.file("beeoong.wav"), std::vector<std::int16_t>(441, 0), 1,
                            outputRate);
    return folder.save(presentation, "tones.PRS");
}

TEST(PresentSoundProgram, PlaysEachSlidesSoundInTurnWithSilenceBetween) {
    ShowFolder folder;
    const std::string show = toneShow(folder);
    testing::EnvironmentOverride output("SDL_DISKAUDIOFILE", folder.file("output.raw"));
    testing::EnvironmentOverride realPace("SDL_DISKAUDIODELAY", std::nullopt);

    const ProgramRun run = runPresent("--press-after 100 --trace trace.jsonl " + show);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string trace = readWhole(folder.file("trace.jsonl"));
    for (int slide = 1; slide <= 3; ++slide) {
        EXPECT_NE(trace.find(R"("event":"sound_start","slide":)" + std::to_string(slide)),
                  std::string::npos)
            << trace;
    }
    const std::vector<double> heard = runsOf(windowFrequencies(testing::readDiskAudioOutput()));
    EXPECT_EQ(heard, (std::vector<double>{400, 0, 800, 0, 1600})) << trace;
}

// Run from a folder that has nothing of ours, with no hint in the environment: the program
// finds the file its wave device opens in its own data folder, so the slide's wave is heard
// rather than the two failure tones.
TEST(PresentSoundProgram, FindsItsOwnDataFromAnyWorkingFolder) {
    ShowFolder folder;
    std::filesystem::remove(folder.file("beeoong.wav"));
    const std::vector<platform::SynthNote> notes{{slideFrequenciesHz[0], 0, 400, 0.5}};
    platform::writeWaveFile(folder.file("tone.wav"),
                            platform::synthesiseNotes(notes, outputRate, 1), 1, outputRate);
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("p.bmp");
    slide.advanceTenths = 8;
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = folder.file("tone.wav");
    slide.volume = 100;
    const std::string show = folder.save(presentation, "tone.PRS");
    std::filesystem::create_directory(folder.path() / "elsewhere");
    std::filesystem::current_path(folder.path() / "elsewhere");
    testing::EnvironmentOverride noDataFolder("MARQUELLE_DATA_DIR", std::nullopt);
    testing::EnvironmentOverride output("SDL_DISKAUDIOFILE", folder.file("output.raw"));
    testing::EnvironmentOverride realPace("SDL_DISKAUDIODELAY", std::nullopt);

    const ProgramRun run = runPresent("--press-after 100 " + show);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(runsOf(windowFrequencies(testing::readDiskAudioOutput())),
              (std::vector<double>{slideFrequenciesHz[0]}));
}

// No sound card: SDL is told to use an audio driver that does not exist. The slide that waits
// for the end of its sound still lasts the sound's 1.5 s, its fade-in and volume are traced, and
// the sound is not taken for a file that cannot be loaded.
TEST(PresentSoundProgram, WithoutASoundCardSoundsTakeTheirTimeUnheard) {
    ShowFolder folder;
    toneShow(folder); // for the wave device's file
    platform::writeWaveFile(folder.file("long.wav"), std::vector<std::int16_t>(66150, 0), 1,
                            outputRate);
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("p.bmp");
    slide.advanceMethod = EndOfSound;
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = "long.wav";
    slide.volume = 60;
    slide.fadeIn = 1;
    slide.fadeInTenths = 3;
    const std::string show = folder.save(presentation, "long.PRS");
    testing::EnvironmentOverride noCard("SDL_AUDIODRIVER", "no-such-driver");

    const ProgramRun run = runPresent("--press-after 100 --trace trace.jsonl " + show);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "present: no sound card: sounds take their time unheard\n");
    std::vector<std::string> lines;
    std::istringstream text(readWhole(folder.file("trace.jsonl")));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    std::optional<std::int64_t> startMs;
    std::optional<std::int64_t> advanceMs;
    std::vector<std::int64_t> volumes;
    for (const TraceEvent& event : test_support::parseTrace(lines)) {
        EXPECT_FALSE(event.name == "tone" && event.integer("hz") == 1000)
            << ShowRun::describe(event);
        if (event.name == "sound_start") {
            startMs = event.tMs;
        } else if (event.name == "advance" && event.text("by") == "sound") {
            advanceMs = event.tMs;
        } else if (event.name == "volume") {
            volumes.push_back(event.integer("value"));
        }
    }
    ASSERT_TRUE(startMs && advanceMs) << ::testing::PrintToString(lines);
    EXPECT_GE(*advanceMs - *startMs, 1500);
    EXPECT_LT(*advanceMs - *startMs, 4500);
    ASSERT_GE(volumes.size(), 3u);
    EXPECT_EQ(volumes[1], 0);                                 // the fade-in's first step
    EXPECT_NE(std::ranges::find(volumes, 60), volumes.end()); // where the fade-in ends
}

} // namespace
} // namespace marquelle::present_test

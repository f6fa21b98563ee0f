// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnvironmentOverride.h"
#include "ShowFixture.h"
#include "marquelle/platform/OfflineSound.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string_view>
#include <thread>
#include <utility>

namespace marquelle::present_test {
namespace {

constexpr int sampleRate = 44100;

// A wave with fades, a MIDI file for its own length, a file that cannot be loaded, and a disc
// track from half a second in (or, without a disc, the tones that say so).
present::ShowOptions writeShow(ShowFolder& folder) {
    std::vector<std::int16_t> sines;
    for (int frame = 0; frame < sampleRate * 3 / 2; ++frame) {
        const auto value = static_cast<std::int16_t>(
            std::lround(16000 * std::sin(2 * std::numbers::pi * 440 * frame / sampleRate)));
        sines.insert(sines.end(), {value, value});
    }
    platform::writeWaveFile(folder.file("tune.wav"), sines, 2, sampleRate);
    platform::MidiSong song;
    song.notes = {{0, 480, 60, 100}, {480, 480, 67, 100}};
    platform::writeMidiFile(folder.file("tune.mid"), song);
    std::ofstream(folder.file("damaged.wav")) << "RIFF....WAVEfmt nothing more";

    Presentation presentation;
    const auto add = [&](std::int32_t advanceMethod) -> Slide& {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(presentation.slideCount);
        slide.imageFile = folder.picture("p.bmp");
        slide.advanceMethod = advanceMethod;
        slide.advanceSec = 1;
        slide.useSound = 1;
        slide.soundType = 1;
        slide.volume = 80;
        return slide;
    };
    Slide& faded = add(EndOfSound);
    faded.soundFile = folder.file("tune.wav");
    faded.fadeIn = 1;
    faded.fadeInTenths = 4;
    faded.fadeOut = 1;
    faded.fadeOutTenths = 6;
    // Longer than its piece: a sound ending at the very millisecond that its slide's time retires
    // it is traced as ended or not by whichever thread runs first.
    Slide& midi = add(TimeSet);
    midi.soundFile = folder.file("tune.mid");
    midi.advanceSec = 2;
    add(TimeSet).soundFile = folder.file("damaged.wav");
    Slide& disc = add(EndOfSound);
    disc.soundType = 0;
    disc.cdTrack = 2;
    disc.fromTenths = 5;

    present::ShowOptions options;
    options.file = folder.save(presentation);
    options.pressAfterMs = 1000;
    return options;
}

std::vector<std::string> dryRunTrace(const present::ShowOptions& options) {
    platform::MediaScript script;
    script.probeLengthMmtime = platform::loadableSoundLengthMmtime;
    platform::describeDisc(script);
    ShowRun run(std::move(script));
    EXPECT_EQ(run.play(options), present::ShowEnd::Finished);
    return run.trace.lines();
}

struct Render {
    std::vector<std::string> trace;
    std::vector<std::int16_t> mix;
};

// The show with the sound of a render, its mix taken by a thread of its own while the show
// runs, as a movie writer takes it.
Render render(const present::ShowOptions& options) {
    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock);
    auto window = platform::makeHeadlessPresenterWindow(*clock, {1024, 768});
    auto sound = platform::makeOfflineSound(*clock, trace, {sampleRate});
    Render rendered;
    std::atomic<bool> ended{false};
    std::thread taker([&] {
        while (!ended.load()) {
            sound->takeFrames(clock->nowMs() * sampleRate / 1000, rendered.mix);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const present::ShowEnd end =
        present::runShow(options, {*clock, trace, *window, sound->devices(), sound->tones()});
    ended.store(true);
    taker.join();
    EXPECT_EQ(end, present::ShowEnd::Finished);
    sound->takeFrames(clock->nowMs() * sampleRate / 1000, rendered.mix);
    rendered.trace = trace.lines();
    return rendered;
}

// The trace with the events of each millisecond in one order: threads of the show released at
// the same clock time record in whichever order they happen to run, in a dry run as much as in
// a render.
std::vector<std::string> byMillisecond(std::vector<std::string> trace) {
    const auto timeOf = [](const std::string& line) {
        return test_support::parseTraceLine(line).tMs;
    };
    std::stable_sort(trace.begin(), trace.end(), [&](const std::string& a, const std::string& b) {
        return std::pair(timeOf(a), std::string_view(a)) <
               std::pair(timeOf(b), std::string_view(b));
    });
    return trace;
}

class RenderedShowSoundTest : public ::testing::TestWithParam<bool> {};

TEST_P(RenderedShowSoundTest, TraceIsTheDryRunsAndTheMixStartsAtTheFirstSound) {
    ShowFolder folder;
    const present::ShowOptions options = writeShow(folder);
    const auto cue = platform::writeCueBinImage(
        folder.path().string(), "disc",
        {{platform::DiscTrack::Kind::Audio, std::vector<std::int16_t>(2 * sampleRate, 900)},
         {platform::DiscTrack::Kind::Audio, std::vector<std::int16_t>(2 * sampleRate, -700)}});
    ASSERT_TRUE(cue);
    const testing::EnvironmentOverride cdrom("MARQUELLE_CDROM",
                                             GetParam() ? *cue : folder.file("none.cue"));

    const Render first = render(options);
    EXPECT_EQ(byMillisecond(first.trace), byMillisecond(dryRunTrace(options)));

    const auto events = test_support::parseTrace(first.trace);
    const auto started = std::find_if(events.begin(), events.end(), [](const TraceEvent& event) {
        return event.name == "sound_start";
    });
    ASSERT_NE(started, events.end());
    const auto firstSound = static_cast<std::size_t>(started->tMs * sampleRate / 1000) * 2;
    ASSERT_GT(first.mix.size(), firstSound);
    EXPECT_TRUE(std::all_of(first.mix.begin(), first.mix.begin() + firstSound,
                            [](std::int16_t sample) { return sample == 0; }));
    EXPECT_TRUE(std::any_of(first.mix.begin() + firstSound, first.mix.end(),
                            [](std::int16_t sample) { return sample != 0; }));

    const Render second = render(options);
    EXPECT_EQ(second.mix, first.mix) << "a second render differs";
}

INSTANTIATE_TEST_SUITE_P(Disc, RenderedShowSoundTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithDisc" : "WithoutDisc";
                         });

} // namespace
} // namespace marquelle::present_test

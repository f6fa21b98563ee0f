// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideShowFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <utility>
#include <vector>

namespace marquelle::slides_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using TimedVolume = std::pair<std::int64_t, std::int64_t>; // (t_ms, volume)

// `count` volume requests from `first`, `volumeStep` apart in value and `stepMs` in time.
std::vector<TimedVolume> ramp(std::int64_t startMs, std::int64_t stepMs, std::int64_t first,
                              std::int64_t volumeStep, int count) {
    std::vector<TimedVolume> volumes;
    for (int step = 0; step < count; ++step) {
        volumes.emplace_back(startMs + step * stepMs, first + step * volumeStep);
    }
    return volumes;
}

std::vector<TimedVolume> concat(std::initializer_list<std::vector<TimedVolume>> parts) {
    std::vector<TimedVolume> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<TimedVolume> volumesOf(SlideShow& show) {
    std::vector<TimedVolume> volumes;
    for (const TraceEvent& event : show.events("volume")) {
        volumes.emplace_back(event.tMs, event.integer("value"));
    }
    return volumes;
}

MediaScript discWithTwoTracks() {
    MediaScript script;
    script.hasDiscDevice = true;
    script.trackStartsMmtime = {600, 300000};
    script.discEndMmtime = 600000;
    return script;
}

// A timed slide whose sound ends with the picture: it plays for exactly the slide's time.
struct FadeCase {
    const char* name;
    bool compactDisc;
    std::int32_t volume;
    std::int32_t fadeIn;
    std::int32_t fadeInTenths;
    std::int32_t fadeOut;
    std::int32_t fadeOutTenths;
    std::int32_t playTenths;
    std::vector<TimedVolume> volumes;
};
void PrintTo(const FadeCase& value, std::ostream* out) {
    *out << value.name;
}

class FadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeTest, SetsTheMasterVolumeStepByStep) {
    const FadeCase& fade = GetParam();
    SlideShow show(fade.compactDisc ? discWithTwoTracks() : oneSound("a.wav", 60000));
    Slide& slide = show.addSlide();
    slide.useSound = 1;
    slide.soundType = fade.compactDisc ? 0 : 1;
    slide.cdTrack = 1;
    slide.soundFile = "a.wav";
    slide.volume = fade.volume;
    slide.fadeIn = fade.fadeIn;
    slide.fadeInTenths = fade.fadeInTenths;
    slide.fadeOut = static_cast<std::int16_t>(fade.fadeOut);
    slide.fadeOutTenths = static_cast<std::int16_t>(fade.fadeOutTenths);
    slide.advanceMethod = TimeSet;
    slide.advanceTenths = fade.playTenths;
    slide.endWithImage = 1;

    SlideSlot& slot = show.state.slots[0];
    slot.sound.slide = &slide;
    slot.sound.slideNumber = 1;
    present::SoundPrepareThread(show.state, slot.sound);
    show.arm(slot);
    show.state.pres(6).post(); // the picture is up at once
    show.run([&] { show.startSound(slot); });

    EXPECT_THAT(volumesOf(show), ElementsAreArray(fade.volumes));
    EXPECT_EQ(show.timeOf("sound_end"), fade.playTenths * 100);
    EXPECT_TRUE(show.state.pres(4).posted());
    const std::vector<std::string> calls = show.devices.callTexts();
    if (fade.compactDisc) {
        // The disc keeps the last step's volume and is stopped once, waiting.
        EXPECT_EQ(calls.back(), "stop(2, wait)");
    } else {
        EXPECT_EQ(calls.back(), "stop(1)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fades, FadeTest,
    ::testing::Values(
        FadeCase{"FadeInTwoSecondsToFull", false, 100, 1, 20, 0, 0, 100,
                 concat({{{0, 0}}, ramp(0, 100, 0, 5, 20), {{2000, 100}}})},
        // The volume step is 1: a jump from 30 to 20 first, then back to 30 after the stop.
        FadeCase{"FadeOutOneSecondFromThirty", false, 30, 0, 0, 1, 10, 30,
                 concat({{{0, 0}, {0, 30}}, ramp(2000, 50, 20, -1, 20), {{3000, 30}}})},
        // The volume step is 0: both fades are silent.
        FadeCase{"VolumeNineteenFadesSilently", false, 19, 1, 10, 1, 10, 40,
                 concat({{{0, 0}},
                         ramp(0, 50, 0, 0, 20),
                         {{1000, 19}},
                         ramp(3000, 50, 0, 0, 20),
                         {{4000, 19}}})},
        FadeCase{"FadeInOfNoTimeIsFullAtOnce", false, 80, 1, 0, 0, 0, 20, {{0, 0}, {0, 80}}},
        // A disc is not silenced before it plays and keeps the last step after its fade-out.
        FadeCase{"DiscFadeOutKeepsTheLastStep", true, 30, 0, 0, 1, 10, 30,
                 concat({{{0, 30}}, ramp(2000, 50, 20, -1, 20)})}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return info.param.name; });

// A timed slide of 5 s whose sound ends with the picture, fade-in 1 s and fade-out 2 s: the
// sound rises for 1 s, plays at full volume for 2 s, falls for 2 s and stops with the picture.
// A picture delay starts the sound with the delay and lengthens the slide by it.
struct TimedSlideCase {
    std::int32_t delayTenths;
    std::int64_t drawMs;
    std::int64_t soundEndMs;
    std::int64_t advanceMs;
};
void PrintTo(const TimedSlideCase& value, std::ostream* out) {
    *out << "delay " << value.delayTenths * 100 << " ms";
}

class TimedSlideWithSoundTest : public ::testing::TestWithParam<TimedSlideCase> {};

TEST_P(TimedSlideWithSoundTest, SoundFillsTheSlideTime) {
    const TimedSlideCase& timing = GetParam();
    SlideShow show(oneSound("a.wav", 60000));
    PictureDirectory pictures;
    Slide& slide = show.addSlide();
    slide.imageFile = pictures.bitmap("a.bmp", 64, 48);
    slide.delayImage = timing.delayTenths != 0 ? 1 : 0;
    slide.delayTenths = static_cast<std::int16_t>(timing.delayTenths);
    slide.advanceMethod = TimeSet;
    slide.advanceSec = 5;
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = "a.wav";
    slide.volume = 100;
    slide.endWithImage = 1;
    slide.fadeIn = 1;
    slide.fadeInSec = 1;
    slide.fadeOut = 1;
    slide.fadeOutSec = 2;

    show.playSlide(slide);

    const std::int64_t startMs = 0;
    const std::int64_t delayMs = timing.delayTenths * 100;
    EXPECT_EQ(show.timeOf("sound_start"), startMs);
    EXPECT_EQ(show.timeOf("draw"), timing.drawMs);
    EXPECT_THAT(volumesOf(show), ElementsAreArray(concat({{{0, 0}},
                                                          ramp(0, 50, 0, 5, 20),
                                                          {{1000, 100}},
                                                          ramp(3000 + delayMs, 100, 100, -5, 20),
                                                          {{5000 + delayMs, 100}}})));
    EXPECT_EQ(show.timeOf("sound_end"), timing.soundEndMs);
    EXPECT_EQ(show.timeOf("advance"), timing.advanceMs);
    EXPECT_EQ(show.events("advance").front().text("by"), "time");
    EXPECT_TRUE(show.state.pres(2).posted());
    EXPECT_EQ(show.devices.callTexts().front(), "load(1, a.wav, readOnly)");
}

INSTANTIATE_TEST_SUITE_P(Delays, TimedSlideWithSoundTest,
                         ::testing::Values(TimedSlideCase{0, 0, 5000, 5000},
                                           TimedSlideCase{15, 1500, 6500, 8000}));

// A later slide's sound retires the earlier sound thread: from that moment it makes no volume
// change, no stop and no end signal, and it ends at once.
TEST(SoundRetirement, RetiredThreadLeavesTheDevicesAlone) {
    SlideShow show(oneSound("a.wav", 10000));
    Slide& slide = show.addSlide();
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = "a.wav";
    slide.volume = 100;
    slide.advanceMethod = EndOfSound;
    slide.fadeOut = 1;
    slide.fadeOutSec = 4;

    SlideSlot& slot = show.state.slots[0];
    slot.sound.slide = &slide;
    slot.sound.slideNumber = 1;
    present::SoundPrepareThread(show.state, slot.sound);
    show.arm(slot);
    show.state.pres(6).post();
    std::size_t callsBeforeRetiring = 0;
    show.run([&] {
        show.startSound(slot);
        show.at(6900, [&] {
            // As the sequencer retires it for a later slide's sound.
            std::lock_guard lock(show.state.soundDeviceMutex);
            callsBeforeRetiring = show.devices.calls().size();
            show.clock->change([&] { ++show.state.soundGeneration; });
        });
    });

    // Woken in the middle of a fade-out step (200 ms each from 6 s on), it ends at once.
    EXPECT_EQ(show.clock->nowMs(), 6900);
    EXPECT_EQ(show.devices.calls().size(), callsBeforeRetiring);
    EXPECT_EQ(show.events("volume").back().tMs, 6800);
    EXPECT_EQ(show.timeOf("sound_end"), -1);
    EXPECT_FALSE(show.state.pres(4).posted());
}

// PRES4 is posted only for a display thread that waits for it, so no post stays pending for a
// later slide.
struct EndSignalCase {
    const char* name;
    std::int32_t advanceMethod;
    std::int16_t endWithImage;
    bool posted;
};
void PrintTo(const EndSignalCase& value, std::ostream* out) {
    *out << value.name;
}

class SoundEndSignalTest : public ::testing::TestWithParam<EndSignalCase> {};

TEST_P(SoundEndSignalTest, PostsPres4OnlyWhenAwaited) {
    const EndSignalCase& signal = GetParam();
    SlideShow show(oneSound("a.wav", 2000));
    Slide& slide = show.addSlide();
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = "a.wav";
    slide.volume = 50;
    slide.advanceMethod = signal.advanceMethod;
    slide.advanceSec = 1;
    slide.endWithImage = signal.endWithImage;

    SlideSlot& slot = show.state.slots[0];
    slot.sound.slide = &slide;
    present::SoundPrepareThread(show.state, slot.sound);
    show.arm(slot);
    show.state.pres(6).post();
    show.run([&] { show.startSound(slot); });

    EXPECT_EQ(show.state.pres(4).posted(), signal.posted);
    EXPECT_EQ(show.state.fileSoundActive.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Slides, SoundEndSignalTest,
    ::testing::Values(EndSignalCase{"TimedEndingWithPicture", TimeSet, 1, true},
                      EndSignalCase{"TimedEndingAfterPicture", TimeSet, 0, false},
                      EndSignalCase{"EndOfSoundEndingWithPicture", EndOfSound, 1, true},
                      EndSignalCase{"EndOfSoundEndingAfterPicture", EndOfSound, 0, true},
                      EndSignalCase{"Keyboard", Keyboard, 1, false}),
    [](const ::testing::TestParamInfo<EndSignalCase>& info) { return info.param.name; });

// Backspace stops the playing sound and silences every slide for the rest of the run; a sound
// in its fade-in goes on with its steps but settles at volume 0.
TEST(Mute, StopsTheSoundAndSilencesEverySlide) {
    SlideShow show(oneSound("a.wav", 5000));
    Slide& playing = show.addSlide();
    Slide& later = show.addSlide();
    later.volume = 60;
    playing.useSound = 1;
    playing.soundType = 1;
    playing.soundFile = "a.wav";
    playing.volume = 100;
    playing.advanceMethod = Keyboard;
    playing.fadeIn = 1;
    playing.fadeInSec = 1;

    SlideSlot& slot = show.state.slots[0];
    slot.sound.slide = &playing;
    present::SoundPrepareThread(show.state, slot.sound);
    show.arm(slot);
    show.state.pres(6).post();
    std::vector<std::string> callsAfterMute;
    show.run([&] {
        show.startSound(slot);
        show.at(520, [&] {
            const std::size_t before = show.devices.calls().size();
            present::muteShow(show.state);
            const std::vector<std::string> calls = show.devices.callTexts();
            callsAfterMute.assign(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end());
        });
    });

    EXPECT_THAT(callsAfterMute, ElementsAre("stop(1, wait)"));
    EXPECT_EQ(playing.volume, 0);
    EXPECT_EQ(later.volume, 0);
    EXPECT_EQ(show.timeOf("mute"), 520);
    EXPECT_THAT(volumesOf(show),
                ElementsAreArray(concat({{{0, 0}}, ramp(0, 50, 0, 5, 20), {{1000, 0}}})));
}

} // namespace
} // namespace marquelle::slides_test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideShowFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace marquelle::slides_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Tracks 1 to 4 and the end of the disc, in MMTIME.
MediaScript fourTrackDisc() {
    MediaScript script;
    script.hasDiscDevice = true;
    script.trackStartsMmtime = {600, 300000, 900000, 1500000};
    script.discEndMmtime = 2000000;
    return script;
}

// A disc sound starts at its position inside the track and lasts to the next track's start,
// or to the end of the disc on the last track. A key slide's disc is not stopped by its thread.
struct DiscCase {
    const char* name;
    std::int32_t track;
    std::int32_t fromSec;
    std::vector<std::string> calls;
    std::uint32_t lengthMmtime;
};
void PrintTo(const DiscCase& value, std::ostream* out) {
    *out << value.name;
}

class DiscPositionTest : public ::testing::TestWithParam<DiscCase> {};

TEST_P(DiscPositionTest, SeeksIntoTheTrackAndMeasuresToItsEnd) {
    const DiscCase& disc = GetParam();
    SlideShow show(fourTrackDisc());
    Slide& slide = show.addSlide();
    slide.useSound = 1;
    slide.soundType = 0;
    slide.cdTrack = disc.track;
    slide.fromSec = disc.fromSec;
    slide.volume = 70;
    slide.advanceMethod = Keyboard;

    SlideSlot& slot = show.state.slots[0];
    slot.sound.slide = &slide;
    slot.sound.slideNumber = 1;
    present::SoundPrepareThread(show.state, slot.sound);
    show.arm(slot);
    show.state.pres(6).post();
    show.run([&] { show.startSound(slot); });

    EXPECT_THAT(show.devices.callTexts(), ElementsAreArray(disc.calls));
    EXPECT_EQ(show.state.slideSoundTime.load(), disc.lengthMmtime);
    const std::vector<TraceEvent> starts = show.events("sound_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].integer("track"), disc.track);
    EXPECT_EQ(show.timeOf("sound_end"), disc.lengthMmtime / 3);
    EXPECT_EQ(show.state.cdSoundActive.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, DiscPositionTest,
    ::testing::Values(
        // Track 3 from 0:10.0: its start plus 30000 MMTIME, up to track 4.
        DiscCase{"TrackThreeFromTenSeconds",
                 3,
                 10,
                 {"discIdentifier(2)", "statusTrackPosition(2, 3)", "seek(2, 930000)",
                  "statusTrackPosition(2, 3)", "statusTrackPosition(2, 4)", "play(2)",
                  "setMasterVolume(1, 70)"},
                 1500000 - 930000},
        DiscCase{"LastTrackEndsWithTheDisc",
                 4,
                 1,
                 {"discIdentifier(2)", "statusTrackPosition(2, 4)", "seek(2, 1503000)",
                  "statusTrackPosition(2, 4)", "statusTrackPosition(2, 5)", "play(2)",
                  "setMasterVolume(1, 70)"},
                 2000000 - 1503000}),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return info.param.name; });

// Without a disc device the slide shows without sound: three short beeps, and the handshake
// with the display thread still runs.
TEST(DiscSound, WithoutDeviceBeepsAndKeepsTheHandshake) {
    SlideShow show; // no disc device
    Slide& slide = show.addSlide();
    slide.useSound = 1;
    slide.soundType = 0;
    slide.cdTrack = 2;
    slide.advanceMethod = TimeSet;
    slide.advanceSec = 4;
    slide.endWithImage = 1;
    SlideSlot& slot = show.state.slots[0];
    slot.sound.slide = &slide;
    present::SoundPrepareThread(show.state, slot.sound);
    show.arm(slot);
    show.state.pres(6).post();

    show.run([&] { show.startSound(slot); });

    std::vector<std::string> tones;
    for (const TraceEvent& tone : show.events("tone")) {
        tones.push_back(std::to_string(tone.tMs) + ": " + std::to_string(tone.integer("hz")) + "/" +
                        std::to_string(tone.integer("ms")));
    }
    EXPECT_THAT(tones, ElementsAre("0: 1000/100", "100: 500/100", "200: 100/100"));
    EXPECT_TRUE(show.state.pres(3).posted());
    EXPECT_TRUE(show.state.pres(4).posted());
    EXPECT_EQ(show.state.slideSoundTime.load(), 4000u * 3);
    EXPECT_TRUE(show.devices.calls().empty());
    EXPECT_EQ(show.state.cdSoundActive.load(), 0);
}

} // namespace
} // namespace marquelle::slides_test

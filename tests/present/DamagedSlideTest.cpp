// SPDX-License-Identifier: GPL-3.0-or-later
// Slides as a damaged or hand-edited file, or an unusual disc, can make them: whatever they hold,
// the show goes on, its sounds can be silenced, and picture and sound start together.

#include "ShowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace marquelle::present_test {
namespace {

using present::ShowEnd;
using present::ShowOptions;

using SlideEdit = std::function<void(Slide&, ShowFolder&)>;

void timedSeconds(Slide& slide, std::int32_t seconds) {
    slide.advanceMethod = TimeSet;
    slide.advanceSec = seconds;
}

void waveEndingWithPicture(Slide& slide, ShowFolder& folder) {
    demo::writeFile(folder.file("tune.wav"), "");
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = folder.file("tune.wav");
    slide.volume = 80;
    slide.endWithImage = 1;
}

void discTrack(Slide& slide, std::int32_t track) {
    slide.useSound = 1;
    slide.soundType = 0;
    slide.cdTrack = track;
    slide.volume = 80;
}

// A disc of two tracks of 2 s each, after the 2 s lead-in.
platform::MediaScript twoTrackDisc() {
    platform::MediaScript script = threeSecondSounds();
    script.hasDiscDevice = true;
    script.trackStartsMmtime = {6000, 12000};
    script.discEndMmtime = 18000;
    return script;
}

// "time event key=value ...": the slide and the few fields that tell these shows apart.
std::vector<std::string> timelineOf(ShowRun& run, const std::set<std::string>& names) {
    std::vector<std::string> picked;
    for (const test_support::TraceEvent& event : run.events()) {
        if (!names.contains(event.name)) {
            continue;
        }
        std::string text = std::to_string(event.tMs) + " " + event.name;
        for (const char* key : {"slide", "hz", "track", "disc"}) {
            if (event.has(key)) {
                text += std::string(" ") + key + "=" + std::to_string(event.integer(key));
            }
        }
        if (event.name == "mute") {
            text += " file=" + std::to_string(event.integer("file"));
        }
        if (event.has("by")) {
            text += " by=" + event.text("by");
        }
        picked.push_back(text);
    }
    return picked;
}

struct DamagedCase {
    const char* name;
    std::vector<SlideEdit> slides; // each on a 1-second timed slide with a picture
    const char* inputs;
    std::set<std::string> kept;
    std::vector<std::string> expected;
    std::int64_t endsAtMs; // the final Space
};

std::ostream& operator<<(std::ostream& out, const DamagedCase& damaged) {
    return out << damaged.name;
}

class DamagedSlideTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSlideTest, ShowGoesOnAsTheTraceShows) {
    const DamagedCase& damaged = GetParam();
    ShowFolder folder;
    Presentation presentation;
    for (const SlideEdit& edit : damaged.slides) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(presentation.slideCount);
        slide.imageFile = folder.picture("p.bmp");
        timedSeconds(slide, 1);
        edit(slide, folder);
    }
    ShowOptions options;
    options.file = folder.save(presentation);
    options.inputs = present::parseScheduledInputs(damaged.inputs).value();
    ShowRun run(twoTrackDisc());

    EXPECT_EQ(run.play(options), ShowEnd::Finished);

    EXPECT_EQ(timelineOf(run, damaged.kept), damaged.expected);
    EXPECT_EQ(run.clock->nowMs(), damaged.endsAtMs);
}

INSTANTIATE_TEST_SUITE_P(
    Shows, DamagedSlideTest,
    ::testing::Values(
        // The disc of a key slide plays on past its 2 s track after its thread has ended;
        // Backspace still stops it.
        DamagedCase{"BackspaceStopsADiscThatPlaysOn",
                    {[](Slide& slide, ShowFolder&) {
                        slide.advanceMethod = Keyboard;
                        discTrack(slide, 1);
                    }},
                    "1000:Space,4000:Backspace,5000:Space,7000:Space",
                    {"sound_start", "sound_end", "mute"},
                    {"1000 sound_start slide=1 track=1", "3000 sound_end slide=1",
                     "4000 mute disc=1 file=0"},
                    7000},
        // An advance method the editor never writes counts as Keyboard with the slide's key;
        // a mouse choice other than left counts as the right button.
        DamagedCase{"UnknownAdvanceValuesStillArmAnInput",
                    {[](Slide& slide, ShowFolder&) { slide.advanceMethod = 7; },
                     [](Slide& slide, ShowFolder&) {
                         slide.advanceMethod = Mouse;
                         slide.advanceButton = 5;
                     }},
                    "1000:Space,2000:left,2500:Space,3000:left,3500:right,5000:Space",
                    {"draw", "advance", "black"},
                    {"1000 draw slide=1", "2500 advance slide=1 by=key", "2500 draw slide=2",
                     "3500 advance slide=2 by=button", "3500 black"},
                    5000},
        // A negative display time on a slide whose sound ends with it counts as 0, as does a
        // negative delay.
        DamagedCase{"NegativeTimesCountAsZero",
                    {[](Slide& slide, ShowFolder& folder) {
                         timedSeconds(slide, -5);
                         waveEndingWithPicture(slide, folder);
                     },
                     [](Slide& slide, ShowFolder&) {
                         slide.delayImage = 1;
                         slide.delaySec = -3;
                     }},
                    "1000:Space,4000:Space",
                    {"draw", "advance"},
                    {"1000 draw slide=1", "1000 advance slide=1 by=time", "1200 draw slide=2",
                     "2200 advance slide=2 by=time"},
                    4000},
        // A track the disc does not have cannot play: the two failure tones, no sound, and a
        // timed slide keeps its own time.
        DamagedCase{"TrackNotOnTheDisc",
                    {[](Slide& slide, ShowFolder&) {
                         slide.advanceMethod = Keyboard;
                         discTrack(slide, 9);
                     },
                     [](Slide& slide, ShowFolder&) {
                         discTrack(slide, 0);
                         slide.endWithImage = 1;
                     }},
                    "1000:Space,3000:Space,7000:Space",
                    {"tone", "draw", "sound_start", "advance"},
                    {"1000 tone hz=1000", "1600 tone hz=1000", "2100 draw slide=1",
                     "3000 advance slide=1 by=key", "3000 tone hz=1000", "3600 tone hz=1000",
                     "4100 draw slide=2", "5100 advance slide=2 by=time"},
                    7000},
        // After a slide without sound, the next slide's sound still waits for its picture.
        DamagedCase{
            "SoundStartsWithItsPicture",
            {[](Slide&, ShowFolder&) {},
             [](Slide& slide, ShowFolder& folder) { waveEndingWithPicture(slide, folder); }},
            "1000:Space,5000:Space",
            {"draw", "sound_start"},
            {"1000 draw slide=1", "2000 draw slide=2", "2000 sound_start slide=2"},
            5000}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marquelle::present_test {
namespace {

using present::ShowEnd;
using present::ShowOptions;

// One slide of a test show: a 1-second timed slide unless it says otherwise.
struct SlideKind {
    std::int32_t advanceMethod = TimeSet;
    std::int32_t choice = 0; // the key or button of a keyboard or mouse slide
    bool missingPicture = false;
    bool sound = false; // a wave sound that ends with the picture
};

SlideKind timed() {
    return {};
}
SlideKind key(std::int32_t advanceKey) {
    return {Keyboard, advanceKey};
}
SlideKind button(std::int32_t advanceButton) {
    return {Mouse, advanceButton};
}
SlideKind missingPicture() {
    return {TimeSet, 0, true};
}
SlideKind withSound() {
    return {TimeSet, 0, false, true};
}

struct TimelineCase {
    const char* name;
    std::vector<SlideKind> slides;
    std::int32_t startSlide;
    std::int32_t cycleMode;
    const char* inputs;
    std::set<std::string> kept;
    std::vector<std::string> expected;
    std::int64_t endsAtMs;      // the final Space
    std::int32_t passLimit = 5; // a show that fails to stop cycling shows extra passes
    bool unreadableFile = false;
};

std::ostream& operator<<(std::ostream& out, const TimelineCase& timeline) {
    return out << timeline.name;
}

void addSlide(Presentation& presentation, ShowFolder& folder, const SlideKind& kind) {
    Slide& slide = appendSlide(presentation);
    slide.order = static_cast<std::int16_t>(presentation.slideCount);
    slide.imageFile = kind.missingPicture ? folder.file("absent.bmp") : folder.picture("p.bmp");
    slide.advanceMethod = kind.advanceMethod;
    slide.advanceSec = 1;
    slide.advanceKey = static_cast<std::int8_t>(kind.choice);
    slide.advanceButton = kind.choice;
    if (kind.sound) {
        demo::writeFile(folder.file("tune.wav"), "");
        slide.useSound = 1;
        slide.soundType = 1;
        slide.soundFile = folder.file("tune.wav");
        slide.volume = 80;
        slide.endWithImage = 1;
    }
}

class ShowTimelineTest : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(ShowTimelineTest, EventsComeAtTheirTimes) {
    const TimelineCase& timeline = GetParam();
    ShowFolder folder;
    Presentation presentation;
    for (const SlideKind& kind : timeline.slides) {
        addSlide(presentation, folder, kind);
    }
    ShowOptions options;
    options.file = timeline.unreadableFile ? folder.file("nothing.PRS") : folder.save(presentation);
    options.startSlide = timeline.startSlide;
    options.cycleMode = timeline.cycleMode;
    options.passLimit = timeline.passLimit;
    options.inputs = present::parseScheduledInputs(timeline.inputs).value();
    ShowRun run;

    EXPECT_EQ(run.play(options), timeline.unreadableFile ? ShowEnd::Unreadable : ShowEnd::Finished);

    EXPECT_EQ(run.timeline(timeline.kept), timeline.expected);
    EXPECT_EQ(run.clock->nowMs(), timeline.endsAtMs);
}

const std::set<std::string> passes{"pass_start", "draw", "black", "tone", "end"};
const std::set<std::string> aborts{"draw", "abort", "tone", "black", "end"};

INSTANTIATE_TEST_SUITE_P(
    Shows, ShowTimelineTest,
    ::testing::Values(
        // Every pass starts at the start slide; the next pass comes 4200 ms after the black
        // (200 ms pause, 4000 ms wait); Q twice ends the show after the running pass and
        // sounds the acknowledgement, and twice more sounds it again.
        TimelineCase{"StartSlideCycling",
                     {timed(), timed(), timed(), timed(), timed()},
                     3,
                     1,
                     "1000:Space,9000:Q,9100:Q,12300:Q,12400:Q,14000:Space",
                     passes,
                     {"0 pass_start 1", "1000 draw 3", "2000 draw 4", "3000 draw 5", "4000 black",
                      "4000 pass_start 2", "8200 draw 3", "9100 tone 200", "9200 draw 4",
                      "9400 tone 500", "9700 tone 1000", "10200 draw 5", "11200 black", "12200 end",
                      "12400 tone 200", "12700 tone 500", "13000 tone 1000"},
                     14000},
        // Cycle mode 2 starts every pass by itself; the pass limit ends it like a double Q.
        TimelineCase{"CycleModeTwoStartsByItself",
                     {timed()},
                     0,
                     2,
                     "12000:Space",
                     passes,
                     {"0 pass_start 1", "4200 draw 1", "5200 black", "5200 pass_start 2",
                      "9400 draw 1", "10400 black", "11400 end"},
                     12000,
                     2},
        // A double Q during the automatic start's wait is not undone by it.
        TimelineCase{"DoubleQDuringTheAutomaticStart",
                     {timed()},
                     1,
                     1,
                     "1000:Space,3000:Q,3100:Q,9000:Space",
                     passes,
                     {"0 pass_start 1", "1000 draw 1", "2000 black", "2000 pass_start 2",
                      "3100 tone 200", "3400 tone 500", "3700 tone 1000", "6200 draw 1",
                      "7200 black", "8200 end"},
                     9000},
        // G three times: one acknowledgement; lower-case letters and a single Q do nothing.
        TimelineCase{"GAndQCounters",
                     {timed()},
                     0,
                     0,
                     "1000:Space,1100:G,1200:G,2500:G,2600:g,2700:q,2800:Q,4000:Space",
                     passes,
                     {"0 pass_start 1", "1000 draw 1", "1200 tone 200", "1500 tone 500",
                      "1800 tone 1000", "2000 black", "3000 end"},
                     4000},
        TimelineCase{"EscapeBeforeTheStartKey",
                     {timed(), timed(), timed()},
                     0,
                     0,
                     "500:Escape,1000:Space,3000:Space",
                     aborts,
                     {"1000 abort", "1000 tone 200", "1500 black", "2500 end"},
                     3000},
        TimelineCase{"EscapeDuringASlide",
                     {timed(), timed(), timed()},
                     0,
                     0,
                     "1000:Space,1500:Escape,5000:Space",
                     aborts,
                     {"1000 draw 1", "2000 abort", "2000 tone 200", "2500 black", "3500 end"},
                     5000},
        // During the last slide of a cycling pass: the abort comes at the slide's end and no
        // further pass starts.
        TimelineCase{"EscapeDuringTheLastSlide",
                     {timed()},
                     0,
                     1,
                     "1000:Space,1500:Escape,5000:Space",
                     aborts,
                     {"1000 draw 1", "2000 abort", "2000 tone 200", "2500 black", "3500 end"},
                     5000},
        // Black after the last slide, the devices closed a second later, then Space ends.
        TimelineCase{"EndOfShow",
                     {timed()},
                     0,
                     0,
                     "1000:Space,6000:Space",
                     passes,
                     {"0 pass_start 1", "1000 draw 1", "2000 black", "3000 end"},
                     6000},
        // Only the armed input advances: Enter, then the right button, the left, Space.
        TimelineCase{
            "ArmedKeysAndButtons",
            {key(1), button(1), button(0), key(0)},
            0,
            0,
            "1000:Space,1500:Space,1600:left,1700:right,2000:Enter,2500:left,2600:Enter,"
            "2700:middle,3000:right,3500:right,4000:left,4500:Enter,5000:Space,"
            "7000:Space",
            {"draw", "black", "end"},
            {"1000 draw 1", "2000 draw 2", "3000 draw 3", "4000 draw 4", "5000 black", "6000 end"},
            7000},
        TimelineCase{"BackspaceMutes",
                     {withSound(), withSound()},
                     0,
                     0,
                     "1000:Space,1500:Backspace,5000:Space",
                     {"draw", "mute", "black"},
                     {"1000 draw 1", "1500 mute", "2000 draw 2", "3000 black"},
                     5000},
        // The slide with the missing picture beeps while it loads and still takes its turn.
        TimelineCase{"MissingPicture",
                     {timed(), missingPicture(), timed()},
                     0,
                     0,
                     "1000:Space,6000:Space",
                     {"draw", "image_missing", "tone", "advance"},
                     {"1000 draw 1", "1200 image_missing 2", "1200 tone 500", "2000 advance 1",
                      "3000 advance 2", "3000 draw 3", "4000 advance 3"},
                     6000},
        TimelineCase{"StartPastTheLastSlide",
                     {timed(), timed()},
                     3,
                     1,
                     "2000:Space",
                     passes,
                     {"0 black", "1000 end"},
                     2000},
        // A remote's next keys press whatever the slide waits for, the start and final Space
        // included; its back keys and the letters P and B do not advance.
        TimelineCase{
            "RemoteKeysAdvance",
            {key(1), button(1), button(0), key(0)},
            0,
            0,
            "1000:PageDown,2000:Right,3000:Down,4000:PageDown,5000:Right,7000:Down",
            {"draw", "black", "end"},
            {"1000 draw 1", "2000 draw 2", "3000 draw 3", "4000 draw 4", "5000 black", "6000 end"},
            7000},
        // Back shows the previous slide again from its start and the show goes on from there;
        // on the first slide of a pass it does nothing, and the last slide goes back too.
        TimelineCase{"BackShowsThePreviousSlideAgain",
                     {timed(), timed(), timed()},
                     0,
                     0,
                     "1000:Space,1500:PageUp,2500:Left,3000:Up,5600:Up,9000:Space",
                     {"draw", "back", "advance", "black"},
                     {"1000 draw 1", "2000 advance 1", "2000 draw 2", "2500 back 2", "2700 draw 1",
                      "3700 advance 1", "3700 draw 2", "4700 advance 2", "4700 draw 3",
                      "5600 back 3", "5800 draw 2", "6800 advance 2", "6800 draw 3",
                      "7800 advance 3", "7800 black"},
                     9000},
        // P holds a timed slide for as long as the show is paused; B and the full stop the
        // same on a black screen. An advance key lets a held show go on without advancing it.
        TimelineCase{"PauseHoldsTheShow",
                     {timed(), key(0), timed()},
                     0,
                     0,
                     "1000:Space,1200:P,3200:P,4500:B,5000:Space,5500:Period,6000:B,"
                     "6500:Space,6600:P,7600:P,12000:Space",
                     {"draw", "pause", "resume", "advance", "black", "end"},
                     {"1000 draw 1", "1200 pause 1", "3200 resume 1", "4000 advance 1",
                      "4000 draw 2", "4500 pause 2", "5000 resume 2", "5500 pause 2",
                      "6000 resume 2", "6500 advance 2", "6500 draw 3", "6600 pause 3",
                      "7600 resume 3", "8500 advance 3", "8500 black", "9500 end"},
                     12000},
        TimelineCase{"UnreadableFile",
                     {},
                     0,
                     0,
                     "2000:Space",
                     passes,
                     {"0 black", "1000 end"},
                     2000,
                     5,
                     true}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

// The master volume found at the start is set back before the devices close.
TEST(EndOfShow, RestoresTheVolumeAndClosesTheDevices) {
    ShowFolder folder;
    Presentation presentation;
    addSlide(presentation, folder, withSound());
    ShowOptions options;
    options.file = folder.save(presentation);
    options.inputs = present::parseScheduledInputs("1000:Space,6000:Space").value();
    platform::MediaScript script = threeSecondSounds();
    script.masterVolume = 64;
    ShowRun run(script);

    ASSERT_EQ(run.play(options), ShowEnd::Finished);

    const std::vector<std::string> calls = run.devices.callTexts();
    ASSERT_GE(calls.size(), 3u);
    // No compact-disc device was opened: its close goes to device 0.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"setMasterVolume(1, 64)", "close(1)", "close(0)"}));
}

// The volumes the trace shows from `fromMs` to `toMs`, both included.
std::vector<std::int64_t> volumesBetween(ShowRun& run, std::int64_t fromMs, std::int64_t toMs) {
    std::vector<std::int64_t> volumes;
    for (const TraceEvent& event : run.events()) {
        if (event.name == "volume" && event.tMs >= fromMs && event.tMs <= toMs) {
            volumes.push_back(event.integer("value"));
        }
    }
    return volumes;
}

// A back key cuts the sound that plays, through its fade-out, before the slide before is shown
// again with its sound from the start.
TEST(BackKey, CutsTheSoundThroughItsFadeOutAndStartsThePreviousSoundAgain) {
    ShowFolder folder;
    Presentation presentation;
    addSlide(presentation, folder, withSound());
    addSlide(presentation, folder, key(0));
    Slide& first = *presentation.firstSlide;
    first.advanceMethod = Keyboard;
    first.endWithImage = 0;
    first.fadeOut = 1;
    first.fadeOutSec = 1;
    ShowOptions options;
    options.file = folder.save(presentation);
    options.inputs =
        present::parseScheduledInputs("1000:Space,1500:Space,2000:PageUp,4000:Space,5000:Space,"
                                      "7000:Space")
            .value();
    ShowRun run;

    ASSERT_EQ(run.play(options), ShowEnd::Finished);

    EXPECT_EQ(run.timeline({"draw", "back", "sound_start", "sound_end", "black"}),
              (std::vector<std::string>{"1000 draw 1", "1000 sound_start 1", "1500 draw 2",
                                        "2000 back 2", "3000 sound_end 1", "3200 draw 1",
                                        "3200 sound_start 1", "4000 draw 2", "5000 black"}));
    // The fade-out from the slide's volume 80 in 20 steps, then the volume put back.
    std::vector<std::int64_t> fade;
    for (std::int64_t step = 20; step >= 1; --step) {
        fade.push_back(step * 4);
    }
    fade.push_back(80);
    EXPECT_EQ(volumesBetween(run, 2000, 3000), fade);
}

// A pause holds a fade where it is and the sound devices with it; the slide's time goes on
// after the resume with what it had left.
TEST(PauseKey, HoldsTheFadeAndTheSound) {
    ShowFolder folder;
    Presentation presentation;
    addSlide(presentation, folder, withSound());
    Slide& slide = *presentation.firstSlide;
    slide.fadeIn = 1;
    slide.fadeInSec = 1;
    ShowOptions options;
    options.file = folder.save(presentation);
    options.inputs = present::parseScheduledInputs("1000:Space,1520:P,3520:P,9000:Space").value();
    ShowRun run;

    ASSERT_EQ(run.play(options), ShowEnd::Finished);

    EXPECT_EQ(run.timeline({"pause", "resume", "advance", "sound_end"}),
              (std::vector<std::string>{"1520 pause 1", "3520 resume 1", "4000 sound_end 1",
                                        "4000 advance 1"}));
    EXPECT_TRUE(volumesBetween(run, 1521, 3519).empty());
    EXPECT_EQ(volumesBetween(run, 3520, 3550), (std::vector<std::int64_t>{44}));
    const std::vector<std::string> calls = run.devices.callTexts();
    const auto paused = std::find(calls.begin(), calls.end(), "pause(1)");
    EXPECT_NE(paused, calls.end());
    EXPECT_NE(std::find(paused, calls.end(), "resume(1)"), calls.end());
}

} // namespace
} // namespace marquelle::present_test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideShowFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <tuple>
#include <vector>

namespace marquelle::slides_test {
namespace {

using ::testing::ElementsAreArray;
using Tone = std::tuple<std::int64_t, std::int64_t, std::int64_t>; // (t_ms, hz, ms)

// pictureFor turns each kind into a file: a 64 x 48 bitmap, a path that was never written, or a
// bitmap cut short after its header.
enum class Picture { Good, Missing, Damaged };
// DiscWithoutDevice is the only disc sound, and scriptFor then leaves out the disc device. The
// other sounds are wave files.
enum class Sound { None, Wave, FailingWave, DiscWithoutDevice };

// One slide from its loading at time 0 to its advance: how long it stays, what sounds, what is
// drawn. A picture or a sound that cannot be used never takes the slot's earlier times: the
// slide keeps its own.
struct TimingCase {
    const char* name;
    Picture picture;
    Sound sound;
    // One of TimeSet, Keyboard, Mouse or EndOfSound, which arm() turns into the slot's
    // advance-by-time flags.
    std::int32_t advanceMethod;
    std::int16_t endWithImage;
    std::int32_t advanceSec;
    // Tenths of a second: 15 puts the draw at 1500 ms. A nonzero value also sets delayImage.
    std::int16_t delayTenths;
    std::int64_t pressMs; // when the armed key or button is pressed, -1 never
    std::vector<Tone> tones;
    // Times are in milliseconds of the virtual clock, counted from the slide's loading at 0.
    std::int64_t drawMs; // -1: nothing is drawn
    std::int64_t advanceMs;
    // The "by" field expected on the single advance event: time, key, button or sound.
    const char* by;
};
void PrintTo(const TimingCase& value, std::ostream* out) {
    *out << value.name;
}

// Both wave names last 7000 ms, but "bad.wav" fails to load. This lets a slide with a failing
// sound compare against one whose sound would have outlasted it.
MediaScript scriptFor(Sound sound) {
    MediaScript script;
    script.elementLengthsMmtime["a.wav"] = 7000 * platform::mmtimePerMillisecond;
    script.elementLengthsMmtime["bad.wav"] = 7000 * platform::mmtimePerMillisecond;
    script.failingElements.insert("bad.wav");
    script.hasDiscDevice = sound != Sound::DiscWithoutDevice;
    script.trackStartsMmtime = {600};
    script.discEndMmtime = 30000;
    return script;
}

std::string pictureFor(Picture picture, const PictureDirectory& pictures) {
    switch (picture) {
    case Picture::Good:
        return pictures.bitmap("a.bmp", 64, 48);
    case Picture::Missing:
        return pictures.missing("gone.bmp");
    case Picture::Damaged:
        return pictures.damagedBitmap("damaged.bmp");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

void giveSound(Slide& slide, Sound sound) {
    slide.useSound = sound == Sound::None ? 0 : 1;
    slide.soundType = sound == Sound::DiscWithoutDevice ? 0 : 1;
    // The file name and track are filled in even when useSound is 0. Only useSound decides whether
    // a sound is prepared.
    slide.soundFile = sound == Sound::FailingWave ? "bad.wav" : "a.wav";
    slide.cdTrack = 1;
    slide.volume = 50;
}

class SlideTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SlideTimingTest, SlideStaysForItsTime) {
    const TimingCase& timing = GetParam();
    SlideShow show(scriptFor(timing.sound));
    PictureDirectory pictures;
    Slide& slide = show.addSlide();
    slide.imageFile = pictureFor(timing.picture, pictures);
    slide.advanceMethod = timing.advanceMethod;
    slide.advanceSec = timing.advanceSec;
    slide.endWithImage = timing.endWithImage;
    slide.delayImage = timing.delayTenths != 0 ? 1 : 0;
    slide.delayTenths = timing.delayTenths;
    giveSound(slide, timing.sound);
    // The slot's earlier slide left its picture and times behind.
    SlideSlot& slot = show.state.slots[0];
    // Leftovers of an earlier slide: a picture, 99 s times and a delay flag. A slide that keeps
    // its own times never reaches 99000 ms, and the picture must be gone afterwards.
    slot.image.picture = std::make_shared<const platform::ScreenPicture>();
    slot.image.advanceMs = 99000;
    slot.image.delayed = 1;
    slot.image.delayMs = 99000;

    show.playSlide(slide, 1, timing.pressMs);

    std::vector<Tone> tones;
    for (const TraceEvent& tone : show.events("tone")) {
        tones.emplace_back(tone.tMs, tone.integer("hz"), tone.integer("ms"));
    }
    EXPECT_THAT(tones, ElementsAreArray(timing.tones));
    EXPECT_EQ(show.timeOf("draw"), timing.drawMs);
    EXPECT_EQ(show.events("image_missing").size(), timing.picture == Picture::Good ? 0u : 1u);
    EXPECT_EQ(show.timeOf("advance"), timing.advanceMs);
    ASSERT_EQ(show.events("advance").size(), 1u);
    EXPECT_EQ(show.events("advance").front().text("by"), timing.by);
    EXPECT_EQ(slot.image.picture, nullptr);
    // The advance posts PRES2, and nothing posted on PRES4 may remain for the next slide.
    EXPECT_TRUE(show.state.pres(2).posted());
    EXPECT_FALSE(show.state.pres(4).posted()) << "an end signal was left for a later slide";

    // Only a wave file that loads may start playing. Every other case must issue no cue and no
    // play request.
    const bool soundPlays = timing.sound == Sound::Wave;
    EXPECT_EQ(show.events("sound_start").size(), soundPlays ? 1u : 0u);
    for (const platform::MediaCall& call : show.devices.calls()) {
        EXPECT_TRUE(soundPlays || (call.request != "cue" && call.request != "play")) << call.text();
    }
}

// Two 500 ms tones at 0 and 600 ms for a sound that fails to load. The picture is drawn after the
// second ends, at 1100 ms, so a 2 s slide advances at 3100 ms.
const std::vector<Tone> failedLoadTones{{0, 1000, 500}, {600, 1000, 500}};
// Three 100 ms beeps for a disc sound without a device. The draw follows at 300 ms, so a 3 s
// end-of-sound slide falls back to its time and advances at 3300 ms.
const std::vector<Tone> noDiscDeviceTones{{0, 1000, 100}, {100, 500, 100}, {200, 100, 100}};
// One 500 ms tone for a picture that cannot be shown. Nothing is drawn, and the slide's time runs
// from 500 ms: 2 s gives 2500 ms, and with a 1 s delay 3500 ms.
const std::vector<Tone> missingPictureTone{{0, 500, 500}};

// Worked cases: a 1.5 s delay draws at 1500 ms and advances at 6500 ms. An end-of-sound slide of 2
// s waits for the 7000 ms wave. Without any sound, an end-of-sound slide advances by its 3 s. A
// key press at 4000 ms advances a 1 s slide at 4000 ms.
INSTANTIATE_TEST_SUITE_P(
    Slides, SlideTimingTest,
    ::testing::Values(
        TimingCase{"Timed", Picture::Good, Sound::None, TimeSet, 0, 5, 0, -1, {}, 0, 5000, "time"},
        TimingCase{"TimedWithDelay",
                   Picture::Good,
                   Sound::None,
                   TimeSet,
                   0,
                   5,
                   15,
                   -1,
                   {},
                   1500,
                   6500,
                   "time"},
        TimingCase{"TimedSoundPlaysOn",
                   Picture::Good,
                   Sound::Wave,
                   TimeSet,
                   0,
                   2,
                   0,
                   -1,
                   {},
                   0,
                   2000,
                   "time"},
        TimingCase{"Key", Picture::Good, Sound::None, Keyboard, 0, 1, 0, 4000, {}, 0, 4000, "key"},
        TimingCase{
            "Button", Picture::Good, Sound::Wave, Mouse, 0, 1, 0, 2500, {}, 0, 2500, "button"},
        TimingCase{"EndOfSoundEndingAfterPicture",
                   Picture::Good,
                   Sound::Wave,
                   EndOfSound,
                   0,
                   2,
                   0,
                   -1,
                   {},
                   0,
                   7000,
                   "sound"},
        TimingCase{"EndOfSoundEndingWithPicture",
                   Picture::Good,
                   Sound::Wave,
                   EndOfSound,
                   1,
                   2,
                   0,
                   -1,
                   {},
                   0,
                   7000,
                   "sound"},
        TimingCase{"EndOfSoundWithoutSound",
                   Picture::Good,
                   Sound::None,
                   EndOfSound,
                   0,
                   3,
                   0,
                   -1,
                   {},
                   0,
                   3000,
                   "time"},
        TimingCase{"EndOfSoundFailedLoad", Picture::Good, Sound::FailingWave, EndOfSound, 0, 3, 0,
                   -1, failedLoadTones, 1100, 4100, "time"},
        TimingCase{"TimedWithPictureFailedLoad", Picture::Good, Sound::FailingWave, TimeSet, 1, 2,
                   0, -1, failedLoadTones, 1100, 3100, "time"},
        TimingCase{"TimedWithPictureNoDiscDevice", Picture::Good, Sound::DiscWithoutDevice, TimeSet,
                   1, 2, 0, -1, noDiscDeviceTones, 300, 2300, "time"},
        TimingCase{"EndOfSoundNoDiscDevice", Picture::Good, Sound::DiscWithoutDevice, EndOfSound, 1,
                   3, 0, -1, noDiscDeviceTones, 300, 3300, "time"},
        TimingCase{"MissingPicture", Picture::Missing, Sound::None, TimeSet, 0, 2, 0, -1,
                   missingPictureTone, -1, 2500, "time"},
        TimingCase{"MissingPictureOwnDelay", Picture::Missing, Sound::None, TimeSet, 0, 2, 10, -1,
                   missingPictureTone, -1, 3500, "time"},
        TimingCase{"DamagedPicture", Picture::Damaged, Sound::Wave, TimeSet, 1, 2, 0, -1,
                   missingPictureTone, -1, 2500, "time"}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::slides_test

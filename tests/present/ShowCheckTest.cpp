// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/ShowCheck.h"
#include "EnvironmentOverride.h"
#include "ShowFixture.h"
#include "marquelle/platform/SoundFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace marquelle::present_test {
namespace {

using namespace std::string_literals;

// A disc of two audio tracks: track 1 lasts 1 s, track 2 2 s up to the end of the disc.
platform::MediaScript discScript(bool hasDiscDevice, bool discIsAudio) {
    // The two flags choose which disc failure the recording devices report; the disc cases that
    // expect a problem turn one of them off, and every other case keeps both on.
    platform::MediaScript script;
    script.hasDiscDevice = hasDiscDevice;
    script.discIsAudio = discIsAudio;
    // Track 1 runs from 6000 to 9000 and track 2 from 9000 to the disc end at 15000, so at the
    // lengths given above 3000 of these units make one second.
    script.trackStartsMmtime = {6000, 9000};
    script.discEndMmtime = 15000;
    return script;
}

// Answers with the recording devices and counts how often it was asked.
struct CountingFactory {
    platform::MediaScript script;
    int calls = 0;

    // The lambda captures this, so the CountingFactory must outlive every call of the returned
    // factory; each call builds a fresh set of recording devices from a copy of the script and
    // counts one opening.
    present::DiscDevicesFactory factory() {
        return [this] {
            ++calls;
            return std::make_unique<platform::RecordingMediaDevices>(script);
        };
    }
};

std::string wave(ShowFolder& folder, const std::string& name) {
    // 800 samples at 8000 per second make a 0.1 s mono wave, enough for the checker to read a real
    // header and data.
    platform::writeWaveFile(folder.file(name), std::vector<std::int16_t>(800, 1000), 1, 8000);
    return name;
}

std::string midi(ShowFolder& folder, const std::string& name) {
    platform::MidiSong song;
    song.notes = {{0, 480, 60, 100, 0}};
    platform::writeMidiFile(folder.file(name), song);
    return name;
}

// Sound type 1 is a file; the test below treats a slide as playing from the disc only when its
// sound is on and its type is 0.
void fileSound(Slide& slide, const std::string& name) {
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = name;
}

// The start point is whole seconds plus tenths, so discSound(slide, 2, 1, 9) asks for 1.9 s into
// track 2, which is inside that track's 2 s.
void discSound(Slide& slide, std::int32_t track, std::int32_t fromSec, std::int32_t fromTenths) {
    slide.useSound = 1;
    slide.soundType = 0;
    slide.cdTrack = track;
    slide.fromSec = fromSec;
    slide.fromTenths = fromTenths;
}

// Only the disc cases change the two device flags; every other case keeps a device holding an
// audio disc, so a disc problem can come only from the slide's own settings.
struct CheckCase {
    const char* name;
    // Makes the slide's files and settings; the slide already shows "a.bmp", which exists.
    std::function<void(Slide&, ShowFolder&)> setUp;
    // The one problem expected, as the start of its line; empty: none.
    std::string problemStart;
    bool hasDiscDevice = true;
    bool discIsAudio = true;
};

// Lets gtest print a failing parameter by its case name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const CheckCase& check) {
    return out << check.name;
}

class ShowCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ShowCheckTest, ReportsTheSlidesProblem) {
    const CheckCase& expected = GetParam();
    ShowFolder folder;
    folder.picture("a.bmp");
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = "a.bmp";
    expected.setUp(slide, folder);
    // This is worked out from the slide after setUp, so a case that switches its sound off
    // afterwards, like SoundOffIsNotChecked, expects no device opening.
    const bool playsFromDisc = slide.useSound != 0 && slide.soundType == 0;
    const std::string show = folder.save(presentation);
    // devices must stay alive across checkShow, because the factory holds a pointer to it.
    CountingFactory devices{discScript(expected.hasDiscDevice, expected.discIsAudio)};

    const present::ShowCheckReport report = present::checkShow(show, devices.factory());

    EXPECT_EQ(report.slidesChecked, 1);
    if (expected.problemStart.empty()) {
        EXPECT_EQ(report.problems, std::vector<std::string>{});
    } else {
        // ASSERT stops the test here, so problems[0] is never read from an empty vector.
        ASSERT_EQ(report.problems.size(), 1u);
        // Only the start of the line is compared, since the text after it, such as a decoder's
        // detail or the system's error wording, is not fixed; the streamed line shows the actual
        // problem on failure.
        EXPECT_TRUE(report.problems[0].starts_with(expected.problemStart)) << report.problems[0];
    }
    // The disc device is opened only for a slide that plays from it.
    EXPECT_EQ(devices.calls, playsFromDisc ? 1 : 0);
}

// With the disc from discScript, track 2 from 1.9 s passes, while 2.5 s into its 2.0 s fails.
// Track 1 from 1.0 s fails because a start equal to the track's length already lies past it. Track
// 3 lies beyond the last track, 2.
INSTANTIATE_TEST_SUITE_P(
    Slides, ShowCheckTest,
    ::testing::Values(
        CheckCase{"PictureOnly", [](Slide&, ShowFolder&) {}, ""},
        CheckCase{"WaveSound",
                  [](Slide& slide, ShowFolder& folder) { fileSound(slide, wave(folder, "a.wav")); },
                  ""},
        CheckCase{"MidiSound",
                  [](Slide& slide, ShowFolder& folder) { fileSound(slide, midi(folder, "a.mid")); },
                  ""},
        CheckCase{"DiscTrack", [](Slide& slide, ShowFolder&) { discSound(slide, 2, 1, 9); }, ""},
        CheckCase{"SoundOffIsNotChecked",
                  [](Slide& slide, ShowFolder&) {
                      // The named file does not exist, but switching the sound off afterwards
                      // means the checker must not look at it at all.
                      fileSound(slide, "gone.wav");
                      slide.useSound = 0;
                  },
                  ""},
        CheckCase{"MissingPicture",
                  [](Slide& slide, ShowFolder&) { slide.imageFile = "absent.bmp"; },
                  "slide 1: image \"absent.bmp\": cannot open absent.bmp: No such file"},
        CheckCase{"DamagedPicture",
                  [](Slide& slide, ShowFolder& folder) {
                      // The file begins like a bitmap but ends at once, so the expected prefix
                      // stops at the file name.
                      demo::writeFile(folder.file("broken.bmp"), "BM and nothing more");
                      slide.imageFile = "broken.bmp";
                  },
                  "slide 1: image \"broken.bmp\": broken.bmp: "},
        CheckCase{"MissingSound", [](Slide& slide, ShowFolder&) { fileSound(slide, "gone.wav"); },
                  "slide 1: sound \"gone.wav\": cannot open gone.wav: No such file"},
        CheckCase{"NoSoundNamed", [](Slide& slide, ShowFolder&) { fileSound(slide, ""); },
                  "slide 1: sound: no file named"},
        CheckCase{"NotASound",
                  [](Slide& slide, ShowFolder& folder) {
                      // A RIFF file whose form is not WAVE, so it fails both the wave test and the
                      // MIDI test.
                      demo::writeFile(folder.file("notes.txt"), "RIFF....AVI LIST");
                      fileSound(slide, "notes.txt");
                  },
                  "slide 1: sound \"notes.txt\": neither a wave nor a MIDI file"},
        CheckCase{"DamagedWave",
                  [](Slide& slide, ShowFolder& folder) {
                      // The s suffix keeps the embedded zero bytes in the string; the file has a
                      // WAVE form but no chunks after it.
                      demo::writeFile(folder.file("cut.wav"), "RIFF\x04\x00\x00\x00WAVE"s);
                      fileSound(slide, "cut.wav");
                  },
                  "slide 1: sound \"cut.wav\": a damaged wave file"},
        CheckCase{"DamagedMidi",
                  [](Slide& slide, ShowFolder& folder) {
                      // A MIDI header chunk cut off before its fields are complete.
                      demo::writeFile(folder.file("cut.mid"), "MThd\x00\x00\x00\x06\x00"s);
                      fileSound(slide, "cut.mid");
                  },
                  "slide 1: sound \"cut.mid\": a damaged MIDI file"},
        CheckCase{"NoDiscDevice", [](Slide& slide, ShowFolder&) { discSound(slide, 2, 0, 0); },
                  "slide 1: compact-disc track 2: no compact-disc device", false},
        CheckCase{"DiscNotAudio", [](Slide& slide, ShowFolder&) { discSound(slide, 1, 0, 0); },
                  "slide 1: compact-disc track 1: the disc in the drive does not start with an "
                  "audio track",
                  true, false},
        CheckCase{"TrackNotOnTheDisc", [](Slide& slide, ShowFolder&) { discSound(slide, 3, 0, 0); },
                  "slide 1: compact-disc track 3: not on the disc, whose last track is 2"},
        CheckCase{"StartPastTheTrack", [](Slide& slide, ShowFolder&) { discSound(slide, 1, 1, 0); },
                  "slide 1: compact-disc track 1: starts 1.0 s into a track of 1.0 s"},
        CheckCase{"LastTrackEndsWithTheDisc",
                  [](Slide& slide, ShowFolder&) { discSound(slide, 2, 2, 5); },
                  "slide 1: compact-disc track 2: starts 2.5 s into a track of 2.0 s"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// Slide 1 is a valid disc track, so it adds no problem but opens the device. Slide 2 yields two
// problems, image before sound. Slide 4's track 9 is past the last track. The device is still
// opened only once for both disc slides.
TEST(ShowCheck, NamesEverySlideByItsPositionAndAsksTheDiscOnce) {
    ShowFolder folder;
    folder.picture("a.bmp");
    Presentation presentation;
    for (std::int16_t order = 1; order <= 4; ++order) {
        Slide& slide = appendSlide(presentation);
        slide.order = order;
        slide.imageFile = "a.bmp";
    }
    // slideAt counts from 1 like the positions in the report, so this is the slide named "slide
    // 1".
    discSound(*slideAt(presentation, 1), 1, 0, 0);
    slideAt(presentation, 2)->imageFile = "absent.bmp";
    fileSound(*slideAt(presentation, 2), "gone.mid");
    discSound(*slideAt(presentation, 4), 9, 0, 0);
    const std::string show = folder.save(presentation);
    CountingFactory devices{discScript(true, true)};

    const present::ShowCheckReport report = present::checkShow(show, devices.factory());

    EXPECT_EQ(report.slidesChecked, 4);
    ASSERT_EQ(report.problems.size(), 3u);
    EXPECT_TRUE(report.problems[0].starts_with("slide 2: image \"absent.bmp\""))
        << report.problems[0];
    EXPECT_TRUE(report.problems[1].starts_with("slide 2: sound \"gone.mid\""))
        << report.problems[1];
    EXPECT_EQ(report.problems[2], "slide 4: compact-disc track 9: not on the disc, whose last "
                                  "track is 2");
    EXPECT_EQ(devices.calls, 1);
}

TEST(ShowCheck, FileSoundsNeedTheWaveDeviceFile) {
    ShowFolder folder;
    folder.picture("a.bmp");
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = "a.bmp";
    fileSound(slide, wave(folder, "a.wav"));
    const std::string show = folder.save(presentation);
    // ShowFolder always writes this wave; removing it, with the data folder below pointing
    // nowhere, leaves the checker no copy to find.
    std::filesystem::remove(folder.file("beeoong.wav"));
    // The override is restored when nowhere goes out of scope at the end of the test.
    testing::EnvironmentOverride nowhere("MARQUELLE_DATA_DIR", folder.file("no-data"));

    // No slide plays from the disc, so no device factory is given.
    const present::ShowCheckReport report = present::checkShow(show, nullptr);

    ASSERT_EQ(report.problems.size(), 1u);
    // The slide itself is sound, so the one problem is the missing device wave, reported without a
    // slide number.
    EXPECT_TRUE(report.problems[0].starts_with("sound device: \"beeoong.wav\" is in neither"))
        << report.problems[0];
}

// A missing file, an unreadable file and a file with no slides each give exactly one problem and
// no checked slide.
TEST(ShowCheck, APresentationWithoutSlidesIsAProblem) {
    ShowFolder folder;
    Presentation empty;
    const std::string emptyShow = folder.save(empty, "empty.PRS");
    // Contents that do not form a whole presentation, so reading it fails as damaged rather than
    // as missing.
    demo::writeFile(folder.file("damaged.PRS"), "40000\r\n");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"missing.PRS", "presentation \"missing.PRS\": Could not Open the Presentation file"},
        {folder.file("damaged.PRS"),
         "presentation \"" + folder.file("damaged.PRS") + "\": The Presentation file is damaged"},
        {emptyShow, "presentation \"" + emptyShow + "\": no slide to show"},
    };
    for (const auto& [show, problem] : cases) {
        const present::ShowCheckReport report = present::checkShow(show, nullptr);
        EXPECT_EQ(report.slidesChecked, 0) << show;
        // The whole vector is compared, so any further problem beyond the expected one fails the
        // case.
        EXPECT_EQ(report.problems, std::vector<std::string>{problem});
    }
}

} // namespace
} // namespace marquelle::present_test

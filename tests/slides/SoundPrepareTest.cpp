// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideShowFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace marquelle::slides_test {
namespace {

// Only the exact endings WAV, wav, MID and mid decide the kind of a sound file; any other name
// keeps what the slot's earlier slide left.
struct KindCase {
    // Name given to the slide's sound file; in the cases below only its last three characters
    // decide anything.
    const char* file;
    // Value the job's isMidi holds before the prepare, standing for what the slot's earlier slide
    // left there.
    std::int32_t earlierIsMidi;
    std::int32_t isMidi;
};
// Lets gtest print a failing case as its file name and earlier value.
void PrintTo(const KindCase& value, std::ostream* out) {
    *out << '"' << value.file << "\" after " << value.earlierIsMidi;
}

class SoundKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(SoundKindTest, DecidesByTheExactEnding) {
    const KindCase& kind = GetParam();
    SlideShow show;
    Slide& slide = show.addSlide();
    // soundType 1 makes the prepare look at the file name; the disc test below uses 0, and there
    // the name is not read.
    slide.soundType = 1;
    slide.soundFile = kind.file;
    present::SoundJob job;
    job.slide = &slide;
    job.isMidi = kind.earlierIsMidi;

    present::SoundPrepareThread(show.state, job);

    EXPECT_EQ(job.isMidi, kind.isMidi) << kind.file;
}

// Mixed-case endings such as Wav and Mid keep the earlier value either way, "av" is too short to
// match, an empty name keeps 0, and a bare "wav" with no dot still counts as a wave file.
INSTANTIATE_TEST_SUITE_P(Names, SoundKindTest,
                         ::testing::Values(KindCase{"SONG.WAV", 1, 0}, KindCase{"song.wav", 1, 0},
                                           KindCase{"TUNE.MID", 0, 1}, KindCase{"tune.mid", 0, 1},
                                           KindCase{"song.Wav", 1, 1}, KindCase{"song.Wav", 0, 0},
                                           KindCase{"tune.Mid", 0, 0}, KindCase{"a.mp3", 1, 1},
                                           KindCase{"av", 1, 1}, KindCase{"", 0, 0},
                                           KindCase{"wav", 1, 0}));

TEST(SoundPrepare, TimedSlideImageTimeIncludesTheDelay) {
    SlideShow show;
    Slide& slide = show.addSlide();
    slide.soundType = 1;
    slide.advanceMethod = TimeSet;
    slide.advanceMin = 1;
    slide.advanceTenths = 9;
    slide.delaySec = 1;
    // 1 minute and 9 tenths make 60900 ms; the 1.5 s delay is added only once delayImage is set,
    // giving 62400.
    slide.delayTenths = 5;
    present::SoundJob job;
    job.slide = &slide;

    present::SoundPrepareThread(show.state, job);
    EXPECT_EQ(job.imageTimeMs, 60900);

    slide.delayImage = 1;
    present::SoundPrepareThread(show.state, job);
    EXPECT_EQ(job.imageTimeMs, 62400);

    slide.advanceMethod = Keyboard; // keeps the slot's earlier value
    slide.advanceSec = 7;
    present::SoundPrepareThread(show.state, job);
    EXPECT_EQ(job.imageTimeMs, 62400);
}

TEST(SoundPrepare, DiscTrackAndStartInMmtime) {
    SlideShow show;
    Slide& slide = show.addSlide();
    slide.soundType = 0;
    slide.soundFile = "x.mid";
    slide.cdTrack = 3;
    slide.fromMin = 1;
    slide.fromSec = 10;
    slide.fromTenths = 5;
    present::SoundJob job;
    job.slide = &slide;

    present::SoundPrepareThread(show.state, job);

    EXPECT_EQ(job.track, 3);
    // 1 min 10.5 s is 70500 ms; disc positions run at 3 MMTIME a millisecond (40 a sector, 75
    // sectors a second), so 211500.
    EXPECT_EQ(job.cdStart, 70500 * 3);
    EXPECT_EQ(job.isMidi, 0) << "a disc slide's file name is not looked at";
}

} // namespace
} // namespace marquelle::slides_test

// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and damaged files named by a show get the same verdict from --check, the dry run and
// the render: a picture refused is missing in each, a sound refused fails in each, at once.

#include "PictureFixtures.h"
#include "PresentProgram.h"
#include "ShowFixture.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace marquelle::present_test {
namespace {

// Builds a one-slide timed show around each case's picture or sound bytes, then runs the program
// three ways: --check, --dry-run, and --render with a trace file. It requires one outcome from all
// three. --check must exit 0 for a shown file, or exit 1 with a line naming slide 1, the file's
// kind and path, and the case's problem text. expectVerdict searches the dry run's output and the
// render's trace for a missing-picture event and a failure tone, and requires the end event in
// both. A separate test gives all three modes /dev/zero as the show and expects exit 1.
enum class Verdict { Shown, PictureRefused, SoundRefused };

struct HostileCase {
    const char* name;
    std::string picture; // the bytes of the slide's picture, "" for a plain one
    std::string sound;   // the bytes of its sound, "fifo" for a pipe, "" for none
    Verdict verdict;
    std::string problem; // what --check says after the file's name
};

// gtest finds this through argument-dependent lookup, so failures and listings show the case by
// its name rather than its bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

// One timed slide naming the case's files.
std::string hostileShow(ShowFolder& folder, const HostileCase& hostile) {
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.advanceSec = 1;
    slide.fitToScreen = 1;
    if (hostile.picture.empty()) {
        slide.imageFile = folder.picture("x.pic");
    } else {
        demo::writeFile(folder.file("x.pic"), hostile.picture);
        slide.imageFile = folder.file("x.pic");
    }
    if (!hostile.sound.empty()) {
        slide.useSound = 1;
        slide.soundType = 1;
        slide.volume = 50;
        slide.soundFile = folder.file("x.snd");
        // A named pipe is not a regular file, so this case reaches the "not a regular file"
        // refusal without writing any sound bytes.
        if (hostile.sound == "fifo") {
            ::mkfifo(folder.file("x.snd").c_str(), 0600);
        } else {
            demo::writeFile(folder.file("x.snd"), hostile.sound);
        }
    }
    return folder.save(presentation);
}

void expectVerdict(const std::string& trace, Verdict verdict, const std::string& mode) {
    // Both checks match raw trace text, so they depend on the trace writing these keys in this
    // order with no spaces; the 1000 Hz, 500 ms tone is what counts as a failed sound.
    const bool pictureMissing =
        trace.find(R"("event":"image_missing","slide":1)") != std::string::npos;
    const bool soundFailed = trace.find(R"("hz":1000,"ms":500)") != std::string::npos;
    EXPECT_EQ(pictureMissing, verdict == Verdict::PictureRefused) << mode << "\n" << trace;
    EXPECT_EQ(soundFailed, verdict == Verdict::SoundRefused) << mode << "\n" << trace;
    // Each mode must still reach the end event: a refused file never stops the show.
    EXPECT_NE(trace.find(R"("event":"end")"), std::string::npos) << mode << "\n" << trace;
}

class HostileFilesTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFilesTest, GetOneVerdictInEveryMode) {
    const HostileCase& hostile = GetParam();
    ShowFolder folder;
    const std::string show = hostileShow(folder, hostile);

    const ProgramRun check = runPresent("--check " + show);
    if (hostile.verdict == Verdict::Shown) {
        EXPECT_EQ(check.exitCode, 0) << check.out;
    } else {
        EXPECT_EQ(check.exitCode, 1);
        // For a refused picture this gives, for example, `slide 1: image "<folder>/x.pic": `; the
        // case's problem text is then searched for separately, anywhere in the output.
        const std::string named = hostile.verdict == Verdict::PictureRefused
                                      ? "image \"" + folder.file("x.pic") + "\": "
                                      : "sound \"" + folder.file("x.snd") + "\": ";
        EXPECT_NE(check.out.find("slide 1: " + named), std::string::npos) << check.out;
        EXPECT_NE(check.out.find(hostile.problem), std::string::npos) << check.out;
    }

    const ProgramRun dryRun = runPresent("--dry-run " + show);
    // A refusal is not an error for the dry run or the render; only --check exits 1.
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    expectVerdict(dryRun.out, hostile.verdict, "dry run");

    const ProgramRun render =
        runPresent("--render x.mkv --screen 320x240 --trace render.trace " + show);
    EXPECT_EQ(render.exitCode, 0) << render.err;
    expectVerdict(readWhole("render.trace"), hostile.verdict, "render");
}

// In a canonical 44-byte wave header, byte 22 is the low byte of the 16-bit channel count. Only
// that byte is written, so counts above 255 would wrap.
std::string waveWithChannels(std::uint32_t channels) {
    std::string wave = silentWave(800);
    wave[22] = static_cast<char>(channels);
    return wave;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFilesTest,
    ::testing::Values(
        HostileCase{"SvgDeclaringHugeSize", test_pictures::svgDeclaringHugeSize(), "",
                    Verdict::PictureRefused, "not a picture that can be shown"},
        HostileCase{"PngChunkPastTheEnd", test_pictures::pngChunkPastTheEnd(), "",
                    Verdict::PictureRefused, "the picture's data ends early"},
        HostileCase{"GifFrameOf65535", test_pictures::gifWithFrame(65535, 65535), "",
                    Verdict::PictureRefused, "exceeds the largest side of 16384 pixels"},
        HostileCase{"BmpWithoutTheLastRowsPadding",
                    [] {
                        // Each row is 5 × 3 = 15 bytes, padded to 16. Dropping the final byte
                        // removes only the last row's padding and no pixel data, so the picture is
                        // still shown.
                        const std::string file =
                            demo::bitmapFile24(5, 3, [](auto, auto) { return 0x123456u; });
                        return file.substr(0, file.size() - 1);
                    }(),
                    "", Verdict::Shown, ""},
        HostileCase{"SoundFromAPipe", "", "fifo", Verdict::SoundRefused, "not a regular file"},
        HostileCase{"WaveOf255Channels", "", waveWithChannels(255), Verdict::SoundRefused,
                    "255 channels"},
        HostileCase{"OggSound", "", "OggS" + std::string(100, '\0'), Verdict::SoundRefused,
                    "neither a wave nor a MIDI file"}),
    [](const auto& info) { return std::string(info.param.name); });

// An endless device as the show file is damaged in every mode, found without reading it all.
TEST(HostileShowFile, AnEndlessDeviceIsADamagedShow) {
    ShowFolder folder;
    // /dev/zero never ends, so every mode must call it damaged by exit code 1 rather than reading
    // forever.
    EXPECT_EQ(runPresent("--check /dev/zero").exitCode, 1);
    const ProgramRun dryRun = runPresent("--dry-run /dev/zero");
    EXPECT_EQ(dryRun.exitCode, 1);
    EXPECT_NE(dryRun.err.find("damaged"), std::string::npos) << dryRun.err;
    EXPECT_EQ(runPresent("--render x.mkv --screen 320x240 /dev/zero").exitCode, 1);
}

} // namespace
} // namespace marquelle::present_test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresentProgram.h"
#include "EnvironmentOverride.h"
#include "ShowFixture.h"
#include "marquelle/platform/SoundFiles.h"
#include "marquelle/platform/SoundSynthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marquelle::present_test {
namespace {

// 8000 bytes a second, so 12000 bytes of silence play 1.5 s.
std::string oneAndAHalfSecondWave() {
    // These 1.5 s are what end the second slide of smallShow at 3500 ms in the dry-run timeline:
    // drawn at 2000, plus 1500 of sound.
    return silentWave(12000);
}

// A timed slide, then one that lasts as long as its sound.
std::string smallShow(ShowFolder& folder) {
    Presentation presentation;
    Slide& first = appendSlide(presentation);
    first.order = 1;
    first.imageFile = folder.picture("a.bmp");
    // With advanceSec 1, the first slide (drawn at 1000 ms in the dry run) advances at 2000 ms.
    first.advanceSec = 1;
    Slide& second = appendSlide(presentation);
    second.order = 2;
    second.imageFile = folder.picture("b.bmp", 640, 480);
    // The second slide has no timer of its own and moves on when tune.wav has played its 1.5 s.
    second.advanceMethod = EndOfSound;
    second.useSound = 1;
    second.soundType = 1;
    second.soundFile = "tune.wav";
    second.volume = 50;
    second.endWithImage = 1;
    // The sound is written beside the show under the same relative name that soundFile holds, so
    // the program finds it next to the presentation.
    demo::writeFile(folder.file("tune.wav"), oneAndAHalfSecondWave());
    folder.save(presentation, "small.PRS");
    // The name is relative, so it is meant for runPresent, which runs the program in the current
    // directory.
    return "small.PRS";
}

TEST(PresentProgram, DryRunPrintsTheShowsTrace) {
    ShowFolder folder;
    const std::string show = smallShow(folder);

    // In a dry run the trace goes to standard output, one event per line, which is why run.out is
    // split into lines below.
    const ProgramRun run = runPresent("--dry-run " + show);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    // parseTrace takes whole lines, so the output is split on newlines first.
    const std::vector<TraceEvent> events = test_support::parseTrace(lines);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "show_start");
    EXPECT_EQ(events.front().text("file"), show);
    EXPECT_EQ(events.front().integer("slides"), 2);
    std::vector<std::string> timeline;
    for (const TraceEvent& event : events) {
        // Only timing events are kept, so sound or image events in the trace cannot change the
        // comparison.
        if (event.name == "draw" || event.name == "advance" || event.name == "black" ||
            event.name == "end") {
            timeline.push_back(ShowRun::describe(event));
        }
    }
    // Traced: draw 1 at 1000, advance after 1 s at 2000, draw 2 at once, its 1.5 s sound ends at
    // 3500, then black, and the end 1000 ms later.
    EXPECT_EQ(timeline, (std::vector<std::string>{"1000 draw 1", "2000 advance 1", "2000 draw 2",
                                                  "3500 advance 2", "3500 black", "4500 end"}));
}

// A remote's keys, going back and pausing, pressed in a dry run at exact times.
TEST(PresentProgram, DryRunTakesTheRemoteAndPauseKeys) {
    ShowFolder folder;
    const std::string show = smallShow(folder);

    // Each input is MS:Key. PageDown at 500 brings the first draw forward from 1000, so slide 2
    // comes at 500 + 1000 = 1500. Down at 9000 lies after the end at 4600 and leaves no mark in
    // the timeline.
    const ProgramRun run =
        runPresent("--dry-run --inputs 500:PageDown,1500:Left,2000:P,2500:P,4000:B,4100:Period,"
                   "9000:Down " +
                   show);

    // The program's standard error is the failure message, so a refused option shows up there.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    std::vector<std::string> timeline;
    // "back" is kept in the filter but is absent from the expected list, which shows that Left at
    // 1500 on slide 1 produced no back event.
    for (const TraceEvent& event : test_support::parseTrace(lines)) {
        if (event.name == "draw" || event.name == "back" || event.name == "pause" ||
            event.name == "resume" || event.name == "black" || event.name == "end") {
            timeline.push_back(ShowRun::describe(event));
        }
    }
    // Back on the first slide does nothing; a pause lengthens the sound's slide, or the second
    // before the end of the show, by its own length.
    EXPECT_EQ(timeline, (std::vector<std::string>{"500 draw 1", "1500 draw 2", "2000 pause 2",
                                                  "2500 resume 2", "3500 black", "4000 pause 2",
                                                  "4100 resume 2", "4600 end"}));
}

TEST(PresentProgram, DryRunReportsAShowThatCannotGoOn) {
    ShowFolder folder;
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("a.bmp");
    slide.advanceMethod = Keyboard;
    // The slide waits for one key only, with no timer and no sound that could move it on.
    slide.advanceKey = 1;
    folder.save(presentation, "stuck.PRS");

    // Nobody presses Enter.
    const ProgramRun run = runPresent("--dry-run --inputs 100:Space stuck.PRS");

    // Exit status 3 marks a show that can no longer advance, as distinct from the 1 and 2 used in
    // PresentExitTest.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("deadlock"), std::string::npos) << run.err;
}

struct NoDisplayCase {
    const char* name;
    std::string arguments;
    // DisplayNotSet passes std::nullopt here for an unset DISPLAY, and DisplayUnreachable passes a
    // display name.
    std::optional<std::string> display;
    int exitCode;
    std::string expectedErr;
};

// gtest prints a parameter through this, so failures show the case's name rather than its bytes.
std::ostream& operator<<(std::ostream& out, const NoDisplayCase& noDisplay) {
    return out << noDisplay.name;
}

class PresentNoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

// No video driver is forced here, so SDL looks for a real display and finds none.
TEST_P(PresentNoDisplayTest, SaysSoAndEndsOrPlaysWithoutOne) {
    const NoDisplayCase& expected = GetParam();
    ShowFolder folder;
    const std::string show = smallShow(folder);
    // The overrides are locals, so they hold through runPresent, whose shell inherits this
    // process's environment.
    testing::EnvironmentOverride driver("SDL_VIDEODRIVER", std::nullopt);
    testing::EnvironmentOverride wayland("WAYLAND_DISPLAY", std::nullopt);
    testing::EnvironmentOverride display("DISPLAY", expected.display);

    // For DisplayUnreachable, "0 1" follows the file as START and CYCLE, so a normal showing with
    // arguments still fails for want of a display.
    const ProgramRun run = runPresent(show + " " + expected.arguments);

    EXPECT_EQ(run.exitCode, expected.exitCode) << run.err;
    // Standard error is compared whole, so the dry-run and check cases must print nothing to it at
    // all.
    EXPECT_EQ(run.err, expected.expectedErr);
}

// Only the two runs that open a window exit 1. A dry run or a check succeeds without any display,
// even with DISPLAY naming one that cannot be reached.
INSTANTIATE_TEST_SUITE_P(
    Environments, PresentNoDisplayTest,
    ::testing::Values(NoDisplayCase{"DisplayNotSet", "", std::nullopt, 1,
                                    "present: cannot open a display (DISPLAY is not set)\n"},
                      NoDisplayCase{"DisplayUnreachable", "0 1", ":4711", 1,
                                    "present: cannot open a display (DISPLAY=\":4711\")\n"},
                      NoDisplayCase{"DryRun", "--dry-run", std::nullopt, 0, ""},
                      NoDisplayCase{"Check", "--check", ":4711", 0, ""}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

// The demo as built, opened from another folder: its relative names are found beside it.
TEST(PresentProgram, TheDemoPlaysFromAnyFolderAndItsCheckFindsOnlyTheMissingPicture) {
    // This folder is not referred to again; the runs below depend on its construction for a
    // working folder away from DEMO_FOLDER.
    ShowFolder elsewhere;
    const std::string demo = std::string(DEMO_FOLDER) + "/demo.PRS";

    const ProgramRun dryRun = runPresent("--dry-run " + demo);
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_NE(dryRun.out.find(R"("event":"sound_start","slide":4,"file":"tune.mid")"),
              std::string::npos)
        << dryRun.out;
    // Slide 7's picture is the one the demo lacks, yet the run still exits 0 and reaches "end".
    EXPECT_NE(dryRun.out.find(R"("event":"image_missing","slide":7,"file":"lost.bmp")"),
              std::string::npos)
        << dryRun.out;
    // Slide 1's picture resolves beside demo.PRS, not beside the working folder.
    EXPECT_EQ(dryRun.out.find(R"("event":"image_missing","slide":1)"), std::string::npos);
    // Every sound file loads: none sounds the failure tones.
    EXPECT_EQ(dryRun.out.find(R"("hz":1000,"ms":500)"), std::string::npos) << dryRun.out;
    EXPECT_NE(dryRun.out.find(R"("event":"end")"), std::string::npos) << dryRun.out;

    // The demo's own cue sheet answers the check's compact-disc questions, so the missing picture
    // is the only problem left to report.
    testing::EnvironmentOverride disc("MARQUELLE_CDROM", std::string(DEMO_FOLDER) + "/demo.cue");
    const ProgramRun check = runPresent("--check " + demo);
    EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
    // rfind with position 0 matches only at the very start, so this asserts that the output starts
    // with the problem line.
    EXPECT_EQ(check.out.rfind("slide 7: image \"lost.bmp\": cannot open", 0), 0u) << check.out;
    // One newline means exactly one line: the single problem, with no summary line after it.
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 1) << check.out;
}

// A copy of the demo in another folder, as the editor hands one over: its names are found in the
// folder --base-dir names, and without it in the copy's own folder, where they are not.
TEST(PresentProgram, ACopyFindsItsNamesInTheBaseFolder) {
    ShowFolder elsewhere;
    // The copy takes a name without the .PRS ending, so the program has to accept any file name.
    std::filesystem::copy_file(std::string(DEMO_FOLDER) + "/demo.PRS", elsewhere.file("temp.tmp"));
    const std::string slideOneMissing = R"("event":"image_missing","slide":1)";

    // Without --base-dir, relative names are looked up in the copy's folder, where a.bmp-style
    // files are absent, so slide 1 reports its image missing.
    const ProgramRun withoutBase = runPresent("--dry-run temp.tmp");
    EXPECT_NE(withoutBase.out.find(slideOneMissing), std::string::npos) << withoutBase.out;

    const ProgramRun dryRun =
        runPresent("--dry-run --base-dir " + std::string(DEMO_FOLDER) + " temp.tmp");
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_EQ(dryRun.out.find(slideOneMissing), std::string::npos) << dryRun.out;
    EXPECT_NE(dryRun.out.find(R"("event":"sound_start","slide":4,"file":"tune.mid")"),
              std::string::npos)
        << dryRun.out;

    testing::EnvironmentOverride disc("MARQUELLE_CDROM", std::string(DEMO_FOLDER) + "/demo.cue");
    // --base-dir is given after the file here, so the option is accepted in either position.
    const ProgramRun check = runPresent("--check temp.tmp --base-dir " + std::string(DEMO_FOLDER));
    EXPECT_EQ(check.out.rfind("slide 7: image \"lost.bmp\": cannot open", 0), 0u) << check.out;
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 1) << check.out;
}

// Track 1 audio (1 s), track 2 audio (1 s), track 3 data.
std::string writeDisc(ShowFolder& folder) {
    // Two values a frame for one second, all 100, used as the content of every track.
    const std::vector<std::int16_t> second(2 * platform::discSampleRate, 100);
    using platform::DiscTrack;
    return platform::writeCueBinImage(folder.path().string(), "disc",
                                      {{DiscTrack::Kind::Audio, second},
                                       {DiscTrack::Kind::Audio, second},
                                       {DiscTrack::Kind::Data, second}})
        .value_or("");
}

struct DiscCheckCase {
    const char* name;
    std::int32_t track;
    std::int32_t fromSec;
    bool discPresent;
    std::string expectedOut;
};

std::ostream& operator<<(std::ostream& out, const DiscCheckCase& check) {
    return out << check.name;
}

class PresentDiscCheckTest : public ::testing::TestWithParam<DiscCheckCase> {};

// The real sound back end answers for a disc image made here.
TEST_P(PresentDiscCheckTest, AsksTheDiscAboutTheTrack) {
    const DiscCheckCase& expected = GetParam();
    ShowFolder folder;
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("a.bmp");
    slide.useSound = 1;
    // Each case names a track of the three-track disc from writeDisc.
    slide.cdTrack = expected.track;
    slide.fromSec = expected.fromSec;
    folder.save(presentation, "disc.PRS");
    // none.cue is never written, so the NoDisc case points MARQUELLE_CDROM at a file that does not
    // exist.
    const std::string image = expected.discPresent ? writeDisc(folder) : folder.file("none.cue");
    testing::EnvironmentOverride disc("MARQUELLE_CDROM", image);

    const ProgramRun run = runPresent("--check disc.PRS");

    EXPECT_EQ(run.out, expected.expectedOut);
    // The check exits 1 exactly when it prints a problem line for slide 1; the summary line goes
    // with 0.
    EXPECT_EQ(run.exitCode, expected.expectedOut.starts_with("slide 1:") ? 1 : 0) << run.err;
}

// PastTheTrack shows that starting at 1 s into a 1.0 s track already counts as past it.
// NoSuchTrack asks for track 4 of the three.
INSTANTIATE_TEST_SUITE_P(
    Tracks, PresentDiscCheckTest,
    ::testing::Values(
        DiscCheckCase{"AudioTrack", 2, 0, true, "1 slide checked, no problems\n"},
        DiscCheckCase{"DataTrack", 3, 0, true,
                      "slide 1: compact-disc track 3: not an audio track\n"},
        DiscCheckCase{"NoSuchTrack", 4, 0, true,
                      "slide 1: compact-disc track 4: not on the disc, whose last track is 3\n"},
        DiscCheckCase{"PastTheTrack", 1, 1, true,
                      "slide 1: compact-disc track 1: starts 1.0 s into a track of 1.0 s\n"},
        DiscCheckCase{"NoDisc", 1, 0, false,
                      "slide 1: compact-disc track 1: no compact-disc device\n"}),
    [](const ::testing::TestParamInfo<DiscCheckCase>& info) { return info.param.name; });

struct ExitCase {
    const char* name;
    std::string arguments;
    int exitCode;
    std::string expectedOut;
    std::string expectedErr;
    bool exact = false; // the streams hold exactly what is expected, not only that
};

std::ostream& operator<<(std::ostream& out, const ExitCase& exit) {
    return out << exit.name;
}

class PresentExitTest : public ::testing::TestWithParam<ExitCase> {};

// Beside the small show of two slides, one that holds none.
TEST_P(PresentExitTest, ExitsWithItsCode) {
    const ExitCase& expected = GetParam();
    ShowFolder folder;
    // Only the files matter here: the cases name small.PRS directly.
    smallShow(folder);
    Presentation empty;
    // A Presentation with no slides, for the cases that must refuse to start.
    folder.save(empty, "empty.PRS");

    const ProgramRun run = runPresent(expected.arguments);

    EXPECT_EQ(run.exitCode, expected.exitCode);
    // In the substring branch an empty expected string always passes, since find("") returns 0.
    // Cases like Help therefore leave their other stream unchecked.
    if (expected.exact) {
        EXPECT_EQ(run.out, expected.expectedOut);
        EXPECT_EQ(run.err, expected.expectedErr);
    } else {
        EXPECT_NE(run.out.find(expected.expectedOut), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(expected.expectedErr), std::string::npos) << run.err;
    }
}

const std::string tryHelp = "Try 'present --help' for more information.\n";

// Usage errors exit 2 with the help hint, while cannotStart exits 1 without it.
ExitCase refused(const char* name, std::string arguments, const std::string& problem) {
    return {name, std::move(arguments), 2, "", "present: " + problem + "\n" + tryHelp, true};
}

ExitCase cannotStart(const char* name, std::string arguments, const std::string& problem) {
    return {name, std::move(arguments), 1, "", "present: " + problem + "\n", true};
}

// With two slides, START 3 is one past the last, and START 2 (LastSlideStarts) is still accepted.
const std::string tooFew = "presentation \"small.PRS\" has 2 slides, fewer than the start slide 3";
const std::string noSlide = "presentation \"empty.PRS\": no slide to show";

// NameTooLong uses 257 characters, one over the 256 allowed. The atoi cases still run and exit 0,
// with only a warning on standard error: "abc" becomes start 0, and CYCLE 2 stands as read. The
// unreadable cases exit 1 after the dry run has still traced its "end".
INSTANTIATE_TEST_SUITE_P(
    Arguments, PresentExitTest,
    ::testing::Values(
        refused("NoArguments", "", "no presentation FILE given"),
        refused("NameTooLong", std::string(257, 'n'),
                "the file name is longer than 256 characters"),
        ExitCase{"Help", "--help", 0, "Usage: present FILE", ""},
        ExitCase{"ShortHelp", "-h", 0, "Usage: present FILE", ""},
        ExitCase{"Version", "--version", 0,
                 std::string("present (Marquelle) ") + MARQUELLE_VERSION +
                     "\nCopyright (C) 2026 the Marquelle developers\n"
                     "License GPLv3+: GNU GPL version 3 or later "
                     "<https://gnu.org/licenses/gpl.html>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n",
                 "", true},
        ExitCase{"ShortVersion", "-V", 0, "present (Marquelle)", ""},
        refused("UnknownOption", "--loud small.PRS", "unknown option '--loud'"),
        refused("UnknownShortOption", "-x small.PRS", "unknown option '-x'"),
        // The atoi reading of START and CYCLE stands, and the slip is said.
        ExitCase{"StartNotANumber", "--dry-run small.PRS abc", 0, "\"start\":0",
                 "present: START \"abc\" is not a whole number: read as 0\n"},
        ExitCase{"ArgumentAfterCycle", "--dry-run small.PRS 1 1 x", 0, "\"event\":\"end\"",
                 "present: \"x\" follows CYCLE: the show plays once\n"},
        ExitCase{"CycleNotZeroOrOne", "--dry-run --passes 1 small.PRS 1 2", 0,
                 "\"event\":\"end\"", "present: CYCLE \"2\" is neither 0 nor 1: read as 2\n"},
        // Past the last slide, or none at all: said before a window, a sound or a trace opens.
        cannotStart("StartPastTheLast", "small.PRS 3 0", tooFew),
        cannotStart("DryRunStartPastTheLast", "--dry-run small.PRS 3", tooFew),
        cannotStart("EmptyShow", "empty.PRS", noSlide),
        cannotStart("EmptyDryRun", "--dry-run empty.PRS 0 1", noSlide),
        cannotStart("EmptyRender", "--render empty.mkv empty.PRS", noSlide),
        ExitCase{"LastSlideStarts", "--dry-run small.PRS 2 0", 0, "\"start\":2", ""},
        // The message box and the black screen as ever, then a failure status.
        ExitCase{"UnreadableDryRun", "--dry-run none.PRS", 1, "\"event\":\"end\"",
                 "cannot read the presentation none.PRS"},
        ExitCase{"UnreadableShow", "--press-after 100 none.PRS", 1, "",
                 "cannot read the presentation none.PRS"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test

// SPDX-License-Identifier: GPL-3.0-or-later
// The live program as the room meets it: what it loads, what it reads, how it ends on a signal.
#include "PresentProgram.h"
#include "ShowFixture.h"
#include "marquelle/platform/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace marquelle::present_test {
namespace {

// One timed slide; the live show, with every key pressed as soon as it is armed, is over in
// about a second.
std::string oneSlideShow(ShowFolder& folder, const std::string& soundFile = "") {
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("a.bmp");
    slide.advanceSec = 1;
    if (!soundFile.empty()) {
        slide.useSound = 1;
        slide.soundType = 1;
        slide.soundFile = soundFile;
    }
    return folder.save(presentation, "one.PRS");
}

// The libraries of the video export: the codecs, the container and converters, the encoders.
const std::regex exportLibrary(
    R"(calling init: \S*/lib(avcodec|avformat|avutil|avfilter|avdevice|swscale|swresample|postproc|x264|x265|vpx|dav1d|aom|rav1e|SvtAv1Enc|gnutls|zmq|ssh|bluray)[.-])");

struct LibraryCase {
    std::string name;
    std::string arguments; // after the show, which the case names as SHOW
    bool loadsExport;
};

class PresentLibrariesTest : public ::testing::TestWithParam<LibraryCase> {};

// The dynamic loader names every library it starts, those opened later by name included.
TEST_P(PresentLibrariesTest, OnlyARenderLoadsTheVideoExport) {
    ShowFolder folder;
    const std::string show = oneSlideShow(folder);
    std::string arguments = GetParam().arguments;
    if (const auto at = arguments.find("SHOW"); at != std::string::npos) {
        arguments.replace(at, 4, show);
    }

    const ProgramRun run = runPresent("--press-after 0 " + arguments, "LD_DEBUG=libs");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::smatch found;
    const bool loaded = std::regex_search(run.err, found, exportLibrary);
    EXPECT_EQ(loaded, GetParam().loadsExport) << (loaded ? found.str() : "none loaded");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PresentLibrariesTest,
    ::testing::Values(LibraryCase{"Version", "--version", false},
                      LibraryCase{"Check", "--check SHOW", false},
                      LibraryCase{"DryRun", "--dry-run SHOW", false},
                      LibraryCase{"LiveShow", "SHOW", false},
                      LibraryCase{"Render", "--render one.mkv SHOW", true}),
    [](const auto& info) { return info.param.name; });

// A program installed without its render part says so and ends; the rest of it still works.
TEST(PresentRenderPart, MissingSaysSoInOneLine) {
    ShowFolder folder;
    const std::string show = oneSlideShow(folder);
    std::filesystem::create_directory(folder.file("bin"));
    const std::string alone = folder.file("bin/present");
    std::filesystem::copy_file(PRESENT_PROGRAM, alone);
    const std::string command = alone + " --render one.mkv " + show + " > present.out 2> present.err";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = readWhole("present.err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("is not installed"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("one.mkv")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("one.mkv.part")));
}

// Bounded: the show's trace holds a line once the show is under way.
bool traceStarted(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (!readWhole(path).empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct SignalCase {
    std::string name;
    int signalNumber;
    bool unreadable; // the presentation cannot be read: its error box is up
    int exitCode;
};

class PresentSignalTest : public ::testing::TestWithParam<SignalCase> {};

// A show that waits for a key (or an error box that waits for its OK) still ends at once.
TEST_P(PresentSignalTest, EndsAtOnceWithTheShellsStatus) {
    ShowFolder folder;
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("a.bmp");
    slide.advanceMethod = Keyboard;
    // A show that cannot be opened is said in a message box, which waits for its OK.
    const std::string show = GetParam().unreadable ? folder.file("absent.PRS")
                                                   : folder.save(presentation, "waits.PRS");

    const pid_t pid = startPresent({show, "--trace", "trace.jsonl"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(traceStarted("trace.jsonl")) << readWhole("present.err");
    ::kill(pid, GetParam().signalNumber);
    const std::optional<int> status = statusWithin(pid, std::chrono::seconds(5));

    ASSERT_TRUE(status) << "still running after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(*status), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PresentSignalTest,
    ::testing::Values(SignalCase{"Interrupt", SIGINT, false, 130},
                      SignalCase{"Terminate", SIGTERM, false, 143},
                      SignalCase{"InterruptAtTheErrorBox", SIGINT, true, 130},
                      SignalCase{"TerminateAtTheErrorBox", SIGTERM, true, 143}),
    [](const auto& info) { return info.param.name; });

struct SoundFontCase {
    std::string name;
    bool midi;
};

class PresentSoundFontTest : public ::testing::TestWithParam<SoundFontCase> {};

// The soundfont is tens of megabytes: a show without MIDI never opens it.
TEST_P(PresentSoundFontTest, IsOpenedOnlyForAMidiSound) {
    ShowFolder folder;
    std::string sound = "tone.wav";
    if (GetParam().midi) {
        platform::MidiSong song;
        song.notes = {{0, 240, 60, 100, 0}};
        sound = "tune.mid";
        platform::writeMidiFile(folder.file(sound), song);
    } else {
        demo::writeFile(folder.file(sound), silentWave(800));
    }
    const std::string show = oneSlideShow(folder, sound);
    const std::string soundFont = folder.file("watched.sf2");
    // Opening it is what counts, not what it holds.
    demo::writeFile(soundFont, "RIFF");
    const int watcher = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, soundFont.c_str(), IN_OPEN), 0);

    const ProgramRun run =
        runPresent("--press-after 0 " + show, "MARQUELLE_SOUNDFONT=" + soundFont);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    char events[4096];
    const bool opened = ::read(watcher, events, sizeof events) > 0;
    ::close(watcher);
    EXPECT_EQ(opened, GetParam().midi);
}

INSTANTIATE_TEST_SUITE_P(Sounds, PresentSoundFontTest,
                         ::testing::Values(SoundFontCase{"Wave", false},
                                           SoundFontCase{"Midi", true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test

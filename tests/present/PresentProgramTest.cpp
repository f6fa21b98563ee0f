#include "ShowFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace marquelle::present_test {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built `present` in the current directory (no shell quoting needed: the arguments
// are plain words).
ProgramRun runPresent(const std::string& arguments) {
    const std::string command =
        std::string(PRESENT_PROGRAM) + " " + arguments + " > present.out 2> present.err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWhole("present.out"),
            readWhole("present.err")};
}

// 8000 bytes a second, so 12000 bytes of silence play 1.5 s.
std::string oneAndAHalfSecondWave() {
    std::string out = "RIFF";
    demo::detail::put(out, 36 + 12000, 4);
    out += "WAVEfmt ";
    demo::detail::put(out, 16, 4);
    demo::detail::put(out, 1, 2);
    demo::detail::put(out, 1, 2);
    demo::detail::put(out, 8000, 4);
    demo::detail::put(out, 8000, 4);
    demo::detail::put(out, 1, 2);
    demo::detail::put(out, 8, 2);
    out += "data";
    demo::detail::put(out, 12000, 4);
    out.append(12000, '\x80');
    return out;
}

// A timed slide, then one that lasts as long as its sound.
std::string smallShow(ShowFolder& folder) {
    Presentation presentation;
    Slide& first = appendSlide(presentation);
    first.order = 1;
    first.imageFile = folder.picture("a.bmp");
    first.advanceSec = 1;
    Slide& second = appendSlide(presentation);
    second.order = 2;
    second.imageFile = folder.picture("b.bmp", 640, 480);
    second.advanceMethod = EndOfSound;
    second.useSound = 1;
    second.soundType = 1;
    second.soundFile = "tune.wav";
    second.volume = 50;
    second.endWithImage = 1;
    demo::writeFile(folder.file("tune.wav"), oneAndAHalfSecondWave());
    folder.save(presentation, "small.PRS");
    return "small.PRS";
}

TEST(PresentProgram, DryRunPrintsTheShowsTrace) {
    ShowFolder folder;
    const std::string show = smallShow(folder);

    const ProgramRun run = runPresent("--dry-run " + show);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    const std::vector<TraceEvent> events = test_support::parseTrace(lines);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "show_start");
    EXPECT_EQ(events.front().text("file"), show);
    EXPECT_EQ(events.front().integer("slides"), 2);
    std::vector<std::string> timeline;
    for (const TraceEvent& event : events) {
        if (event.name == "draw" || event.name == "advance" || event.name == "black" ||
            event.name == "end") {
            timeline.push_back(ShowRun::describe(event));
        }
    }
    EXPECT_EQ(timeline, (std::vector<std::string>{"1000 draw 1", "2000 advance 1", "2000 draw 2",
                                                  "3500 advance 2", "3500 black", "4500 end"}));
}

TEST(PresentProgram, DryRunReportsAShowThatCannotGoOn) {
    ShowFolder folder;
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = folder.picture("a.bmp");
    slide.advanceMethod = Keyboard;
    slide.advanceKey = 1;
    folder.save(presentation, "stuck.PRS");

    // Nobody presses Enter.
    const ProgramRun run = runPresent("--dry-run --inputs 100:Space stuck.PRS");

    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("deadlock"), std::string::npos) << run.err;
}

struct ExitCase {
    const char* name;
    std::string arguments;
    int exitCode;
    std::string expectedOut;
    std::string expectedErr;
};

std::ostream& operator<<(std::ostream& out, const ExitCase& exit) {
    return out << exit.name;
}

class PresentExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(PresentExitTest, ExitsWithItsCode) {
    const ExitCase& expected = GetParam();
    ShowFolder folder;

    const ProgramRun run = runPresent(expected.arguments);

    EXPECT_EQ(run.exitCode, expected.exitCode);
    EXPECT_NE(run.out.find(expected.expectedOut), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(expected.expectedErr), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PresentExitTest,
    ::testing::Values(ExitCase{"NoArguments", "", 2, "", "Usage: present FILE"},
                      ExitCase{"NameTooLong", std::string(257, 'n'), 2, "", "longer than 256"},
                      ExitCase{"Help", "--help", 0, "Usage: present FILE", ""},
                      ExitCase{"Version", "--version", 0, "present (Marquelle)", ""}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test

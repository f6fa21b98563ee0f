// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/CommandLine.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace marquelle::present_test {
namespace {

using present::CommandLine;

// A program name is put first as argv[0]. The pointers are taken after that insert, so no later
// growth of arguments can move the strings they point into, and arguments outlives the parse call.
CommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "present");
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    return present::parseCommandLine(static_cast<int>(pointers.size()), pointers.data());
}

// warnings counts the lines said about text that the number reading passed over; most rows expect
// none.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    CommandLine::Action action;
    std::string file;
    std::int32_t startSlide;
    std::int32_t cycleMode;
    std::size_t warnings = 0; // lines said about what the reading passed over
};

std::ostream& operator<<(std::ostream& out, const ArgumentsCase& arguments) {
    return out << arguments.name;
}

class CommandLineTest : public ::testing::TestWithParam<ArgumentsCase> {};

// On Refuse, Help and Version rows the file is expected to be empty and the numbers zero, so
// nothing is half read.
TEST_P(CommandLineTest, ReadsFileStartAndCycle) {
    const ArgumentsCase& expected = GetParam();

    const CommandLine read = parse(expected.arguments);

    EXPECT_EQ(read.action, expected.action);
    EXPECT_EQ(read.show.file, expected.file);
    EXPECT_EQ(read.show.startSlide, expected.startSlide);
    EXPECT_EQ(read.show.cycleMode, expected.cycleMode);
    EXPECT_EQ(read.warnings.size(), expected.warnings) << testing::PrintToString(read.warnings);
}

// A name of 256 characters is accepted, and one of 257 is refused.
const std::string longestName(256, 'n');

// Positional arguments are FILE, START and cycle mode, with the numbers read like atoi: "abc"
// gives 0, " -5z" gives -5, and each skipped piece counts as a warning. Options may come before,
// between or after them, and an option's value, as in "--passes 3", is not taken for a positional.
// "--" ends options, and a negative START such as -2 is not read as one. Help and version win even
// when a file is given.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        ArgumentsCase{
            "FromTheEditor", {"temp.tmp", "0", "1"}, CommandLine::Action::Show, "temp.tmp", 0, 1},
        ArgumentsCase{"FileOnly", {"show.PRS"}, CommandLine::Action::Show, "show.PRS", 0, 0},
        ArgumentsCase{"StartOnly", {"show.PRS", "3"}, CommandLine::Action::Show, "show.PRS", 3, 0},
        // The atoi reading stands; what it passes over is said.
        ArgumentsCase{"FourArgumentsDropTheCycle",
                      {"a", "2", "1", "x"},
                      CommandLine::Action::Show,
                      "a",
                      2,
                      0,
                      1},
        ArgumentsCase{"SignedNumbers", {"a", "-5", "+1"}, CommandLine::Action::Show, "a", -5, 1},
        ArgumentsCase{"AtoiReading", {"a", " -5z", "+7"}, CommandLine::Action::Show, "a", -5, 7, 2},
        ArgumentsCase{
            "StartNotANumber", {"a", "abc", "1"}, CommandLine::Action::Show, "a", 0, 1, 1},
        ArgumentsCase{"CycleTwo", {"a", "1", "2"}, CommandLine::Action::Show, "a", 1, 2, 1},
        ArgumentsCase{"OptionsAnywhere",
                      {"--dry-run", "a", "--passes", "3", "4"},
                      CommandLine::Action::Show,
                      "a",
                      4,
                      0},
        ArgumentsCase{
            "DoubleDashEndsOptions", {"--", "--odd"}, CommandLine::Action::Show, "--odd", 0, 0},
        ArgumentsCase{"LongestName", {longestName}, CommandLine::Action::Show, longestName, 0, 0},
        ArgumentsCase{"NameTooLong", {longestName + "n"}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{"NoFile", {}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{"UnknownOption", {"--loud", "a"}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{
            "OptionWithoutValue", {"a", "--passes"}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{"BadScreen", {"--screen", "0x4", "a"}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{"NegativeStartIsNoOption",
                      {"a", "-2", "--dry-run", "1"},
                      CommandLine::Action::Show,
                      "a",
                      -2,
                      1},
        // Not the help: a START that is no number.
        ArgumentsCase{
            "DoubleDashAfterTheFile", {"a", "--", "-h", "1"}, CommandLine::Action::Show, "a", 0, 1, 1},
        ArgumentsCase{"UnknownShortOption", {"-x", "a"}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{"ValueForAFlag", {"--check=1", "a"}, CommandLine::Action::Refuse, "", 0, 0},
        ArgumentsCase{"Help", {"--help"}, CommandLine::Action::Help, "", 0, 0},
        ArgumentsCase{"ShortHelpBeforeTheFile", {"-h", "a"}, CommandLine::Action::Help, "", 0, 0},
        ArgumentsCase{"Version", {"a", "--version"}, CommandLine::Action::Version, "", 0, 0},
        ArgumentsCase{"ShortVersion", {"-V"}, CommandLine::Action::Version, "", 0, 0}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

// A dry run with no scripted inputs presses after 1000 ms and stops after 2 passes on a 1024x768
// screen. Scripted --inputs drop that automatic press. Each given option overrides its default, in
// both the "--opt value" and "--opt=value" forms. A plain run has no press and a pass limit of 0.
TEST(CommandLine, DryRunPressesAndLimitsPassesUnlessTold) {
    const CommandLine plain = parse({"--dry-run", "a"});
    EXPECT_TRUE(plain.dryRun);
    EXPECT_EQ(plain.show.pressAfterMs, std::optional<std::int64_t>(1000));
    EXPECT_EQ(plain.show.passLimit, 2);
    EXPECT_EQ(plain.screen.width, 1024);
    EXPECT_EQ(plain.screen.height, 768);

    const CommandLine scripted = parse({"--dry-run", "--inputs", "0:Space", "a"});
    EXPECT_EQ(scripted.show.pressAfterMs, std::nullopt);
    EXPECT_EQ(scripted.show.inputs.size(), 1u);

    const CommandLine told =
        parse({"--dry-run", "--inputs=5:q,7:left", "--press-after", "50", "--passes=3", "--screen",
               "640x480", "--trace", "t.jsonl", "a"});
    EXPECT_EQ(told.show.pressAfterMs, std::optional<std::int64_t>(50));
    EXPECT_EQ(told.show.passLimit, 3);
    EXPECT_EQ(told.screen.width, 640);
    EXPECT_EQ(told.screen.height, 480);
    EXPECT_EQ(told.traceFile, std::optional<std::string>("t.jsonl"));
    // "5:q" maps to LowerQ and "7:left" to LeftButton, and the list keeps the order given.
    EXPECT_EQ(told.show.inputs,
              (std::vector<present::ScheduledInput>{{5, present::ShowKey::LowerQ},
                                                    {7, present::ShowKey::LeftButton}}));

    const CommandLine real = parse({"a"});
    EXPECT_EQ(real.show.pressAfterMs, std::nullopt);
    EXPECT_EQ(real.show.passLimit, 0);
}

// --check keeps the Show action and the file, but it may not be combined with --dry-run.
TEST(CommandLine, CheckTakesTheFileAndNoDryRun) {
    const CommandLine check = parse({"--check", "a.PRS"});
    EXPECT_EQ(check.action, CommandLine::Action::Show);
    EXPECT_TRUE(check.check);
    EXPECT_FALSE(check.dryRun);
    EXPECT_EQ(check.show.file, "a.PRS");

    EXPECT_EQ(parse({"--check", "--dry-run", "a.PRS"}).action, CommandLine::Action::Refuse);
}

// The point may lie left of or above the first monitor; anything but two whole numbers is refused.
TEST(CommandLine, AwayFromTakesAPointOfTheScreen) {
    // Each point is read both as a separate argument and after '=', and negative coordinates must
    // be accepted.
    for (const auto& [text, x, y] : {std::tuple{"960,540", 960, 540}, {"-640,1200", -640, 1200},
                                     {"0,-1", 0, -1}}) {
        for (const CommandLine& read : {parse({"--away-from", text, "a.PRS"}),
                                        parse({std::string("--away-from=") + text, "a.PRS"})}) {
            ASSERT_EQ(read.action, CommandLine::Action::Show) << text << ": " << read.refusal;
            ASSERT_TRUE(read.awayFrom.has_value()) << text;
            EXPECT_EQ(read.awayFrom->x, x);
            EXPECT_EQ(read.awayFrom->y, y);
            EXPECT_EQ(read.show.file, "a.PRS");
        }
    }
    EXPECT_FALSE(parse({"a.PRS"}).awayFrom.has_value());
    // Each of these is refused: one number only, a missing half, a non-number, a third number, a
    // doubled sign, and an x of 99999999.
    for (const char* text : {"960", "960,", ",540", "x,5", "5,5,5", "--5,5", "99999999,0"}) {
        const CommandLine refused = parse({std::string("--away-from=") + text, "a.PRS"});
        EXPECT_EQ(refused.action, CommandLine::Action::Refuse) << text;
        EXPECT_NE(refused.refusal.find("--away-from needs a point"), std::string::npos) << text;
    }
}

// --render plays with a 1000 ms press and a limit of 2 passes, as a dry run does, yet leaves
// dryRun false. Its screen defaults to 1920x1080.
TEST(CommandLine, RenderPlaysAsADryRunOnAnEvenScreen) {
    const CommandLine render = parse({"--render", "out.mp4", "--progress", "a.PRS", "2", "1"});
    EXPECT_EQ(render.action, CommandLine::Action::Show);
    EXPECT_EQ(render.renderFile, "out.mp4");
    EXPECT_TRUE(render.progress);
    EXPECT_FALSE(render.dryRun);
    EXPECT_EQ(render.show.pressAfterMs, 1000);
    EXPECT_EQ(render.show.passLimit, 2);
    EXPECT_EQ(render.screen.width, 1920);
    EXPECT_EQ(render.screen.height, 1080);
    EXPECT_EQ(render.show.startSlide, 2);

    const CommandLine sized = parse({"--render=out.mkv", "--screen", "640x360", "a.PRS"});
    EXPECT_EQ(sized.screen.width, 640);
    EXPECT_EQ(sized.screen.height, 360);

    // Refused: an odd width such as 641, combining --render with --dry-run or --check, and
    // --render with no file after it.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--render", "o.mp4", "--screen", "641x360", "a"},
          std::vector<std::string>{"--render", "o.mp4", "--dry-run", "a"},
          std::vector<std::string>{"--render", "o.mp4", "--check", "a"},
          std::vector<std::string>{"a", "--render"}}) {
        EXPECT_EQ(parse(refused).action, CommandLine::Action::Refuse) << refused.back();
    }
}

// readDecimal skips leading whitespace, takes one optional sign and stops at the first non-digit,
// giving 0 when no digit follows the sign. Values past the range clamp to the int32 limits, so
// 99999999999 gives the largest int32.
TEST(CommandLine, ReadsDecimalLikeAtoi) {
    constexpr auto largest = std::numeric_limits<std::int32_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int32_t>::min();
    const std::vector<std::pair<std::string, std::int32_t>> cases{
        {"12", 12},
        {"\t\n 42", 42},
        {"+7x", 7},
        {"-3", -3},
        {"", 0},
        {"x1", 0},
        {"- 1", 0},
        {"99999999999", largest},
        {"-99999999999", smallest},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(present::readDecimal(text), value) << '"' << text << '"';
    }
}

// Refused: an unknown key name, a non-numeric time, a missing colon, a trailing comma, a negative
// time, a key name in the wrong case, and any time past 2^62.
TEST(CommandLine, RefusesMalformedInputs) {
    // Beyond 2^62 ms the show's clock could wrap round before a press came.
    for (const char* text : {"10:Tab", "x:Space", "10Space", "10:Space,", "-5:Space", "10:space",
                             "4611686018427387905:Space", "9223372036854775807:Space"}) {
        EXPECT_EQ(present::parseScheduledInputs(text), std::nullopt) << text;
    }
    // An empty string gives an empty list, not a refusal.
    EXPECT_EQ(present::parseScheduledInputs(""), std::vector<present::ScheduledInput>{});
    // 4611686018427387904 is exactly 2^62, the largest time accepted, and it reads as
    // latestInputMs.
    EXPECT_EQ(
        present::parseScheduledInputs("4611686018427387904:q"),
        (std::vector<present::ScheduledInput>{{present::latestInputMs, present::ShowKey::LowerQ}}));
}

} // namespace
} // namespace marquelle::present_test

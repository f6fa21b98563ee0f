// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/DefaultsFile.h"
#include "CurrentDirectoryGuard.h"
#include "RecordingMessageSink.h"
#include "SlideFixtures.h"
#include "TemporaryDirectory.h"
#include "marquelle/document/FileNames.h"

#include <gtest/gtest.h>

namespace marquelle {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::RecordedMessage;
using testing::writeFileText;

// The exact text and title shown when the defaults file cannot be opened; the tests compare whole
// message lists against it, so any change of wording in the reader must be mirrored here.
const RecordedMessage openFailure{"Could not Open the Default Settings file:\nPRES.DEF",
                                  "Default Settings Error"};
const RecordedMessage saveFailure{"Could not Save the Default Settings file:\nPRES.DEF",
                                  "Default Settings Error"};

// Each test runs in a fresh, current, empty directory.
class DefaultsFile : public ::testing::Test {
  protected:
    // Members are built in declaration order and destroyed in reverse, so the guard makes the
    // directory current only after it exists and restores the previous one before the directory is
    // removed.
    testing::TemporaryDirectory directory;
    testing::CurrentDirectoryGuard current{directory.path()};
    testing::RecordingMessageSink messages;
};

// With no PRES.DEF present, resetDefaults returns 1 and reports one open failure, yet still zeroes
// the defaults that fillDistinct had filled.
TEST_F(DefaultsFile, AFirstRunStartsFromZeroAndCreatesTheFile) {
    Presentation presentation;
    testing::fillDistinct(presentation.defaults, 3);

    EXPECT_EQ(resetDefaults(presentation, messages), 1);
    EXPECT_EQ(messages.messages(), std::vector<RecordedMessage>{openFailure});
    EXPECT_TRUE(sameSettings(presentation.defaults, Slide{}));

    // The written layout is the image folder line, the sound folder line, then one slide record of
    // the defaults: "0 " is the order followed by an empty image path, and the empty lines are the
    // description and the sound path.
    ASSERT_EQ(writeDefaults(presentation, messages), 0);
    EXPECT_EQ(fileText("PRES.DEF"), "\r\n"
                                    "\r\n"
                                    "0 \r\n"
                                    "\r\n"
                                    "0 0 0 0 0 0 0 0\r\n"
                                    "0 0 0 0 0 0 0\r\n"
                                    "\r\n"
                                    "0 0 0 0 0 0\r\n"
                                    "0 0 0 0 0 0 0 0\r\n"
                                    "0 0 0 0 0\r\n");
    // The successful write adds nothing to the one message left by the failed read.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DefaultsFile, ReadsBackWhatWasWrittenAgainAndAgain) {
    Presentation original;
    // A folder exactly PathString::capacity characters long checks that the longest value survives
    // both the write and the read.
    original.imageDir = std::string(PathString::capacity, 'i');
    original.soundDir = "/sounds/";
    testing::fillDistinct(original.defaults, 11);
    original.defaults.order = 0;
    original.defaults.soundFile = "C:\\A\\B.BMP";
    ASSERT_EQ(writeDefaults(original, messages), 0);
    const std::string written = fileText("PRES.DEF");

    // Each round of read then write must give back the first file's bytes, so the format is a
    // fixed point and not just readable once.
    for (int round = 0; round < 2; ++round) {
        Presentation read;
        ASSERT_EQ(resetDefaults(read, messages), 0);
        EXPECT_EQ(read.imageDir, original.imageDir);
        EXPECT_EQ(read.soundDir, original.soundDir);
        EXPECT_TRUE(sameSettings(read.defaults, original.defaults));
        ASSERT_EQ(writeDefaults(read, messages), 0);
        EXPECT_EQ(fileText("PRES.DEF"), written);
    }
    EXPECT_EQ(messages.size(), 0u);
}

// A file holding only the image folder line still counts as read: that line is taken, the sound
// folder keeps its prior value and the defaults fall back to a zero slide.
TEST_F(DefaultsFile, AShortFileFillsWhatItHolds) {
    writeFileText("PRES.DEF", "/pictures/\n");
    Presentation presentation;
    presentation.soundDir = "/kept/";

    EXPECT_EQ(resetDefaults(presentation, messages), 0);

    EXPECT_EQ(presentation.imageDir, "/pictures/");
    EXPECT_EQ(presentation.soundDir, "/kept/");
    EXPECT_TRUE(sameSettings(presentation.defaults, Slide{}));
}

TEST_F(DefaultsFile, IsFoundAndRewrittenWhateverItsCase) {
    // In this record 2 opens the fourth line, the advance method, and 50 opens the sixth, the
    // volume.
    writeFileText("Pres.Def", "/pictures/\r\n/sounds/\r\n0 \r\n\r\n0 0 0 0 0 0 0 0\r\n"
                              "2 0 0 0 0 0 0\r\n\r\n50 0 0 0 0 0\r\n");
    Presentation presentation;

    ASSERT_EQ(readDefaults(presentation, messages), 0);
    EXPECT_EQ(presentation.defaults.advanceMethod, Mouse);
    EXPECT_EQ(presentation.defaults.volume, 50);

    presentation.defaults.volume = 60;
    ASSERT_EQ(writeDefaults(presentation, messages), 0);
    std::vector<std::string> names;
    // Listing the folder shows that the write replaced Pres.Def under its own spelling rather than
    // adding PRES.DEF or leaving another file beside it.
    for (const auto& entry : fs::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Pres.Def"});
    EXPECT_NE(fileText("Pres.Def").find("\r\n60 0 0 0 0 0\r\n"), std::string::npos);
}

// A directory named PRES.DEF can neither be read nor replaced; each call returns 1 with its own
// message, the presentation is untouched and the directory stays.
TEST_F(DefaultsFile, AFileThatCannotBeOpenedOrReplacedIsReported) {
    fs::create_directory("PRES.DEF");
    Presentation presentation;
    presentation.imageDir = "/kept/";

    EXPECT_EQ(readDefaults(presentation, messages), 1);
    EXPECT_EQ(writeDefaults(presentation, messages), 1);

    EXPECT_EQ(messages.messages(), (std::vector<RecordedMessage>{openFailure, saveFailure}));
    EXPECT_EQ(presentation.imageDir, "/kept/");
    EXPECT_TRUE(fs::is_directory("PRES.DEF"));
}

struct LookupCase {
    std::vector<std::string> files;
    const char* expected; // "" for none
};

class FindFileIgnoringCase : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FindFileIgnoringCase, PrefersTheExactNameAndSkipsFolders) {
    const testing::TemporaryDirectory directory;
    // Both folders exist in every case: PRES.DEf matches the name ignoring case but is a
    // directory, and pres.def.d matches only as a prefix.
    fs::create_directory(directory / "pres.def.d");
    fs::create_directory(directory / "PRES.DEf");
    for (const std::string& name : GetParam().files) {
        writeFileText(directory / name, "");
    }

    const auto found = findFileIgnoringCase(directory.path(), "PRES.DEF");

    if (std::string(GetParam().expected).empty()) {
        EXPECT_FALSE(found.has_value());
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, directory / GetParam().expected);
    }
}

// Cases: no files finds nothing; PRES.DEF.bak and PRES match only in part; a lone pres.def is
// found; with all three the exact PRES.DEF wins; from pres.def and Pres.Def the expected answer is
// Pres.Def.
INSTANTIATE_TEST_SUITE_P(
    Names, FindFileIgnoringCase,
    ::testing::Values(LookupCase{{}, ""}, LookupCase{{"PRES.DEF.bak", "PRES"}, ""},
                      LookupCase{{"pres.def"}, "pres.def"},
                      LookupCase{{"pres.def", "PRES.DEF", "Pres.Def"}, "PRES.DEF"},
                      LookupCase{{"pres.def", "Pres.Def"}, "Pres.Def"}));

} // namespace
} // namespace marquelle

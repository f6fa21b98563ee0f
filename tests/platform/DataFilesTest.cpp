// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/DataFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {
namespace {

namespace fs = std::filesystem;

// A current directory and a data directory (named by MARQUELLE_DATA_DIR) of the test's own.
class DataFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "marquelle-data-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the pattern in place and creates the directory. On
        // failure it returns null, and the test stops before touching anything.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "current");
        fs::create_directory(root_ / "data");
        previousDirectory_ = fs::current_path();
        fs::current_path(root_ / "current");
        // The old value is saved only if it was set, so TearDown can put it back or unset the
        // variable again.
        if (const char* previous = std::getenv("MARQUELLE_DATA_DIR")) {
            previousDataDirectory_ = previous;
        }
        // The final 1 replaces any value already set, so lookups in the test see only its own data
        // folder.
        setenv("MARQUELLE_DATA_DIR", (root_ / "data").c_str(), 1);
    }

    void TearDown() override {
        // Leaves the temporary tree before removing it, so the current directory is never a
        // deleted one.
        fs::current_path(previousDirectory_);
        if (previousDataDirectory_) {
            setenv("MARQUELLE_DATA_DIR", previousDataDirectory_->c_str(), 1);
        } else {
            unsetenv("MARQUELLE_DATA_DIR");
        }
        fs::remove_all(root_);
    }

    void createFile(const std::string& directory, const std::string& name) {
        // Each file contains its own name, which is enough for it to exist.
        std::ofstream(root_ / directory / name) << name;
    }

    fs::path root_;

  private:
    fs::path previousDirectory_;
    std::optional<std::string> previousDataDirectory_;
};

struct LookupCase {
    const char* name;
    std::vector<std::string> inCurrent;
    std::vector<std::string> inData;
    std::string wanted;
    // std::nullopt means the lookup must find nothing.
    std::optional<std::string> found; // directory/entry under the test's root
};

void PrintTo(const LookupCase& lookup, std::ostream* out) {
    *out << lookup.name;
}

class DataFileLookup : public DataFilesTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(DataFileLookup, FindsCurrentDirectoryFirstIgnoringCase) {
    for (const std::string& name : GetParam().inCurrent) {
        createFile("current", name);
    }
    for (const std::string& name : GetParam().inData) {
        createFile("data", name);
    }
    // Files are looked up in the current directory first, then in the data directory, with names
    // compared regardless of case. The otherCase entry finds BEEOONG.wav when asked for
    // beeoong.WAV.
    const auto found = findDataFile(GetParam().wanted);
    if (!GetParam().found) {
        EXPECT_EQ(found, std::nullopt);
        return;
    }
    ASSERT_TRUE(found.has_value());
    // fs::equivalent compares the files themselves, so a result spelled differently, relative or
    // with other case, still matches.
    EXPECT_TRUE(fs::equivalent(*found, root_ / *GetParam().found)) << *found;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileLookup,
    testing::Values(
        LookupCase{"inCurrent", {"beeoong.WAV"}, {}, "beeoong.WAV", "current/beeoong.WAV"},
        LookupCase{"otherCase", {"BEEOONG.wav"}, {}, "beeoong.WAV", "current/BEEOONG.wav"},
        LookupCase{"inData", {}, {"thanks.wav"}, "thanks.WAV", "data/thanks.wav"},
        LookupCase{"currentBeforeData",
                   {"thanks.WAV"},
                   {"thanks.WAV"},
                   "thanks.WAV",
                   "current/thanks.WAV"},
        LookupCase{"nowhere", {"other.WAV"}, {"other.WAV"}, "thanks.WAV", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFilesTest, EnvironmentOverridesTheProgramsDataFolder) {
    // The data directory is taken from MARQUELLE_DATA_DIR, which SetUp points at the test's own
    // folder.
    EXPECT_EQ(dataDirectory(), root_ / "data");
}

struct LayoutCase {
    const char* name;
    std::vector<std::string> folders; // made under the test's root
    std::string programFolder;
    std::optional<std::string> data;
};

void PrintTo(const LayoutCase& layout, std::ostream* out) {
    *out << layout.name;
}

class DataFolderLayout : public DataFilesTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(DataFolderLayout, IsFoundFromTheProgramsFolder) {
    for (const std::string& folder : GetParam().folders) {
        fs::create_directories(root_ / folder);
    }
    // The data folder is sought from the program's folder. A build tree uses the sibling data
    // folder, and an installed layout uses share/marquelle beside the bin folder.
    const auto found = dataDirectoryBeside(root_ / GetParam().programFolder);
    if (!GetParam().data) {
        EXPECT_EQ(found, std::nullopt);
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(fs::equivalent(*found, root_ / *GetParam().data)) << *found;
}

// In the installedBesideAnUnrelatedDataFolder case, share/marquelle wins over the sibling data
// folder. In the neither case, another folder under share is not taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderLayout,
    testing::Values(LayoutCase{"buildTree", {"build/bin", "build/data"}, "build/bin", "build/data"},
                    LayoutCase{"installed",
                               {"opt/m/bin", "opt/m/share/marquelle"},
                               "opt/m/bin",
                               "opt/m/share/marquelle"},
                    LayoutCase{"installedUnderAnotherPrefix",
                               {"home/u/.local/bin", "home/u/.local/share/marquelle"},
                               "home/u/.local/bin",
                               "home/u/.local/share/marquelle"},
                    LayoutCase{"installedBesideAnUnrelatedDataFolder",
                   {"usr/bin", "usr/data", "usr/share/marquelle"},
                   "usr/bin",
                   "usr/share/marquelle"},
        LayoutCase{"neither", {"usr/bin", "usr/share/other"}, "usr/bin", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace marquelle::platform

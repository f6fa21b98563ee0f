// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/FileNames.h"

#include "CurrentDirectoryGuard.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace marquelle {
namespace {

// The current folder holds a.bmp; the show's folder holds its own a.bmp, b.bmp and sub/c.bmp.
TEST(FindBesideShow, TriesTheCurrentFolderThenTheShowsFolder) {
    testing::TemporaryDirectory root;
    std::filesystem::create_directories(root / "here");
    std::filesystem::create_directories(root / "show/sub");
    for (const char* file : {"here/a.bmp", "show/a.bmp", "show/b.bmp", "show/sub/c.bmp"}) {
        std::ofstream(root / file) << "x";
    }
    // With root/here current, a relative name is tried there first, so here/a.bmp wins over
    // show/a.bmp.
    testing::CurrentDirectoryGuard current(root / "here");
    const std::string show = (root / "show/demo.PRS").string();
    const std::string beside = (root / "show").string() + "/";

    // A name comes back unchanged when it is found in the current folder, found nowhere (even when
    // already given with a folder) or empty; b.bmp and sub/c.bmp gain the show's folder and a
    // slash; a show file with no folder leaves b.bmp as given.
    const struct {
        std::string name;
        std::string showFile;
        std::string expected;
    } cases[] = {
        {"a.bmp", show, "a.bmp"},
        {"b.bmp", show, beside + "b.bmp"},
        {"sub/c.bmp", show, beside + "sub/c.bmp"},
        {"lost.bmp", show, "lost.bmp"},
        {beside + "lost.bmp", show, beside + "lost.bmp"},
        {"b.bmp", "demo.PRS", "b.bmp"},
        {"", show, ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(findBesideShow(test.name, test.showFile), test.expected)
            << test.name << " in " << test.showFile;
    }
}

} // namespace
} // namespace marquelle

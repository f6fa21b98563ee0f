// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputClash.h"

#include "marquelle/document/FileNames.h"
#include "marquelle/document/PresentationFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace marquelle::present::render {
namespace {

namespace fs = std::filesystem;

// Refuses a render output that is a file the show reads. outputClash returns nothing when the
// output does not exist. Otherwise filesUsed lists the show file, each slide's picture and each
// file sound. When a slide plays from disc and MARQUELLE_CDROM is set, it also lists that disc
// image and the track files its CUE sheet names. The first entry that fs::equivalent finds to be
// the output is named in the message.
struct UsedFile {
    std::string what; // as a message names it
    std::string path;
};

// The track files a CUE sheet names, from its folder.
std::vector<std::string> cueTrackFiles(const std::string& cuePath) {
    std::vector<std::string> files;
    std::ifstream in(cuePath);
    for (std::string line; std::getline(in, line);) {
        const auto keyword = line.find_first_not_of(" \t");
        // Only lines whose first non-blank text is FILE, in capitals and followed by a space, name
        // a track; blank lines are skipped.
        if (keyword == std::string::npos || line.compare(keyword, 5, "FILE ") != 0) {
            continue;
        }
        const auto open = line.find('"', keyword);
        // The name is the text between the first two quotes, and a FILE line without a closing
        // quote adds nothing: `FILE "a.bin" BINARY` in discs/x.cue gives discs/a.bin.
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos) {
            files.push_back(
                (fs::path(cuePath).parent_path() / line.substr(open + 1, close - open - 1))
                    .string());
        }
    }
    return files;
}

std::vector<UsedFile> filesUsed(const std::string& showFile, const std::string& namesFolder) {
    std::vector<UsedFile> used{{"the show itself", showFile}};
    std::ifstream in(showFile, std::ios::binary);
    Presentation presentation;
    // A show that cannot be opened or read lists only itself, so only writing over the show file
    // is refused.
    if (!in ||
        readPresentationStream(in, presentation, ReadWidths::Presenter) != ReadStatus::Read) {
        return used;
    }
    const std::filesystem::path folder = namesFolder.empty()
                                             ? std::filesystem::path(showFile).parent_path()
                                             : std::filesystem::path(namesFolder);
    bool playsFromDisc = false;
    std::int32_t number = 0;
    for (const Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        const std::string name = "slide " + std::to_string(++number);
        used.push_back({name + "'s picture", findInFolder(slide->imageFile.view(), folder)});
        if (slide->useSound != 0 && slide->soundType != 0) {
            used.push_back({name + "'s sound", findInFolder(slide->soundFile.view(), folder)});
        }
        playsFromDisc = playsFromDisc || (slide->useSound != 0 && slide->soundType == 0);
    }
    const char* disc = std::getenv("MARQUELLE_CDROM");
    if (playsFromDisc && disc != nullptr && *disc != '\0') {
        used.push_back({"the disc image", disc});
        for (std::string& track : cueTrackFiles(disc)) {
            used.push_back({"the disc image's track file", std::move(track)});
        }
    }
    return used;
}

} // namespace

std::optional<std::string> outputClash(const std::string& outPath, const std::string& showFile,
                                       const std::string& namesFolder) {
    std::error_code error;
    if (!fs::exists(outPath, error)) {
        return std::nullopt;
    }
    for (const UsedFile& file : filesUsed(showFile, namesFolder)) {
        // Comparing file identity rather than spelling also catches a link or another path to the
        // same file; a used file that does not exist gives false with the error set, so it never
        // clashes.
        if (fs::equivalent(outPath, file.path, error)) {
            return outPath + " is " + file.what + " (" + file.path +
                   "): a render never writes over a file the show uses";
        }
    }
    return std::nullopt;
}

} // namespace marquelle::present::render

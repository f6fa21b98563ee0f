// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/ShowCheck.h"
#include "marquelle/present/PresenterState.h"

#include "DiscCheck.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/ScreenPictureLoading.h"
#include "marquelle/platform/SoundFiles.h"

#include <filesystem>
#include <optional>

namespace marquelle::present {

namespace {

// The reader's message, kept to its first line: the problem line names the file already.
class FirstLineSink final : public MessageSink {
  public:
    // Keeps the text up to the first newline, then strips trailing colons and spaces. For example,
    // "Cannot read file: \nx" becomes "Cannot read file". The title is ignored.
    void showMessage(const std::string& text, const std::string& /*title*/) override {
        text_ = text.substr(0, text.find('\n'));
        while (!text_.empty() && (text_.back() == ':' || text_.back() == ' ')) {
            text_.pop_back();
        }
    }
    [[nodiscard]] const std::string& text() const { return text_; }

  private:
    std::string text_;
};

std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Looks up the image name in the names folder. With DeclaredSize only the picture's size is read;
// otherwise the whole picture file is checked. On failure the loader's error follows the quoted
// name.
std::optional<std::string> imageProblem(const Slide& slide, const std::string& namesFolder,
                                        PictureCheck pictures) {
    const std::string path = findInFolder(slide.imageFile.view(), namesFolder);
    const platform::ScreenPictureLoad loaded = pictures == PictureCheck::DeclaredSize
                                                   ? platform::readPictureSize(path)
                                                   : platform::checkPictureFile(path);
    if (loaded.ok) {
        return std::nullopt;
    }
    return "image " + inQuotes(slide.imageFile.view()) + ": " + loaded.error;
}

std::optional<std::string> soundFileFault(const std::string& path) {
    platform::SoundFileVerdict verdict = platform::judgeSoundFile(path);
    if (verdict.playable()) {
        return std::nullopt;
    }
    return std::move(verdict.problem);
}

// An empty sound file name is reported on its own, before any lookup in the folder.
std::optional<std::string> soundFileProblem(const Slide& slide, const std::string& namesFolder) {
    if (slide.soundFile.empty()) {
        return std::string("sound: no file named");
    }
    if (auto fault = soundFileFault(findInFolder(slide.soundFile.view(), namesFolder))) {
        return "sound " + inQuotes(slide.soundFile.view()) + ": " + *fault;
    }
    return std::nullopt;
}

// The start position is turned from minutes, seconds and tenths into milliseconds, cast to 32
// bits, then scaled by mmtimePerMillisecond. The disc check judges the track at that position.
std::optional<std::string> discProblem(const Slide& slide, DiscCheck& disc) {
    const auto fromMmtime =
        static_cast<std::uint32_t>(durationMs(slide.fromMin, slide.fromSec, slide.fromTenths)) *
        platform::mmtimePerMillisecond;
    if (auto fault = disc.trackProblem(slide.cdTrack, fromMmtime)) {
        return "compact-disc track " + std::to_string(slide.cdTrack) + ": " + *fault;
    }
    return std::nullopt;
}

// Every slide gets the image check. A sound check follows only when useSound is nonzero: soundType
// 0 checks a compact-disc track, and any other value checks a sound file. Each problem found is
// prefixed "slide N: ".
void checkSlide(std::int32_t number, const Slide& slide, const std::string& namesFolder,
                PictureCheck pictures, DiscCheck& disc, std::vector<std::string>& problems) {
    const auto add = [&](const std::optional<std::string>& problem) {
        if (problem) {
            problems.push_back("slide " + std::to_string(number) + ": " + *problem);
        }
    };
    add(imageProblem(slide, namesFolder, pictures));
    if (slide.useSound == 0) {
        return;
    }
    add(slide.soundType == 0 ? discProblem(slide, disc) : soundFileProblem(slide, namesFolder));
}

} // namespace

// A file that fails to read yields no problem here; only the slide count is judged. For example, 3
// slides with start slide 5 gives "presentation "x" has 3 slides, fewer than the start slide 5". A
// start slide equal to the count passes.
std::optional<std::string> startProblem(const std::string& file, std::int32_t startSlide) {
    Presentation presentation;
    presentation.fileName = file;
    FirstLineSink messages;
    if (readPresentation(presentation, messages, ReadWidths::Presenter) != 0) {
        return std::nullopt;
    }
    if (presentation.slideCount <= 0) {
        return "presentation " + inQuotes(file) + ": no slide to show";
    }
    if (startSlide > presentation.slideCount) {
        return "presentation " + inQuotes(file) + " has " +
               std::to_string(presentation.slideCount) +
               (presentation.slideCount == 1 ? " slide" : " slides") +
               ", fewer than the start slide " + std::to_string(startSlide);
    }
    return std::nullopt;
}

namespace {

// A nonzero result from readPresentation is reported with the first line the reader sent to the
// sink.
std::optional<std::string> readToShow(const std::string& file, Presentation& presentation) {
    presentation.fileName = file;
    FirstLineSink messages;
    if (readPresentation(presentation, messages, ReadWidths::Presenter) != 0) {
        return "presentation " + inQuotes(file) + ": " + messages.text();
    }
    if (presentation.slideCount <= 0) {
        return "presentation " + inQuotes(file) + ": no slide to show";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> presentationProblem(const std::string& file) {
    Presentation presentation;
    return readToShow(file, presentation);
}

// A read problem ends the check at once as the only problem. Otherwise slides are checked in list
// order and numbered from 1, stopping at slideCount or at the end of the list, whichever comes
// first. slidesChecked can therefore fall short of slideCount.
ShowCheckReport checkShow(const std::string& file, const DiscDevicesFactory& openDiscDevices,
                          const std::string& namesFolder, PictureCheck pictures) {
    ShowCheckReport report;
    Presentation presentation;
    if (std::optional<std::string> problem = readToShow(file, presentation)) {
        report.problems.push_back(std::move(*problem));
        return report;
    }
    // Uses the same names-folder fallback as the show: the presentation file's own folder.
    const std::string folder =
        namesFolder.empty() ? std::filesystem::path(file).parent_path().string() : namesFolder;
    DiscCheck disc(openDiscDevices);
    bool playsFiles = false;
    const Slide* slide = presentation.firstSlide.get();
    for (; slide != nullptr && report.slidesChecked < presentation.slideCount;
         slide = slide->next.get()) {
        ++report.slidesChecked;
        checkSlide(report.slidesChecked, *slide, folder, pictures, disc, report.problems);
        // Only slides with sound on and a nonzero soundType count as playing files; compact-disc
        // slides do not.
        playsFiles = playsFiles || (slide->useSound != 0 && slide->soundType != 0);
    }
    // The show opens its wave device on this file; without it no wave or MIDI sound plays.
    if (playsFiles && !platform::findDataFile(waveDeviceFile)) {
        // When no data directory is known, the message names the program's data folder in general
        // words instead of a path.
        const std::filesystem::path dataDirectory = platform::dataDirectory();
        report.problems.push_back(
            std::string("sound device: ") + inQuotes(waveDeviceFile) +
            " is in neither the current directory nor " +
            (dataDirectory.empty() ? "the program's data folder" : dataDirectory.string()) +
            ": no wave or MIDI sound can play");
    }
    return report;
}

} // namespace marquelle::present

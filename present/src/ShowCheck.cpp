// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/ShowCheck.h"
#include "marquelle/present/PresenterState.h"

#include "DiscCheck.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/ScreenPictureLoading.h"
#include "marquelle/platform/SoundFiles.h"

#include <optional>

namespace marquelle::present {

namespace {

// The reader's message, kept to its first line: the problem line names the file already.
class FirstLineSink final : public MessageSink {
  public:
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

std::optional<std::string> imageProblem(const Slide& slide, std::string_view showFile) {
    const platform::ScreenPictureLoad loaded =
        platform::checkPictureFile(findBesideShow(slide.imageFile.view(), showFile));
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

std::optional<std::string> soundFileProblem(const Slide& slide, std::string_view showFile) {
    if (slide.soundFile.empty()) {
        return std::string("sound: no file named");
    }
    if (auto fault = soundFileFault(findBesideShow(slide.soundFile.view(), showFile))) {
        return "sound " + inQuotes(slide.soundFile.view()) + ": " + *fault;
    }
    return std::nullopt;
}

std::optional<std::string> discProblem(const Slide& slide, DiscCheck& disc) {
    const auto fromMmtime =
        static_cast<std::uint32_t>(durationMs(slide.fromMin, slide.fromSec, slide.fromTenths)) *
        platform::mmtimePerMillisecond;
    if (auto fault = disc.trackProblem(slide.cdTrack, fromMmtime)) {
        return "compact-disc track " + std::to_string(slide.cdTrack) + ": " + *fault;
    }
    return std::nullopt;
}

void checkSlide(std::int32_t number, const Slide& slide, std::string_view showFile, DiscCheck& disc,
                std::vector<std::string>& problems) {
    const auto add = [&](const std::optional<std::string>& problem) {
        if (problem) {
            problems.push_back("slide " + std::to_string(number) + ": " + *problem);
        }
    };
    add(imageProblem(slide, showFile));
    if (slide.useSound == 0) {
        return;
    }
    add(slide.soundType == 0 ? discProblem(slide, disc) : soundFileProblem(slide, showFile));
}

} // namespace

ShowCheckReport checkShow(const std::string& file, const DiscDevicesFactory& openDiscDevices) {
    ShowCheckReport report;
    Presentation presentation;
    presentation.fileName = file;
    FirstLineSink messages;
    if (readPresentation(presentation, messages, ReadWidths::Presenter) != 0) {
        report.problems.push_back("presentation " + inQuotes(file) + ": " + messages.text());
        return report;
    }
    if (presentation.slideCount <= 0) {
        report.problems.push_back("presentation " + inQuotes(file) + ": no slide to show");
        return report;
    }
    DiscCheck disc(openDiscDevices);
    bool playsFiles = false;
    const Slide* slide = presentation.firstSlide.get();
    for (; slide != nullptr && report.slidesChecked < presentation.slideCount;
         slide = slide->next.get()) {
        ++report.slidesChecked;
        checkSlide(report.slidesChecked, *slide, file, disc, report.problems);
        playsFiles = playsFiles || (slide->useSound != 0 && slide->soundType != 0);
    }
    // The show opens its wave device on this file; without it no wave or MIDI sound plays.
    if (playsFiles && !platform::findDataFile(waveDeviceFile)) {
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

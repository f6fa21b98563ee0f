// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A whole show through runShow on the virtual clock with the recording back ends, read back
// from its trace.

#include "BitmapFileWriter.h"
#include "TraceReader.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/present/Show.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace marquelle::present_test {

using test_support::TraceEvent;

// A wave file of `dataBytes` bytes of silence, 8-bit mono at 8000 bytes a second.
inline std::string silentWave(std::uint32_t dataBytes) {
    std::string out = "RIFF";
    demo::detail::put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    demo::detail::put(out, 16, 4);
    demo::detail::put(out, 1, 2);
    demo::detail::put(out, 1, 2);
    demo::detail::put(out, 8000, 4);
    demo::detail::put(out, 8000, 4);
    demo::detail::put(out, 1, 2);
    demo::detail::put(out, 8, 2);
    out += "data";
    demo::detail::put(out, dataBytes, 4);
    out.append(dataBytes, '\x80');
    return out;
}

// A fresh folder for one test's files, current while the test runs (the show finds its
// "beeoong.wav" there, a wave the sound devices can load), removed afterwards.
class ShowFolder {
  public:
    ShowFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marquelle-present-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
        demo::writeFile(file("beeoong.wav"), silentWave(800));
    }
    ShowFolder(const ShowFolder&) = delete;
    ShowFolder& operator=(const ShowFolder&) = delete;
    ~ShowFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] std::string file(const std::string& name) const {
        return (path_ / name).string();
    }

    // A grey 24-bit picture.
    std::string picture(const std::string& name, std::int32_t width = 64,
                        std::int32_t height = 48) {
        const std::string path = file(name);
        demo::writeFile(path,
                        demo::bitmapFile24(width, height, [](auto, auto) { return 0x808080u; }));
        return path;
    }

    // Writes the presentation and answers its path.
    std::string save(Presentation& presentation, const std::string& name = "show.PRS") {
        presentation.fileName = file(name);
        struct Refusing : MessageSink {
            void showMessage(const std::string& text, const std::string&) override {
                throw std::runtime_error(text);
            }
        } messages;
        writePresentation(presentation, messages);
        return presentation.fileName.str();
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Every file that exists plays for three seconds.
inline platform::MediaScript threeSecondSounds() {
    platform::MediaScript script;
    script.probeLengthMmtime = [](const std::string& path) -> std::optional<std::uint32_t> {
        if (!std::filesystem::exists(path)) {
            return std::nullopt;
        }
        return 3 * platform::mmtimePerSecond;
    };
    return script;
}

class ShowRun {
  public:
    // The virtual clock and the headless window.
    explicit ShowRun(platform::MediaScript script = threeSecondSounds())
        : ShowRun(platform::makeVirtualClock(), nullptr, std::move(script)) {}

    // Another clock or window (a real show).
    ShowRun(std::unique_ptr<platform::Clock> showClock,
            std::unique_ptr<platform::PresenterWindow> showWindow, platform::MediaScript script)
        : clock(std::move(showClock)), trace(*clock),
          window(showWindow ? std::move(showWindow)
                            : platform::makeHeadlessPresenterWindow(*clock, {1024, 768})),
          devices(std::move(script)), tones(*clock, trace) {}

    present::ShowEnd play(const present::ShowOptions& options) {
        return present::runShow(options, {*clock, trace, *window, devices, tones});
    }

    std::vector<TraceEvent> events() { return test_support::parseTrace(trace.lines()); }

    // The events of the named kinds as "time name [slide, pass or hz]", in trace order.
    std::vector<std::string> timeline(const std::set<std::string>& names) {
        std::vector<std::string> picked;
        for (const TraceEvent& event : events()) {
            if (names.contains(event.name)) {
                picked.push_back(describe(event));
            }
        }
        return picked;
    }

    static std::string describe(const TraceEvent& event) {
        std::string text = std::to_string(event.tMs) + " " + event.name;
        for (const char* key : {"slide", "pass", "hz"}) {
            if (event.has(key)) {
                text += " " + std::to_string(event.integer(key));
            }
        }
        return text;
    }

    std::unique_ptr<platform::Clock> clock;
    platform::Trace trace;
    std::unique_ptr<platform::PresenterWindow> window;
    platform::RecordingMediaDevices devices;
    platform::RecordingToneOutput tones;
};

} // namespace marquelle::present_test

// SPDX-License-Identifier: GPL-3.0-or-later
// How long a whole show takes on the virtual clock (what `present --dry-run` does): a ten-minute
// show of timed slides, a third of them with a faded sound.

#include "BitmapFileWriter.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/present/Show.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace marquelle;

// Turns any message into an exception, so a show that cannot be written ends the benchmark instead
// of being timed unwritten.
class ThrowingSink final : public MessageSink {
  public:
    void showMessage(const std::string& text, const std::string&) override {
        throw std::runtime_error(text);
    }
};

// A folder with the show, made current so that the show finds its "beeoong.wav".
std::string makeShow(std::int32_t slideCount, std::int32_t slideSeconds) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "present-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the string's own writable buffer is
    // passed.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    const std::filesystem::path folder = pattern;
    // The process stays in this folder afterwards, so relative names such as p.bmp and tune.wav
    // resolve here during the runs.
    std::filesystem::current_path(folder);
    demo::writeFile("beeoong.wav", "");
    demo::writeFile("tune.wav", "");
    // A 320 × 240 picture whose colour is x × 256 + y, e.g. x = 2, y = 3 gives 0x000203.
    demo::writeFile("p.bmp", demo::bitmapFile24(320, 240, [](auto x, auto y) {
                        return static_cast<std::uint32_t>(x * 256 + y);
                    }));
    Presentation presentation;
    for (std::int32_t index = 0; index < slideCount; ++index) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(index + 1);
        slide.imageFile = "p.bmp";
        slide.advanceSec = slideSeconds;
        // Slides 0, 3, 6 and so on get a faded sound, a third of the show: 20 of 60 slides.
        if (index % 3 == 0) {
            slide.useSound = 1;
            slide.soundType = 1;
            slide.soundFile = "tune.wav";
            slide.volume = 80;
            slide.endWithImage = 1;
            slide.fadeIn = 1;
            slide.fadeInSec = 1;
            slide.fadeOut = 1;
            slide.fadeOutSec = 1;
        }
    }
    presentation.fileName = (folder / "show.PRS").string();
    ThrowingSink messages;
    writePresentation(presentation, messages);
    return presentation.fileName.str();
}

void tenMinuteDryRun(benchmark::State& state) {
    const auto slideCount = static_cast<std::int32_t>(state.range(0));
    // Each slide lasts 600 / count seconds, 10 s for 60 slides and 1 s for 600, so both shows run
    // ten minutes.
    const std::string file = makeShow(slideCount, 600 / slideCount);
    present::ShowOptions options;
    options.file = file;
    options.pressAfterMs = 1000;
    for (auto _ : state) {
        // Every round gets a new clock, trace, window and devices, so no state from one run
        // carries into the next.
        auto clock = platform::makeVirtualClock();
        platform::Trace trace(*clock);
        auto window = platform::makeHeadlessPresenterWindow(*clock, {1024, 768});
        platform::MediaScript script;
        // Every probed sound reports a length of 30000 whatever the file holds.
        script.probeLengthMmtime = [](const std::string&) -> std::optional<std::uint32_t> {
            return 30000;
        };
        platform::RecordingMediaDevices devices(std::move(script));
        platform::RecordingToneOutput tones(*clock, trace);
        if (present::runShow(options, {*clock, trace, *window, devices, tones}) !=
            present::ShowEnd::Finished) {
            state.SkipWithError("the show did not finish");
            break;
        }
        // The counters hold the last round's virtual show length in milliseconds and the number of
        // trace lines it produced.
        state.counters["show_ms"] = static_cast<double>(clock->nowMs());
        state.counters["events"] = static_cast<double>(trace.lines().size());
    }
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

BENCHMARK(tenMinuteDryRun)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

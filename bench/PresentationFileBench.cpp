// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/MessageSink.h"
#include "marquelle/document/PresentationFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace marquelle;

constexpr int slidesPerShow = 10000;

// Counts messages instead of showing them; the benchmarks check the count after the timed loop.
class SilentMessageSink : public MessageSink {
  public:
    void showMessage(const std::string&, const std::string&) override { ++count; }
    int count = 0;
};

// A show whose slides carry realistic paths, text and settings.
void fillShow(Presentation& presentation) {
    // link always points at the pointer to fill next, first firstSlide and then each new slide's
    // next, so the list grows in order without walking it.
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    for (int index = 1; index <= slidesPerShow; ++index) {
        *link = std::make_unique<Slide>();
        Slide& slide = **link;
        slide.order = static_cast<std::int16_t>(index);
        slide.imageFile = "/home/user/pictures/holiday/slide" + std::to_string(index) + ".bmp";
        slide.description = "Holiday picture number " + std::to_string(index);
        slide.soundFile = "/home/user/sounds/track" + std::to_string(index % 12) + ".wav";
        slide.advanceMethod = Keyboard;
        slide.advanceSec = 5;
        slide.volume = 80;
        slide.soundType = 1;
        slide.fadeIn = 1;
        slide.fadeInSec = 2;
        slide.fadeOutTenths = 5;
        link = &slide.next;
    }
    // The count is set by hand because the list is built directly rather than through a helper.
    presentation.slideCount = slidesPerShow;
}

// The show is built on the first call and then shared by every benchmark; it is heap-allocated and
// kept for the whole run.
Presentation& show() {
    static Presentation* presentation = [] {
        auto* created = new Presentation;
        fillShow(*created);
        return created;
    }();
    return *presentation;
}

void reportSlides(benchmark::State& state, std::size_t bytes) {
    // Items are slides, 10 000 per iteration; bytes are the size of one output times the iteration
    // count.
    state.SetItemsProcessed(state.iterations() * slidesPerShow);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetLabel("items are slides");
}

void writeToMemory(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        writePresentationStream(out, show());
        // Only the size of the last write is kept and used for the byte rate.
        bytes = out.view().size();
        benchmark::DoNotOptimize(bytes);
    }
    reportSlides(state, bytes);
}

void readFromMemory(benchmark::State& state) {
    // The text is made once outside timing; each round parses it into a fresh presentation.
    const std::string text = presentationText(show());
    for (auto _ : state) {
        std::istringstream in(text);
        Presentation presentation;
        readPresentationStream(in, presentation);
        benchmark::DoNotOptimize(presentation.slideCount);
    }
    reportSlides(state, text.size());
}

std::filesystem::path scratchFile() {
    // The process id in the name keeps two runs at once from sharing a file.
    return std::filesystem::temp_directory_path() /
           ("marquelle-bench-" + std::to_string(::getpid()) + ".prs");
}

void writeToFile(benchmark::State& state) {
    const std::filesystem::path file = scratchFile();
    // The shared show gets this file name, so each round rewrites the same file.
    show().fileName = file.string();
    SilentMessageSink messages;
    for (auto _ : state) {
        benchmark::DoNotOptimize(writePresentation(show(), messages));
    }
    // A message from any round, even one, marks the whole benchmark as failed.
    if (messages.count != 0) {
        state.SkipWithError("the file could not be written");
        return;
    }
    reportSlides(state, std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

void readFromFile(benchmark::State& state) {
    const std::filesystem::path file = scratchFile();
    show().fileName = file.string();
    SilentMessageSink messages;
    // The file is written once before timing, and messages from this write are counted too.
    writePresentation(show(), messages);
    for (auto _ : state) {
        Presentation presentation;
        presentation.fileName = file.string();
        benchmark::DoNotOptimize(readPresentation(presentation, messages));
    }
    if (messages.count != 0) {
        state.SkipWithError("the file could not be read");
        return;
    }
    reportSlides(state, std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

// All four report wall time, so time spent waiting on file input and output is included.
BENCHMARK(writeToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The editor with a big show, on Qt's offscreen platform: opening a show of 10 000 slides until
// the list is usable, and File > Add Pictures with 1 000 pictures until the list is complete.
// Thumbnails follow on their worker thread and are not waited for.
//   QT_QPA_PLATFORM=offscreen build/bench/editor_bench
#include "AddPictures.h"
#include "MainWindow.h"
#include "RecordingSessions.h"
#include "ScriptedDialogs.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/RecordingMediaDevices.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace marquelle;

namespace {

struct Editor {
    test::ScriptedDialogs dialogs;
    test::RecordingSessions sessions;
    platform::RecordingMediaDevices devices{platform::MediaScript{}};
    editor::EditorServices services{dialogs, sessions, devices};
    Presentation presentation;
    editor::MainWindow window{presentation, services};
};

std::filesystem::path benchFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "marquelle-editor-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string bigShow(std::int32_t slides) {
    const std::string file = (benchFolder() / ("big-" + std::to_string(slides) + ".PRS")).string();
    Presentation show;
    for (std::int32_t number = 1; number <= slides; ++number) {
        Slide& slide = appendSlide(show);
        slide.order = static_cast<std::int16_t>(number);
        slide.imageFile = "pictures/photo " + std::to_string(number) + ".jpg";
        slide.description = "photo " + std::to_string(number);
    }
    show.fileName = file;
    test::ScriptedDialogs quiet;
    writePresentation(show, quiet);
    return file;
}

void OpenBigShow(benchmark::State& state) {
    const std::string file = bigShow(static_cast<std::int32_t>(state.range(0)));
    Editor editor;
    for (auto _ : state) {
        editor.window.commands().openFile(file);
        benchmark::DoNotOptimize(editor.presentation.slideCount);
    }
}
BENCHMARK(OpenBigShow)->Arg(10000)->Unit(benchmark::kMillisecond);

void AddManyPictures(benchmark::State& state) {
    std::string answer;
    for (std::int64_t number = 1; number <= state.range(0); ++number) {
        answer += (benchFolder() / ("photo " + std::to_string(number) + ".jpg")).string() + "\n";
    }
    answer.pop_back();
    Editor editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor.presentation.modified = 0;
        editor.window.commands().onClose();
        editor.window.commands().onNew();
        editor.dialogs.fileAnswers = {answer};
        state.ResumeTiming();
        editor::AddPictures(editor.presentation, editor.services,
                            editor.window.commands().history());
        benchmark::DoNotOptimize(editor.presentation.slideCount);
    }
}
BENCHMARK(AddManyPictures)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The editor with a big show, on Qt's offscreen platform: opening a show of 10 000 slides until
// the list is usable, and File > Add Pictures with 1 000 pictures until the list is complete.
// Thumbnails follow on their worker thread and are not waited for. The timeline of a 1 000-slide
// show, from a change to the show until it is drawn again (the dry run by the build's `present`).
//   QT_QPA_PLATFORM=offscreen build/bench/editor_bench
#include "AddPictures.h"
#include "BitmapFileWriter.h"
#include "MainWindow.h"
#include "RecordingSessions.h"
#include "ScriptedDialogs.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/RecordingMediaDevices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace marquelle;

namespace {

// Members are built in declaration order and each later one takes references to earlier ones:
// services uses dialogs, sessions and devices, and the window uses presentation and services, so
// this order must be kept.
struct Editor {
    test::ScriptedDialogs dialogs;
    test::RecordingSessions sessions;
    platform::RecordingMediaDevices devices{platform::MediaScript{}};
    editor::EditorServices services{dialogs, sessions, devices};
    Presentation presentation;
    editor::MainWindow window{presentation, services};
};

std::filesystem::path benchFolder() {
    // create_directories does nothing when the folder already exists, so every caller can use the
    // same folder.
    const auto folder = std::filesystem::temp_directory_path() / "marquelle-editor-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes a show of the given size to big-N.PRS in the bench folder; the order number is stored as
// int16, which holds the 10 000 slides used here (limit 32767).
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
    // The show file is written once before timing; each iteration opens the same file again in the
    // same window.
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
    // Builds the dialog answer as one line per picture path; the final newline is dropped, so 2
    // pictures give ".../photo 1.jpg\n.../photo 2.jpg".
    for (std::int64_t number = 1; number <= state.range(0); ++number) {
        answer += (benchFolder() / ("photo " + std::to_string(number) + ".jpg")).string() + "\n";
    }
    answer.pop_back();
    Editor editor;
    for (auto _ : state) {
        // The reset between rounds is untimed: the modified flag is cleared before onClose and
        // onNew, and the scripted dialogs are given the file list as their next answer.
        state.PauseTiming();
        editor.presentation.modified = 0;
        editor.window.commands().onClose();
        editor.window.commands().onNew();
        editor.dialogs.fileAnswers = {answer};
        state.ResumeTiming();
        // Only the adding of pictures is timed, into the empty show left by onNew.
        editor::AddPictures(editor.presentation, editor.services,
                            editor.window.commands().history());
        benchmark::DoNotOptimize(editor.presentation.slideCount);
    }
}
BENCHMARK(AddManyPictures)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every slide shows the same small picture for two seconds: the dry run reads it as it would.
void TimelineAfterAChange(benchmark::State& state) {
    const auto slides = static_cast<std::int32_t>(state.range(0));
    const std::string picture = (benchFolder() / "timeline.bmp").string();
    demo::writeFile(picture, demo::bitmapFile24(64, 48, [](auto, auto) { return 0x336699u; }));
    const std::string file = (benchFolder() / "timeline.PRS").string();
    {
        Presentation show;
        for (std::int32_t number = 1; number <= slides; ++number) {
            Slide& slide = appendSlide(show);
            slide.order = static_cast<std::int16_t>(number);
            slide.imageFile = picture;
            slide.advanceSec = 2;
        }
        show.fileName = file;
        test::ScriptedDialogs quiet;
        writePresentation(show, quiet);
    }
    Editor editor;
    editor.window.commands().openFile(file);
    editor::TimelineWindow& timeline = editor.window.timeline();
    // The spy is attached before show(), so the first shown signal cannot be emitted before it is
    // watched.
    QSignalSpy shown(&timeline, &editor::TimelineWindow::shown);
    timeline.show();
    // Waits up to 30 s and checks that the timeline holds one entry per slide; the timeline
    // depends on the present program found through the PATH set in main.
    if (!shown.wait(30000) || timeline.view().timeline().slides.size() != std::size_t(slides)) {
        state.SkipWithError("no timeline: is the build's present on PATH?");
        return;
    }
    editor::ShowHistory& history = editor.window.commands().history();
    std::int32_t seconds = 2;
    for (auto _ : state) {
        const editor::ShowState before = history.state();
        // Alternates 2 and 3 seconds so every round is a real change: the first round sets 3, the
        // next 2, and so on.
        seconds = seconds == 2 ? 3 : 2;
        slideAt(editor.presentation, 1)->advanceSec = seconds;
        // Earlier signals are cleared before the change is recorded, so the wait below only sees
        // the redraw this change causes.
        shown.clear();
        history.record(QStringLiteral("Slide Settings"), before);
        if (!shown.wait(30000)) {
            state.SkipWithError("the timeline did not follow the change");
            return;
        }
        // repaint draws at once instead of queuing a paint event, so the drawing is inside the
        // timed round.
        timeline.view().repaint();
    }
}
// Real time is used because the work waits on signals and the dry run rather than spending this
// thread's CPU time.
BENCHMARK(TimelineAfterAChange)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // The timeline's dry run uses the build's presenter, beside this program's folder.
    const auto programs =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()).parent_path() /
        "bin";
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (programs.string() + ":" + (path != nullptr ? path : "")).c_str(), 1);
    // Runs after QApplication is constructed, so argument parsing by QApplication happens before
    // the benchmark library reads its flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

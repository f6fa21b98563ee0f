// SPDX-License-Identifier: GPL-3.0-or-later
// present: plays a saved presentation full-screen. Everything but the choice of back ends lives
// in marquelle_present.
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/MovieWriter.h"
#include "marquelle/platform/OfflineSound.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/platform/SoundFiles.h"
#include "marquelle/platform/Trace.h"
#include "marquelle/present/CommandLine.h"
#include "marquelle/present/Show.h"
#include "marquelle/present/ShowCheck.h"

#include "marquelle/platform/SdlPresenterWindow.h"
#include "marquelle/platform/SdlSound.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

using namespace marquelle;

constexpr int exitFinished = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitDeadlocked = 3;
// How long a dry run lets a sound play: as long as the devices would play it, so that a dry run
// and a render of the same show agree.

std::optional<std::uint32_t> dryRunSoundLengthMmtime(const std::string& path) {
    return platform::loadableSoundLengthMmtime(path);
}

// Whether any slide of the show plays a compact-disc track (false when it cannot be read).
bool playsFromDisc(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    Presentation presentation;
    if (!in ||
        readPresentationStream(in, presentation, ReadWidths::Presenter) != ReadStatus::Read) {
        return false;
    }
    for (const Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        if (slide->useSound != 0 && slide->soundType == 0) {
            return true;
        }
    }
    return false;
}

// A dry run of a show that plays from the compact disc hears the disc a render or the live
// show hears; other shows leave the drive alone.
platform::MediaScript dryRunScript(const present::CommandLine& commandLine) {
    platform::MediaScript script;
    script.probeLengthMmtime = dryRunSoundLengthMmtime;
    if (playsFromDisc(commandLine.show.file)) {
        platform::describeDisc(script);
    }
    return script;
}
// Where the trace goes: --trace or MARQUELLE_TRACE, else standard output for a dry run.
class TraceOutput {
  public:
    explicit TraceOutput(const present::CommandLine& commandLine) {
        std::optional<std::string> path = commandLine.traceFile;
        if (const char* fromEnvironment = std::getenv("MARQUELLE_TRACE");
            !path && fromEnvironment != nullptr && *fromEnvironment != '\0') {
            path = fromEnvironment;
        }
        if (path) {
            file_.open(*path, std::ios::out | std::ios::trunc);
            if (!file_) {
                std::cerr << "present: cannot write the trace to " << *path << "\n";
            }
            stream_ = file_ ? &file_ : nullptr;
        } else if (commandLine.dryRun) {
            stream_ = &std::cout;
        }
    }

    [[nodiscard]] std::ostream* stream() { return stream_; }
    void flush() {
        if (stream_ != nullptr) {
            stream_->flush();
        }
    }

  private:
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
};

int exitCodeOf(present::ShowEnd end, const std::string& file) {
    switch (end) {
    case present::ShowEnd::Finished:
    case present::ShowEnd::WindowClosed:
        return exitFinished;
    case present::ShowEnd::NoWindow:
        std::cerr << "present: cannot create the presentation window\n";
        return exitFailed;
    case present::ShowEnd::Unreadable:
        std::cerr << "present: cannot read the presentation " << file << "\n";
        return exitFailed;
    case present::ShowEnd::Deadlocked:
        std::cerr << "present: the show is stuck: every thread waits for something that never "
                     "comes (deadlock)\n";
        return exitDeadlocked;
    }
    return exitFailed;
}

int dryRun(present::CommandLine& commandLine, TraceOutput& output) {
    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock, output.stream());
    auto window = platform::makeHeadlessPresenterWindow(*clock, commandLine.screen);
    platform::RecordingMediaDevices devices(dryRunScript(commandLine));
    platform::RecordingToneOutput tones(*clock, trace);
    const present::ShowServices services{*clock, trace, *window, devices, tones};
    const present::ShowEnd end = present::runShow(commandLine.show, services);
    output.flush();
    return exitCodeOf(end, commandLine.show.file);
}

// The show's end on its clock, from its trace.
std::optional<std::int64_t> endOf(const std::vector<std::string>& lines) {
    constexpr std::string_view timePrefix = "{\"t_ms\":";
    for (const std::string& line : lines) {
        if (line.find("\"event\":\"end\"") != std::string::npos && line.starts_with(timePrefix)) {
            return std::stoll(line.substr(timePrefix.size()));
        }
    }
    return std::nullopt;
}

// The show on the virtual clock with the dry run's recording devices: its trace and end.
struct DryRunResult {
    present::ShowEnd end;
    std::vector<std::string> lines;
    bool discMissing = false; // a slide plays from the compact disc, and there is none
};

DryRunResult dryRunQuietly(const present::CommandLine& commandLine) {
    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock);
    auto window = platform::makeHeadlessPresenterWindow(*clock, commandLine.screen);
    platform::MediaScript script = dryRunScript(commandLine);
    const bool discMissing = playsFromDisc(commandLine.show.file) && !script.hasDiscDevice;
    platform::RecordingMediaDevices devices(std::move(script));
    platform::RecordingToneOutput tones(*clock, trace);
    const present::ShowServices services{*clock, trace, *window, devices, tones};
    const present::ShowEnd end = present::runShow(commandLine.show, services);
    return {end, trace.lines(), discMissing};
}

std::unique_ptr<platform::OfflineSound> makeRenderSound(platform::Clock& clock,
                                                        platform::Trace& trace, int sampleRate) {
    platform::OfflineSoundSettings settings;
    settings.sampleRate = sampleRate;
    return platform::makeOfflineSound(clock, trace, settings);
}

// A render that is stopped leaves no half movie: the part file goes with the process.
char renderPartPath[4096] = {};

extern "C" void removePartAndStop(int signalNumber) {
    if (renderPartPath[0] != '\0') {
        ::unlink(renderPartPath);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void removePartWhenStopped(const std::string& outPath) {
    const std::string part = outPath + ".part";
    if (part.size() < sizeof renderPartPath) {
        std::memcpy(renderPartPath, part.c_str(), part.size() + 1);
    }
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signalNumber, removePartAndStop);
    }
}

std::string minutesAndSeconds(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

// How far the render is, while it runs: for the editor as "progress MS TOTAL_MS" lines on
// standard output, on a terminal as one line on standard error rewritten in place.
class RenderProgress {
  public:
    RenderProgress(const platform::MovieWriter& writer, std::int64_t totalMs, bool machineLines)
        : writer_(writer), totalMs_(totalMs), machineLines_(machineLines),
          onTerminal_(!machineLines && ::isatty(STDERR_FILENO) == 1) {
        if (machineLines_ || onTerminal_) {
            thread_ = std::thread([this] { run(); });
        }
    }
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;

    // Stops reporting; after a finished render the last report is the whole.
    void stop(bool finished) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) {
                return;
            }
            stopped_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        if (finished) {
            report(totalMs_);
        }
        if (onTerminal_) {
            std::fputs("\n", stderr);
        }
    }
    ~RenderProgress() { stop(false); }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopped_; })) {
            lock.unlock();
            report(std::min(writer_.doneMs(), totalMs_));
            lock.lock();
        }
    }

    void report(std::int64_t doneMs) {
        if (machineLines_) {
            if (doneMs != lastMs_) {
                std::printf("progress %lld %lld\n", static_cast<long long>(doneMs),
                            static_cast<long long>(totalMs_));
                std::fflush(stdout);
            }
        } else if (onTerminal_) {
            const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - started_)
                                       .count();
            std::string line = "present: rendered " + minutesAndSeconds(doneMs) + " of " +
                               minutesAndSeconds(totalMs_) + ", " + minutesAndSeconds(elapsedMs) +
                               " elapsed";
            if (doneMs > 0) {
                line +=
                    ", " + minutesAndSeconds(elapsedMs * (totalMs_ - doneMs) / doneMs) + " left";
            }
            std::fprintf(stderr, "\r%-72s", line.c_str());
            std::fflush(stderr);
        }
        lastMs_ = doneMs;
    }

    const platform::MovieWriter& writer_;
    const std::int64_t totalMs_;
    const bool machineLines_;
    const bool onTerminal_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::int64_t lastMs_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_;
};

// The show on the virtual clock, as a dry run plays it, with its screen and sound going into a
// movie instead of nowhere. The dry run goes first: it tells the show's length and whether it
// can be rendered at all, in a few milliseconds.
int render(present::CommandLine& commandLine, TraceOutput& output) {
    const std::string& outPath = *commandLine.renderFile;
    const DryRunResult rehearsal = dryRunQuietly(commandLine);
    const std::optional<std::int64_t> endMs = endOf(rehearsal.lines);
    if (rehearsal.end != present::ShowEnd::Finished || !endMs) {
        const int code = exitCodeOf(rehearsal.end, commandLine.show.file);
        std::cerr << "present: nothing rendered to " << outPath << "\n";
        return code == exitFinished ? exitFailed : code;
    }
    if (rehearsal.discMissing) {
        std::cerr << "present: the show plays from a compact disc, and there is none (no drive "
                     "with an audio disc, nor a disc image named by MARQUELLE_CDROM); nothing "
                     "rendered to "
                  << outPath << "\n";
        return exitFailed;
    }
    const std::optional<platform::MovieFormat> format = platform::movieFormatFor(outPath);
    const int sampleRate = format ? format->sampleRate : 44100;

    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock, output.stream());
    auto sound = makeRenderSound(*clock, trace, sampleRate);
    std::string error;
    removePartWhenStopped(outPath);
    auto writer = platform::openMovieWriter(
        outPath, commandLine.screen,
        [&sound](std::int64_t untilFrame, std::vector<std::int16_t>& out) {
            sound->takeFrames(untilFrame, out);
        },
        error);
    if (!writer) {
        std::cerr << "present: " << error << "\n";
        return exitFailed;
    }
    RenderProgress progress(*writer, *endMs, commandLine.progress);
    auto window = platform::makeComposingPresenterWindow(*clock, commandLine.screen, *writer);
    const present::ShowServices services{*clock, trace, *window, sound->devices(), sound->tones()};
    const present::ShowEnd end = present::runShow(commandLine.show, services);
    output.flush();
    const std::optional<std::int64_t> renderedEndMs = endOf(trace.lines());
    if (end != present::ShowEnd::Finished || !renderedEndMs) {
        progress.stop(false);
        writer.reset();
        std::cerr << "present: nothing rendered to " << outPath << "\n";
        return exitFailed;
    }
    const bool written = writer->finish(*renderedEndMs, error);
    progress.stop(written);
    if (!written) {
        std::cerr << "present: " << error << "\n";
        return exitFailed;
    }
    return exitFinished;
}

// The live show's sound devices and tones.
struct SoundOutput {
    std::unique_ptr<platform::MediaDevices> devices;
    std::unique_ptr<platform::ToneOutput> tones;
};

// Without a sound card the same devices run on SDL's silent driver, which takes in sound at the
// pace a card would: End of Sound slides last their sounds' length, fades and disc tracks keep
// their time, and only files that cannot be loaded sound the failure tones, all unheard.
platform::SoundBackend soundWithoutACard(platform::Clock& clock, platform::Trace& trace) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SoundBackend silent = platform::makeSdlSoundBackend(clock, &trace);
    std::cerr << (silent.audible ? "present: no sound card: sounds take their time unheard\n"
                                 : "present: no audio output: the show plays silently\n");
    return silent;
}

SoundOutput makeSoundOutput(platform::Clock& clock, platform::Trace& trace) {
    platform::SoundBackend backend = platform::makeSdlSoundBackend(clock, &trace);
    if (!backend.audible) {
        backend = {}; // the process's audio output closes, to open afresh on the silent driver
        backend = soundWithoutACard(clock, trace);
    }
    return {std::move(backend.devices), std::move(backend.tones)};
}

// Names the display the environment asks for, for the message that none could be opened.
std::string displayNamed() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return "DISPLAY is not set";
    }
    return std::string("DISPLAY=\"") + display + "\"";
}

int realShow(present::CommandLine& commandLine, TraceOutput& output) {
    // Asked before anything else is opened: without a display the show would play to nobody.
    if (!platform::sdlDisplayAvailable()) {
        std::cerr << "present: cannot open a display (" << displayNamed() << ")\n";
        return exitFailed;
    }
    auto window = platform::makeSdlPresenterWindow();
    auto clock = platform::makeRealClock();
    platform::Trace trace(*clock, output.stream());
    SoundOutput sound = makeSoundOutput(*clock, trace);
    commandLine.show.windowClosed = [&output] {
        // Closing the window ends the program at once, threads and all.
        output.flush();
        std::_Exit(exitFinished);
    };
    const present::ShowServices services{*clock, trace, *window, *sound.devices, *sound.tones};
    const present::ShowEnd end = present::runShow(commandLine.show, services);
    output.flush();
    return exitCodeOf(end, commandLine.show.file);
}

std::string counted(std::size_t count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Only a slide that plays from the compact disc opens the sound back end, and only to ask it.
// The check plays nothing, so SDL's silent audio driver serves: no sound card is needed and none
// is taken from the desktop.
int checkShow(const present::CommandLine& commandLine) {
    auto clock = platform::makeRealClock();
    const present::DiscDevicesFactory openDiscDevices =
        [&clock]() -> std::unique_ptr<platform::MediaDevices> {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return platform::makeSdlSoundBackend(*clock, nullptr).devices;
    };
    const present::ShowCheckReport report =
        present::checkShow(commandLine.show.file, openDiscDevices, commandLine.show.namesFolder);
    for (const std::string& problem : report.problems) {
        std::cout << problem << "\n";
    }
    const std::string slides = counted(static_cast<std::size_t>(report.slidesChecked), "slide");
    if (report.problems.empty()) {
        std::cout << slides << " checked, no problems\n";
        return exitFinished;
    }
    std::cerr << "present: " << counted(report.problems.size(), "problem");
    if (report.slidesChecked > 0) {
        std::cerr << " in " << slides;
    }
    std::cerr << "\n";
    return exitFailed;
}

// Every slide's file and pixels are large blocks made on a new loading thread and freed on
// another. Left to itself, the allocator raises its threshold for mapping blocks to the size of
// the first freed one and then keeps later pictures in per-thread heaps that it never gives back,
// so the memory of a long show would grow with its number of slides. A fixed threshold maps every
// picture-sized block afresh and returns it when freed.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    constexpr int largeBlockBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

} // namespace

int main(int argumentCount, char** arguments) {
    keepLargeBlocksMapped();
    present::CommandLine commandLine = present::parseCommandLine(argumentCount, arguments);
    switch (commandLine.action) {
    case present::CommandLine::Action::Help:
        std::cout << present::usageText();
        return exitFinished;
    case present::CommandLine::Action::Version:
        std::cout << present::versionText();
        return exitFinished;
    case present::CommandLine::Action::Refuse:
        std::cerr << present::refusalText(commandLine);
        return exitUsage;
    case present::CommandLine::Action::Show:
        break;
    }
    for (const std::string& warning : commandLine.warnings) {
        std::cerr << "present: " << warning << "\n";
    }
    if (commandLine.check) {
        return checkShow(commandLine);
    }
    if (const auto problem =
            present::startProblem(commandLine.show.file, commandLine.show.startSlide)) {
        std::cerr << "present: " << *problem << "\n";
        return exitFailed;
    }
    TraceOutput output(commandLine);
    if (commandLine.renderFile) {
        return render(commandLine, output);
    }
    return commandLine.dryRun ? dryRun(commandLine, output) : realShow(commandLine, output);
}

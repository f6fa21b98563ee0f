// SPDX-License-Identifier: GPL-3.0-or-later
// present: plays a saved presentation full-screen. Everything but the choice of back ends lives
// in marquelle_present.
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/platform/SoundFiles.h"
#include "marquelle/platform/Trace.h"
#include "marquelle/present/CommandLine.h"
#include "marquelle/present/Show.h"
#include "marquelle/present/ShowCheck.h"

#if __has_include("marquelle/platform/SdlPresenterWindow.h")
#include "marquelle/platform/SdlPresenterWindow.h"
#define MARQUELLE_HAVE_SDL_WINDOW 1
#endif
#if __has_include("marquelle/platform/SdlSound.h")
#include "marquelle/platform/SdlSound.h"
#define MARQUELLE_HAVE_SDL_SOUND 1
#endif

#include <cstdio>
#include <cstdlib>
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
// A sound whose length cannot be told plays this long in a dry run.
constexpr std::uint32_t unknownSoundLengthMmtime = 5 * platform::mmtimePerSecond;

// How long a dry run lets a sound play: what the sound devices answer for the file, so that a
// dry run times a show as it plays live and as a render plays it; a file they cannot load has
// no length. Without them, its own length where it can be told. A file that does not exist
// cannot be loaded, so it has none.
std::optional<std::uint32_t> dryRunSoundLengthMmtime(const std::string& path) {
#ifdef MARQUELLE_HAVE_SDL_SOUND
    return platform::loadableSoundLengthMmtime(path);
#else
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return platform::soundFileLengthMmtime(path).value_or(unknownSoundLengthMmtime);
#endif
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
    platform::MediaScript script;
    script.probeLengthMmtime = dryRunSoundLengthMmtime;
    platform::RecordingMediaDevices devices(std::move(script));
    platform::RecordingToneOutput tones(*clock, trace);
    const present::ShowServices services{*clock, trace, *window, devices, tones};
    const present::ShowEnd end = present::runShow(commandLine.show, services);
    output.flush();
    return exitCodeOf(end, commandLine.show.file);
}

// Sound through the real back end when it is built in; otherwise the show runs silent.
struct SoundOutput {
    std::unique_ptr<platform::MediaDevices> devices;
    std::unique_ptr<platform::ToneOutput> tones;
};

SoundOutput makeSoundOutput(platform::Clock& clock, platform::Trace& trace) {
#ifdef MARQUELLE_HAVE_SDL_SOUND
    platform::SoundBackend backend = platform::makeSdlSoundBackend(clock, &trace);
    if (!backend.audible) {
        std::cerr << "present: no audio output: the show plays silently\n";
    }
    return {std::move(backend.devices), std::move(backend.tones)};
#else
    platform::MediaScript script;
    script.probeLengthMmtime = dryRunSoundLengthMmtime;
    return {std::make_unique<platform::RecordingMediaDevices>(std::move(script)),
            std::make_unique<platform::RecordingToneOutput>(clock, trace)};
#endif
}

int realShow(present::CommandLine& commandLine, TraceOutput& output) {
#ifdef MARQUELLE_HAVE_SDL_WINDOW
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
#else
    (void)commandLine;
    (void)output;
    std::cerr << "present: this build has no window back end; use --dry-run\n";
    return exitFailed;
#endif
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
#ifdef MARQUELLE_HAVE_SDL_SOUND
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return platform::makeSdlSoundBackend(*clock, nullptr).devices;
#else
        (void)clock;
        return nullptr;
#endif
    };
    const present::ShowCheckReport report =
        present::checkShow(commandLine.show.file, openDiscDevices);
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
        if (!commandLine.refusal.empty()) {
            std::cerr << "present: " << commandLine.refusal << "\n";
        }
        std::cerr << present::usageText();
        return exitUsage;
    case present::CommandLine::Action::Show:
        break;
    }
    if (commandLine.check) {
        return checkShow(commandLine);
    }
    TraceOutput output(commandLine);
    return commandLine.dryRun ? dryRun(commandLine, output) : realShow(commandLine, output);
}

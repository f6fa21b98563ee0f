// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveShow.h"

#include "LiveMonitor.h"
#include "StopSignals.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/SdlPresenterWindow.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/Trace.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <variant>

namespace marquelle::present::program {
namespace {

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

} // namespace

int liveShow(CommandLine& commandLine, TraceOutput& output) {
    // Taken before any thread starts, so that every thread of the show leaves them to one.
    endAtOnceOnStopSignals();
    // Asked before anything else is opened: without a display the show would play to nobody.
    if (!platform::sdlDisplayAvailable()) {
        std::cerr << "present: cannot open a display (" << displayNamed() << ")\n";
        return exitFailed;
    }
    const auto monitor = liveMonitor(commandLine);
    if (const int* refused = std::get_if<int>(&monitor)) {
        return *refused;
    }
    auto window = platform::makeSdlPresenterWindow(
        "Presentation", std::get<std::optional<platform::Monitor>>(monitor));
    auto clock = platform::makeRealClock();
    platform::Trace trace(*clock, output.stream());
    SoundOutput sound = makeSoundOutput(*clock, trace);
    commandLine.show.windowClosed = [&output] {
        // Closing the window ends the program at once, threads and all.
        output.flush();
        std::_Exit(exitFinished);
    };
    const ShowServices services{*clock, trace, *window, *sound.devices, *sound.tones};
    const ShowEnd end = runShow(commandLine.show, services);
    output.flush();
    return exitCodeOf(end, commandLine.show.file);
}

} // namespace marquelle::present::program

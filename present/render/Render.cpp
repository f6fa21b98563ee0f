// SPDX-License-Identifier: GPL-3.0-or-later
#include "Render.h"

#include "../program/DryRun.h"
#include "OutputClash.h"
#include "PartFileRemoval.h"
#include "RenderProgress.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/MovieWriter.h"
#include "marquelle/platform/OfflineSound.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/Trace.h"
#include "marquelle/present/ShowCheck.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace marquelle::present::render {
namespace {

using program::exitFailed;
using program::exitFinished;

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
    ShowEnd end;
    std::vector<std::string> lines;
};

DryRunResult dryRunQuietly(const CommandLine& commandLine) {
    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock);
    auto window = platform::makeHeadlessPresenterWindow(*clock, commandLine.screen);
    platform::RecordingMediaDevices devices(program::dryRunScript(commandLine));
    platform::RecordingToneOutput tones(*clock, trace);
    const ShowServices services{*clock, trace, *window, devices, tones};
    const ShowEnd end = runShow(commandLine.show, services);
    return {end, trace.lines()};
}

// The movie holds what the live show plays, its tones for a missing file included; what the
// show lacks is said, one line a problem as --check says it, and the render goes on.
void warnOfProblems(const std::string& showFile, const std::string& namesFolder) {
    auto clock = platform::makeRealClock();
    const DiscDevicesFactory openDiscDevices =
        [&clock]() -> std::unique_ptr<platform::MediaDevices> {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return platform::makeSdlSoundBackend(*clock, nullptr).devices;
    };
    for (const std::string& problem : checkShow(showFile, openDiscDevices, namesFolder).problems) {
        std::cerr << "present: " << problem << "\n";
    }
}

// A file of this render's own beside OUT ("OUT.XXXXXX.part"), made with the permissions a new
// OUT would get: two renders to the same OUT never write into one file, and the last to finish
// leaves its whole movie.
std::optional<std::string> makeScratchFile(const std::string& outPath, std::string& error) {
    std::string name = outPath + ".XXXXXX.part";
    const int file = ::mkstemps(name.data(), 5);
    if (file < 0) {
        error = "cannot write " + outPath + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file, 0666 & ~mask);
    ::close(file);
    return name;
}

} // namespace

// The dry run goes first: it tells the show's length and whether it can be rendered at all, in a
// few milliseconds.
int render(CommandLine& commandLine, program::TraceOutput& output) {
    const std::string& outPath = *commandLine.renderFile;
    // Anything else would play as a second of black screen.
    if (const std::optional<std::string> problem = presentationProblem(commandLine.show.file)) {
        std::cerr << "present: " << *problem << "\n";
        return exitFailed;
    }
    if (const std::optional<std::string> clash =
            outputClash(outPath, commandLine.show.file, commandLine.show.namesFolder)) {
        std::cerr << "present: " << *clash << "; nothing rendered\n";
        return exitFailed;
    }
    const DryRunResult rehearsal = dryRunQuietly(commandLine);
    const std::optional<std::int64_t> endMs = endOf(rehearsal.lines);
    if (rehearsal.end != ShowEnd::Finished || !endMs) {
        const int code = program::exitCodeOf(rehearsal.end, commandLine.show.file);
        std::cerr << "present: nothing rendered to " << outPath << "\n";
        return code == exitFinished ? exitFailed : code;
    }
    warnOfProblems(commandLine.show.file, commandLine.show.namesFolder);
    const std::optional<platform::MovieFormat> format = platform::movieFormatFor(outPath);
    platform::OfflineSoundSettings soundSettings;
    soundSettings.sampleRate = format ? format->sampleRate : 44100;

    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock, output.stream());
    auto sound = platform::makeOfflineSound(*clock, trace, soundSettings);
    std::string error;
    const std::optional<std::string> partPath = makeScratchFile(outPath, error);
    if (!partPath) {
        std::cerr << "present: " << error << "\n";
        return exitFailed;
    }
    removePartWhenStopped(*partPath);
    auto writer = platform::openMovieWriter(
        outPath, *partPath, commandLine.screen,
        [&sound](std::int64_t untilFrame, std::vector<std::int16_t>& out) {
            sound->takeFrames(untilFrame, out);
        },
        error);
    if (!writer) {
        ::unlink(partPath->c_str());
        std::cerr << "present: " << error << "\n";
        return exitFailed;
    }
    RenderProgress progress(*writer, *endMs, commandLine.progress);
    auto window = platform::makeComposingPresenterWindow(*clock, commandLine.screen, *writer);
    const ShowServices services{*clock, trace, *window, sound->devices(), sound->tones()};
    const ShowEnd end = runShow(commandLine.show, services);
    output.flush();
    const std::optional<std::int64_t> renderedEndMs = endOf(trace.lines());
    if (end != ShowEnd::Finished || !renderedEndMs) {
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

} // namespace marquelle::present::render

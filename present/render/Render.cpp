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

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <pthread.h>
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
    // Only the show's length is wanted here: the render decodes each picture once, as it shows it.
    auto window = platform::makeHeadlessPresenterWindow(*clock, commandLine.screen, true);
    platform::RecordingMediaDevices devices(program::dryRunScript(commandLine));
    platform::RecordingToneOutput tones(*clock, trace);
    const ShowServices services{*clock, trace, *window, devices, tones};
    const ShowEnd end = runShow(commandLine.show, services);
    return {end, trace.lines()};
}

// The movie holds what the live show plays, its tones for a missing file included; what the
// show lacks is said, one line a problem as --check says it, and the render goes on. The
// problems said are returned.
std::vector<std::string> warnOfProblems(const std::string& showFile, const std::string& namesFolder,
                                        PictureCheck pictures,
                                        const std::vector<std::string>& saidBefore = {}) {
    auto clock = platform::makeRealClock();
    const DiscDevicesFactory openDiscDevices =
        [&clock]() -> std::unique_ptr<platform::MediaDevices> {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return platform::makeSdlSoundBackend(*clock, nullptr).devices;
    };
    std::vector<std::string> said;
    for (std::string& problem :
         checkShow(showFile, openDiscDevices, namesFolder, pictures).problems) {
        if (std::find(saidBefore.begin(), saidBefore.end(), problem) == saidBefore.end()) {
            std::cerr << "present: " << problem << "\n";
            said.push_back(std::move(problem));
        }
    }
    return said;
}

// Whether the render met a picture it could not show that no warning named: one damaged after
// its headers, which only decoding finds.
bool metUnsaidPictureProblem(const std::vector<std::string>& renderTrace,
                             const std::vector<std::string>& said) {
    constexpr std::string_view slideField = "\"slide\":";
    for (const std::string& line : renderTrace) {
        const std::size_t at = line.find(slideField);
        if (line.find("\"event\":\"image_missing\"") == std::string::npos ||
            at == std::string::npos) {
            continue;
        }
        const std::string prefix =
            "slide " + std::to_string(std::atoll(line.c_str() + at + slideField.size())) +
            ": image ";
        if (std::none_of(said.begin(), said.end(),
                         [&](const std::string& problem) { return problem.starts_with(prefix); })) {
            return true;
        }
    }
    return false;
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
    const std::vector<std::string> said = warnOfProblems(
        commandLine.show.file, commandLine.show.namesFolder, PictureCheck::DeclaredSize);
    const std::optional<platform::MovieFormat> format = platform::movieFormatFor(outPath);
    platform::OfflineSoundSettings soundSettings;
    soundSettings.sampleRate = format ? format->sampleRate : 44100;

    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock, output.stream());
    auto sound = platform::makeOfflineSound(*clock, trace, soundSettings);
    std::string error;
    // A stop signal between making the scratch file and taking the signals would leave the file
    // behind: they wait until both are done.
    sigset_t stopSignals;
    sigset_t previousMask;
    sigemptyset(&stopSignals);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stopSignals, signalNumber);
    }
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previousMask);
    const std::optional<std::string> partPath = makeScratchFile(outPath, error);
    if (partPath) {
        removePartWhenStopped(*partPath);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (!partPath) {
        std::cerr << "present: " << error << "\n";
        return exitFailed;
    }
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
    // A full disk ends the render where it happens: the rest of the show could not be written,
    // and playing it to the end first would only keep the user waiting for the bad news.
    writer->onFailure([scratch = *partPath](const std::string& why) {
        ::unlink(scratch.c_str());
        // Below the progress line a terminal shows.
        std::cerr << (::isatty(STDERR_FILENO) == 1 ? "\n" : "") << "present: " << why << "\n";
        std::_Exit(exitFailed);
    });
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
    // Rare, so the pictures are decoded a second time only then, to word it as --check does.
    if (metUnsaidPictureProblem(trace.lines(), said)) {
        warnOfProblems(commandLine.show.file, commandLine.show.namesFolder, PictureCheck::Decoded,
                       said);
    }
    return exitFinished;
}

} // namespace marquelle::present::render

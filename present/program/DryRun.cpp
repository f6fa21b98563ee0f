// SPDX-License-Identifier: GPL-3.0-or-later
#include "DryRun.h"

#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/Trace.h"

#include <fstream>

namespace marquelle::present::program {

// Reads the whole show with the presenter's widths, then walks the slides from `firstSlide` along
// `next`, answering true at the first slide with `useSound` set and `soundType` 0. A file that
// cannot be opened, or whose read gives any status but `Read`, counts as not playing from a disc.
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

platform::MediaScript dryRunScript(const CommandLine& commandLine) {
    platform::MediaScript script;
    script.probeLengthMmtime = platform::loadableSoundLengthMmtime;
    // This reads the show file once more, apart from the reading `runShow` does, so only a show
    // with a disc slide gets a disc described.
    if (playsFromDisc(commandLine.show.file)) {
        platform::describeDisc(script);
    }
    return script;
}

int dryRun(CommandLine& commandLine, TraceOutput& output) {
    // The window, devices, tones and trace all share this one clock, so the trace's times follow
    // the show's own time.
    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock, output.stream());
    auto window = platform::makeHeadlessPresenterWindow(*clock, commandLine.screen);
    platform::RecordingMediaDevices devices(dryRunScript(commandLine));
    platform::RecordingToneOutput tones(*clock, trace);
    const ShowServices services{*clock, trace, *window, devices, tones};
    const ShowEnd end = runShow(commandLine.show, services);
    // Flushed before `exitCodeOf`, so the trace is whole before any failure line goes to standard
    // error.
    output.flush();
    return exitCodeOf(end, commandLine.show.file);
}

} // namespace marquelle::present::program

// SPDX-License-Identifier: GPL-3.0-or-later
// present: plays a saved presentation full-screen. main reads the command line and hands over;
// the show lives in marquelle_present, each way of running it in program/, and the render in a
// program of its own (render/).
#include "marquelle/present/CommandLine.h"
#include "marquelle/present/ShowCheck.h"
#include "program/CheckShow.h"
#include "program/DryRun.h"
#include "program/LiveMonitor.h"
#include "program/LiveShow.h"
#include "program/PipedShow.h"
#include "program/RenderHandOver.h"
#include "program/ShowOutput.h"

#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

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
    using namespace marquelle::present;
    keepLargeBlocksMapped();
    CommandLine commandLine = parseCommandLine(argumentCount, arguments);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << usageText();
        return program::exitFinished;
    case CommandLine::Action::Version:
        std::cout << versionText();
        return program::exitFinished;
    case CommandLine::Action::ListMonitors:
        return printMonitors();
    case CommandLine::Action::Refuse:
        std::cerr << refusalText(commandLine);
        return program::exitUsage;
    case CommandLine::Action::Show:
        break;
    }
    for (const std::string& warning : commandLine.warnings) {
        std::cerr << "present: " << warning << "\n";
    }
    if (commandLine.check) {
        return program::checkShow(commandLine);
    }
    // Read here for the start's question, then again by the show.
    program::readPipedShowOnce(commandLine, argumentCount, arguments);
    if (const auto problem = startProblem(commandLine.show.file, commandLine.show.startSlide)) {
        std::cerr << "present: " << *problem << "\n";
        return program::exitFailed;
    }
    if (commandLine.renderFile) {
        return program::handOverToRender(arguments);
    }
    program::TraceOutput output(commandLine);
    return commandLine.dryRun ? program::dryRun(commandLine, output)
                              : program::liveShow(commandLine, output);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowOutput.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace marquelle::present::program {

TraceOutput::TraceOutput(const CommandLine& commandLine) {
    // --trace takes precedence over MARQUELLE_TRACE, and an empty variable is ignored.
    std::optional<std::string> path = commandLine.traceFile;
    if (const char* fromEnvironment = std::getenv("MARQUELLE_TRACE");
        !path && fromEnvironment != nullptr && *fromEnvironment != '\0') {
        path = fromEnvironment;
    }
    if (path) {
        // Truncated, so each run starts a fresh trace. If the file cannot be opened, the stream
        // stays null and the show runs without a trace.
        file_.open(*path, std::ios::out | std::ios::trunc);
        if (!file_) {
            std::cerr << "present: cannot write the trace to " << *path << "\n";
        }
        stream_ = file_ ? &file_ : nullptr;
    } else if (commandLine.dryRun) {
        stream_ = &std::cout;
    }
}

void TraceOutput::flush() {
    if (stream_ != nullptr) {
        stream_->flush();
    }
}

int exitCodeOf(ShowEnd end, const std::string& file) {
    // A closed window ends normally with status 0, and a deadlock gets its own status, 3.
    switch (end) {
    case ShowEnd::Finished:
    case ShowEnd::WindowClosed:
        return exitFinished;
    case ShowEnd::NoWindow:
        std::cerr << "present: cannot create the presentation window\n";
        return exitFailed;
    case ShowEnd::Unreadable:
        std::cerr << "present: cannot read the presentation " << file << "\n";
        return exitFailed;
    case ShowEnd::Deadlocked:
        std::cerr << "present: the show is stuck: every thread waits for something that never "
                     "comes (deadlock)\n";
        return exitDeadlocked;
    }
    // Reached only by a value outside the enumerators listed above.
    return exitFailed;
}

} // namespace marquelle::present::program

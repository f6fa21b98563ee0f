// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartFileRemoval.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace marquelle::present::render {
namespace {

// Holds the part file's path where the signal handler can read it. removePartWhenStopped fills it
// before setting handlers for SIGINT, SIGTERM and SIGHUP. A path of 4096 bytes or more is not
// stored, and the handler then removes nothing.
char renderPartPath[4096] = {};

extern "C" void removePartAndStop(int signalNumber) {
    if (renderPartPath[0] != '\0') {
        ::unlink(renderPartPath);
    }
    // Without restoring SIG_DFL first, the re-raised signal would run this handler again.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

void removePartWhenStopped(const std::string& partPath) {
    if (partPath.size() < sizeof renderPartPath) {
        std::memcpy(renderPartPath, partPath.c_str(), partPath.size() + 1);
    }
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // One started ignored stays so: a render under nohup outlives its terminal.
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        std::signal(signalNumber, removePartAndStop);
    }
}

} // namespace marquelle::present::render

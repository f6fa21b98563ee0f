// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartFileRemoval.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace marquelle::present::render {
namespace {

char renderPartPath[4096] = {};

extern "C" void removePartAndStop(int signalNumber) {
    if (renderPartPath[0] != '\0') {
        ::unlink(renderPartPath);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

void removePartWhenStopped(const std::string& partPath) {
    if (partPath.size() < sizeof renderPartPath) {
        std::memcpy(renderPartPath, partPath.c_str(), partPath.size() + 1);
    }
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signalNumber, removePartAndStop);
    }
}

} // namespace marquelle::present::render

// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace marquelle::present::program {
namespace {

bool inheritedAsIgnored(int signalNumber) {
    struct sigaction current {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The display library shows a message box in a child process of ours; with the show ended, no
// one is left to take its answer. It inherited the blocked signals, so only a kill ends it.
void endChildren() {
    const pid_t self = ::getpid();
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') {
            continue;
        }
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        std::FILE* stat = std::fopen(path, "r");
        if (stat == nullptr) {
            continue;
        }
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses.
        const char* afterName = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        long parent = 0;
        if (afterName != nullptr && std::sscanf(afterName + 1, " %c %ld", &state, &parent) == 2 &&
            parent == self) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
    ::closedir(processes);
}

} // namespace

void endAtOnceOnStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        if (!inheritedAsIgnored(signalNumber)) {
            sigaddset(&stopSignals, signalNumber);
        }
    }
    if (sigisemptyset(&stopSignals) != 0) {
        return;
    }
    // The display library would otherwise turn these signals into a quit message that a
    // message box, or a show waiting between slides, never reads.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread([stopSignals] {
        int signalNumber = 0;
        while (::sigwait(&stopSignals, &signalNumber) != 0) {
        }
        endChildren();
        std::_Exit(128 + signalNumber);
    }).detach();
}

} // namespace marquelle::present::program

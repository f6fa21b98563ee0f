// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace marquelle::present::program {
namespace {

bool inheritedAsIgnored(int signalNumber) {
    struct sigaction current {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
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
        std::_Exit(128 + signalNumber);
    }).detach();
}

} // namespace marquelle::present::program

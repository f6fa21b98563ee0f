// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace marquelle::editor {
namespace {

// Namespace-level because the handler only gets the signal number. [0] is the read end the
// notifier watches, [1] the end the handler writes, and -1 means no pipe. A single set is why only
// one object can live at a time.
int wakeFds[2] = {-1, -1};
struct sigaction previousTerm {};
struct sigaction previousInt {};

// Does only a one-byte write, and restores errno because write may change it under the interrupted
// code. On a full pipe the write fails harmlessly, since bytes are already waiting.
extern "C" void onTerminationSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : mOnSignal(std::move(onSignal)) {
    // Non-blocking, so the handler never blocks and the drain loop ends when the pipe is empty.
    // Close-on-exec keeps these ends out of spawned programs. On failure no handler is installed.
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakeFds[0] = wakeFds[1] = -1;
        return;
    }
    mNotifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGINT, &action, &previousInt);
}

TerminationSignals::~TerminationSignals() {
    if (wakeFds[0] < 0) {
        return;
    }
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    // The handlers are restored before the pipe closes, so no handler writes to a closed
    // descriptor.
    delete mNotifier;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void TerminationSignals::onReadable() {
    char bytes[16];
    // Drains every waiting byte, so three quick signals make one call and the notifier does not
    // fire again.
    while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    if (mOnSignal) {
        mOnSignal();
    }
}

} // namespace marquelle::editor

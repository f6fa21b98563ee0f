// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marquelle::platform {

// Starts threads of the show: named (the first 15 characters, visible in a debugger), counted by
// the clock from the moment of the start call to the end of the body, so virtual time cannot run
// on before the new thread has run. A body that throws ends its own thread only (the exception is
// written to standard error). The show never waits for its threads; the set joins whatever is
// left when it is destroyed or joinAll() is called, so nothing outlives the objects the threads
// use. joinAll() blocks outside the clock: call it from a thread that has not joined the clock.
class ThreadSet {
  public:
    explicit ThreadSet(Clock& clock) : clock_(clock) {}
    ~ThreadSet() { joinAll(); }
    ThreadSet(const ThreadSet&) = delete;
    ThreadSet& operator=(const ThreadSet&) = delete;

    void start(const std::string& name, std::function<void()> body);
    void joinAll();

  private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void reapFinished();

    Clock& clock_;
    std::mutex mutex_;
    std::vector<Entry> threads_;
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MovieWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace marquelle::present::render {

// How far the render is, while it runs: for the editor as "progress MS TOTAL_MS" lines on
// standard output, on a terminal as one line on standard error rewritten in place.
class RenderProgress {
  public:
    RenderProgress(const platform::MovieWriter& writer, std::int64_t totalMs, bool machineLines);
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;
    ~RenderProgress();

    // Stops reporting; after a finished render the last report is the whole.
    void stop(bool finished);

  private:
    void run();
    void report(std::int64_t doneMs);

    const platform::MovieWriter& writer_;
    const std::int64_t totalMs_;
    const bool machineLines_;
    const bool onTerminal_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::int64_t lastMs_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_;
};

} // namespace marquelle::present::render

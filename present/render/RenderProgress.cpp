// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderProgress.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace marquelle::present::render {
namespace {

// Reports a render's progress from a thread of its own, started only for machine lines or a
// terminal. run wakes every 200 ms and reports the writer's doneMs, capped at the total, until
// stop sets stopped_ under the mutex. stop acts once: it joins the thread, reports the total after
// a finished render and ends a terminal line, so the destructor's stop(false) does nothing after
// an explicit stop. minutesAndSeconds drops milliseconds and writes M:SS, so 125500 ms reads 2:05.
std::string minutesAndSeconds(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

} // namespace

RenderProgress::RenderProgress(const platform::MovieWriter& writer, std::int64_t totalMs,
                               bool machineLines)
    : writer_(writer), totalMs_(totalMs), machineLines_(machineLines),
      onTerminal_(!machineLines && ::isatty(STDERR_FILENO) == 1) {
    if (machineLines_ || onTerminal_) {
        thread_ = std::thread([this] { run(); });
    }
}

RenderProgress::~RenderProgress() {
    stop(false);
}

void RenderProgress::stop(bool finished) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (finished) {
        report(totalMs_);
    }
    if (onTerminal_) {
        std::fputs("\n", stderr);
    }
}

void RenderProgress::run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopped_; })) {
        // The lock is dropped while writing so that stop can take it and set the flag without
        // waiting for the output.
        lock.unlock();
        report(std::min(writer_.doneMs(), totalMs_));
        lock.lock();
    }
}

void RenderProgress::report(std::int64_t doneMs) {
    if (machineLines_) {
        if (doneMs != lastMs_) {
            std::printf("progress %lld %lld\n", static_cast<long long>(doneMs),
                        static_cast<long long>(totalMs_));
            std::fflush(stdout);
        }
    } else if (onTerminal_) {
        const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - started_)
                                   .count();
        std::string line = "present: rendered " + minutesAndSeconds(doneMs) + " of " +
                           minutesAndSeconds(totalMs_) + ", " + minutesAndSeconds(elapsedMs) +
                           " elapsed";
        if (doneMs > 0) {
            // The estimate assumes the rate so far holds: 30 s spent on 60000 of 240000 ms gives
            // 30000 * 180000 / 60000 = 90000 ms, shown as 1:30.
            line += ", " + minutesAndSeconds(elapsedMs * (totalMs_ - doneMs) / doneMs) + " left";
        }
        std::fprintf(stderr, "\r%-72s", line.c_str());
        std::fflush(stderr);
    }
    lastMs_ = doneMs;
}

} // namespace marquelle::present::render

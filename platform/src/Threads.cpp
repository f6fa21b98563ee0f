// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Threads.h"

#include "RunReportingErrors.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <latch>
#include <memory>
#include <pthread.h>

namespace marquelle::platform {

namespace {

constexpr std::size_t longestThreadNameLength = 15;

void nameCurrentThread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, longestThreadNameLength).c_str());
}

} // namespace

void ThreadSet::start(const std::string& name, std::function<void()> body) {
    reapFinished();
    // The starting thread holds time still until the new thread counts itself, so that the
    // new thread is a participant from this call on, and each thread leaves what it joined.
    ClockParticipant starting(clock_);
    std::latch counted(1);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, name, body = std::move(body), &counted, finished] {
        nameCurrentThread(name);
        {
            ClockParticipant running(clock_);
            counted.count_down(); // the starter's latch may be gone after this
            runReportingErrors("thread " + name, body);
        }
        finished->store(true, std::memory_order_release);
    });
    counted.wait();
    std::lock_guard lock(mutex_);
    threads_.push_back(Entry{std::move(thread), std::move(finished)});
}

void ThreadSet::reapFinished() {
    // A long show starts a few threads per slide: join the ones that are done as we go, so the
    // set (and the stacks the system keeps for unjoined threads) does not grow with the show.
    // A finished thread has left the clock already, so joining it never holds time.
    std::vector<Entry> done;
    {
        std::lock_guard lock(mutex_);
        auto firstDone = std::partition(threads_.begin(), threads_.end(), [](const Entry& entry) {
            return !entry.finished->load(std::memory_order_acquire);
        });
        std::move(firstDone, threads_.end(), std::back_inserter(done));
        threads_.erase(firstDone, threads_.end());
    }
    for (Entry& entry : done) {
        entry.thread.join();
    }
}

void ThreadSet::joinAll() {
    // Threads may start further threads while the earlier ones are joined.
    for (;;) {
        std::vector<Entry> joining;
        {
            std::lock_guard lock(mutex_);
            joining.swap(threads_);
        }
        if (joining.empty()) {
            return;
        }
        for (Entry& entry : joining) {
            entry.thread.join();
        }
    }
}

} // namespace marquelle::platform

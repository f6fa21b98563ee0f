#include "marquelle/platform/Threads.h"

#include "RunReportingErrors.h"

#include <latch>
#include <pthread.h>

namespace marquelle::platform {

namespace {

constexpr std::size_t longestThreadNameLength = 15;

void nameCurrentThread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, longestThreadNameLength).c_str());
}

} // namespace

void ThreadSet::start(const std::string& name, std::function<void()> body) {
    // The starting thread holds time still until the new thread counts itself, so that the
    // new thread is a participant from this call on, and each thread leaves what it joined.
    ClockParticipant starting(clock_);
    std::latch counted(1);
    std::thread thread([this, name, body = std::move(body), &counted] {
        nameCurrentThread(name);
        ClockParticipant running(clock_);
        counted.count_down(); // the starter's latch may be gone after this
        runReportingErrors("thread " + name, body);
    });
    counted.wait();
    std::lock_guard lock(mutex_);
    threads_.push_back(std::move(thread));
}

void ThreadSet::joinAll() {
    // Threads may start further threads while the earlier ones are joined.
    for (;;) {
        std::vector<std::thread> joining;
        {
            std::lock_guard lock(mutex_);
            joining.swap(threads_);
        }
        if (joining.empty()) {
            return;
        }
        for (std::thread& thread : joining) {
            thread.join();
        }
    }
}

} // namespace marquelle::platform

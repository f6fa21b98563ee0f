// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/EventSemaphore.h"

#include <optional>
#include <utility>

namespace marquelle::platform {

EventSemaphore::EventSemaphore(Clock& clock, std::string name)
    : clock_(clock), name_(std::move(name)) {}

// Posting an already posted semaphore changes nothing, so postCount_ counts only changes from
// unposted to posted; change() then wakes the waiters.
void EventSemaphore::post() {
    clock_.change([this] {
        if (!posted_) {
            posted_ = true;
            ++postCount_;
        }
    });
}

// Clears the flag but not postCount_, so a wait that began before a post still sees that post.
void EventSemaphore::reset() {
    clock_.change([this] { posted_ = false; });
}

// Nothing cancels this wait, so false means only that the clock reported a deadlock.
bool EventSemaphore::wait() {
    return waitUnless([] { return false; }) == WaitOutcome::Posted;
}

EventSemaphore::WaitOutcome EventSemaphore::waitUnless(const std::function<bool()>& cancelled) {
    // The clock asks `ready` first under its lock as the wait begins: that is when the count
    // of posts is taken.
    std::optional<std::uint64_t> postsBefore;
    bool wasCancelled = false;
    const bool woke = clock_.waitUntil([this, &postsBefore, &cancelled, &wasCancelled] {
        if (!postsBefore) {
            postsBefore = postCount_;
        }
        if (cancelled()) {
            wasCancelled = true;
            return true;
        }
        // Example: the wait starts at postCount_ 3, then post() and reset() both happen before
        // this check: posted_ is false but the count is 4, so the wait still ends Posted and
        // consumes the post.
        if (!posted_ && postCount_ == *postsBefore) {
            return false;
        }
        posted_ = false;
        return true;
    });
    if (!woke) {
        return WaitOutcome::Deadlocked;
    }
    return wasCancelled ? WaitOutcome::Cancelled : WaitOutcome::Posted;
}

// Read under the clock's lock, like every other access to posted_.
bool EventSemaphore::posted() {
    bool value = false;
    clock_.change([this, &value] { value = posted_; });
    return value;
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"

#include <cstdint>
#include <functional>
#include <string>

namespace marquelle::platform {

// An event semaphore of the process, created reset. A post while posted changes nothing; a post
// with no waiter stays until the next waiter wakes. A post releases every thread waiting at that
// moment, and wait() resets the semaphore as it wakes, as every waiter of the show does. Built
// on the clock, so it blocks in virtual time as well as real time. The name is only a label for
// traces and messages.
class EventSemaphore {
  public:
    EventSemaphore(Clock& clock, std::string name);

    void post();
    void reset();
    // Returns false only when the clock reports a deadlock.
    bool wait();
    enum class WaitOutcome { Posted, Cancelled, Deadlocked };
    // Like wait(), but also returns once `cancelled` holds, leaving the semaphore as it is.
    // `cancelled` runs under the clock's lock, before the semaphore is looked at, and must not
    // call the clock; it may consume what it waited for when it returns true.
    WaitOutcome waitUnless(const std::function<bool()>& cancelled);
    [[nodiscard]] bool posted();
    [[nodiscard]] const std::string& name() const { return name_; }

  private:
    Clock& clock_;
    std::string name_;
    // Guarded by the clock's lock. The count of posts lets every thread that was waiting at a
    // post wake, even after the first one has reset the semaphore again.
    bool posted_ = false;
    std::uint64_t postCount_ = 0;
};

} // namespace marquelle::platform

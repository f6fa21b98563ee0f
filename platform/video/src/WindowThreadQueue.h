// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Messages.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace marquelle::platform {

// What other threads hand to the window thread: posted messages, which nobody waits for, and
// work that its caller waits for. Knows nothing of the window system; `wake` gets the window
// thread to look.
class WindowThreadQueue {
  public:
    // From now on work is taken (it waits until the window thread serves the queue).
    void open();
    // Work still waiting is released undone; later work is refused at once.
    void close();

    // Any thread but the window thread. False when the work was refused or released undone.
    bool runAndWait(const std::function<void()>& work, const std::function<void()>& wake);
    // The window thread: does the work queued so far.
    void runPendingWork();

    // Returns the message's number: numbers grow in the order of posting, from 1.
    std::uint64_t post(const Message& message);
    [[nodiscard]] std::uint64_t lastPosted();
    // The oldest message, if its number is `upTo` or less.
    std::optional<Message> takeMessage(std::uint64_t upTo);

  private:
    struct Request {
        const std::function<void()>* work = nullptr;
        bool finished = false;
        bool done = false;
        std::exception_ptr failure;
    };

    void finish(Request& request);

    std::mutex mutex_;
    std::condition_variable finished_;
    bool open_ = false;
    bool closed_ = false;
    std::deque<Request*> requests_;
    struct Posted {
        Message message;
        std::uint64_t number = 0;
    };

    std::deque<Posted> messages_;
    std::uint64_t lastPosted_ = 0;
};

} // namespace marquelle::platform

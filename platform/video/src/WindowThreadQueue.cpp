// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowThreadQueue.h"

namespace marquelle::platform {

void WindowThreadQueue::open() {
    std::lock_guard lock(mutex_);
    // Once close has run, open no longer lets work in.
    open_ = !closed_;
}

void WindowThreadQueue::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    closed_ = true;
    // Each waiting caller wakes with finished set but done still false, so its runAndWait returns
    // false.
    for (Request* request : requests_) {
        request->finished = true;
    }
    requests_.clear();
    finished_.notify_all();
}

bool WindowThreadQueue::runAndWait(const std::function<void()>& work,
                                   const std::function<void()>& wake) {
    // The request lives on this stack frame: the caller does not leave before it is finished.
    Request request;
    request.work = &work;
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return false;
        }
        requests_.push_back(&request);
    }
    // Called outside the lock, so the window thread can take the mutex to serve the queue.
    wake();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return request.finished; });
    if (request.failure) {
        std::rethrow_exception(request.failure);
    }
    return request.done;
}

void WindowThreadQueue::runPendingWork() {
    std::deque<Request*> batch;
    {
        std::lock_guard lock(mutex_);
        // Work runs without the lock; requests queued meanwhile wait for the next call.
        batch.swap(requests_);
    }
    for (Request* request : batch) {
        finish(*request);
    }
}

void WindowThreadQueue::finish(Request& request) {
    std::exception_ptr failure;
    // An exception from the work is passed to the waiting thread, which rethrows it.
    try {
        (*request.work)();
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    request.failure = failure;
    request.done = !failure;
    request.finished = true;
    finished_.notify_all();
}

std::uint64_t WindowThreadQueue::post(const Message& message) {
    std::lock_guard lock(mutex_);
    // Pre-increment makes the first number 1.
    messages_.push_back({message, ++lastPosted_});
    return lastPosted_;
}

std::uint64_t WindowThreadQueue::lastPosted() {
    std::lock_guard lock(mutex_);
    return lastPosted_;
}

std::optional<Message> WindowThreadQueue::takeMessage(std::uint64_t upTo) {
    std::lock_guard lock(mutex_);
    // With messages 3 and 4 queued and upTo 3, the first call returns message 3 and the next
    // returns nothing.
    if (messages_.empty() || messages_.front().number > upTo) {
        return std::nullopt;
    }
    Message message = messages_.front().message;
    messages_.pop_front();
    return message;
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/MessageSink.h"

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace marquelle::testing {

// The defaulted == compares both text and title, and operator<< lets failed assertions print the
// message.
struct RecordedMessage {
    std::string text;
    std::string title;

    bool operator==(const RecordedMessage&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const RecordedMessage& message) {
        return out << "{title \"" << message.title << "\", text \"" << message.text << "\"}";
    }
};

// Keeps every message shown, in order; safe to feed from several threads.
class RecordingMessageSink : public MessageSink {
  public:
    // Each message is appended under the lock, so messages from several threads are kept in the
    // order they acquired it.
    void showMessage(const std::string& text, const std::string& title) override {
        const std::lock_guard lock(mutex_);
        messages_.push_back({text, title});
    }

    // Returns a copy taken under the lock, so the caller can read it while other threads keep
    // adding messages.
    [[nodiscard]] std::vector<RecordedMessage> messages() const {
        const std::lock_guard lock(mutex_);
        return messages_;
    }
    [[nodiscard]] std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return messages_.size();
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        messages_.clear();
    }

  private:
    // Declared mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<RecordedMessage> messages_;
};

} // namespace marquelle::testing

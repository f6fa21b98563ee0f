// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/MessageSink.h"
#include "marquelle/platform/PresenterWindow.h"

namespace marquelle::present {

// The reader reports on the sequencer thread; its message box belongs to the window thread,
// where the window puts it.
class WindowMessageSink final : public MessageSink {
  public:
    explicit WindowMessageSink(platform::PresenterWindow& window) : window_(window) {}

    void showMessage(const std::string& text, const std::string& title) override {
        window_.showMessage(text, title);
    }

  private:
    platform::PresenterWindow& window_;
};

} // namespace marquelle::present

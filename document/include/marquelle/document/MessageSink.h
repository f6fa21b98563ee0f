// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marquelle {

// Where the document reports what went wrong: the editor shows a message box, the presenter
// hands the message to its window thread, tests record it. An OK button and no icon.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
};

} // namespace marquelle

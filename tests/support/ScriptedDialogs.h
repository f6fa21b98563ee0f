// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Dialogs.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace marquelle::test {

// Answers the editor's dialogs from a script and records every request, in order. A message
// box with no scripted answer gets MBID_ERROR; a file dialog with none is cancelled.
class ScriptedDialogs final : public platform::Dialogs {
  public:
    std::deque<int> messageAnswers;
    // Each entry is what the user leaves in the full-file field; "" means cancel. A dialog that
    // takes several files takes them from one entry, a line each.
    std::deque<std::string> fileAnswers;
    bool fileDialogFails = false;

    std::vector<platform::MessageBoxRequest> messages;
    std::vector<platform::FileDialogRequest> fileDialogs;
    std::vector<platform::AlarmKind> alarms;

    int messageBox(const platform::MessageBoxRequest& request) override {
        messages.push_back(request);
        if (messageAnswers.empty()) {
            return platform::MBID_ERROR;
        }
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    platform::FileDialogResult fileDialog(const platform::FileDialogRequest& request) override {
        fileDialogs.push_back(request);
        if (fileDialogFails) {
            return {false, request.fullFile};
        }
        std::string chosen = request.fullFile;
        if (!fileAnswers.empty()) {
            if (!fileAnswers.front().empty()) {
                chosen = fileAnswers.front();
            }
            fileAnswers.pop_front();
        }
        platform::FileDialogResult result{true, chosen};
        if (request.multiple && chosen != request.fullFile) {
            for (std::size_t start = 0; start <= chosen.size();) {
                const std::size_t end = std::min(chosen.find('\n', start), chosen.size());
                result.files.push_back(chosen.substr(start, end - start));
                start = end + 1;
            }
        }
        return result;
    }

    void alarm(platform::AlarmKind kind) override { alarms.push_back(kind); }
};

} // namespace marquelle::test

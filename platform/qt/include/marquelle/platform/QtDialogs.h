// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Dialogs.h"

namespace marquelle::platform {

// Message boxes, the file dialog and the alarm as Qt shows them. Owners are QWidget*; a null
// owner stands for the desktop (an application-modal box of its own).
class QtDialogs final : public Dialogs {
  public:
    int messageBox(const MessageBoxRequest& request) override;
    FileDialogResult fileDialog(const FileDialogRequest& request) override;
    void alarm(AlarmKind kind) override;
};

// Splits a full-file field ("/home/u/pics/*.BMP", "*.PRS") into the folder the dialog opens in
// ("" for the current one) and the name or pattern after the last '/'.
struct FullFileParts {
    std::string folder;
    std::string name;
};
FullFileParts splitFullFile(const std::string& fullFile);

} // namespace marquelle::platform

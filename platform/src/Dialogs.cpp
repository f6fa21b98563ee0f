// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Dialogs.h"
#include "marquelle/platform/InstalledService.h"

#include <cstdio>

namespace marquelle::platform {
namespace {

// Until the editor installs its own, dialogs answer as if they could not be shown: nothing is
// chosen, and a question gets no button, so no command runs on a guess.
class NoDialogs final : public Dialogs {
  public:
    int messageBox(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
        return MBID_ERROR;
    }
    FileDialogResult fileDialog(const FileDialogRequest& request) override {
        return {false, request.fullFile};
    }
    void alarm(AlarmKind) override {}
};

NoDialogs noDialogs;
InstalledService<Dialogs> installed;

} // namespace

Dialogs& dialogs() {
    return installed.get(noDialogs);
}

Dialogs* installDialogs(Dialogs* replacement) {
    return installed.install(replacement);
}

} // namespace marquelle::platform

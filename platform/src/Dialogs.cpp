#include "marquelle/platform/Dialogs.h"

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
Dialogs* installed = nullptr;

} // namespace

Dialogs& dialogs() {
    return installed != nullptr ? *installed : noDialogs;
}

Dialogs* installDialogs(Dialogs* replacement) {
    Dialogs* previous = installed;
    installed = replacement;
    return previous;
}

} // namespace marquelle::platform

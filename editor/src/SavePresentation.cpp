// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavePresentation.h"

#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/Dialogs.h"

#include <filesystem>

namespace marquelle::editor {
namespace {

// A show with this name is written under it even while untitled, so it is never sent through the
// naming dialog.
constexpr const char* scratchFileName = "temp.tmp";
constexpr const char* presentationPattern = "*.PRS";

// 0 with `fileName` set and `untitled` cleared; 1 when no usable name was chosen.
int askForName(Presentation& presentation, WindowHandle owner, platform::Dialogs& dialogs) {
    platform::FileDialogRequest request{"Name the Presentation File", presentationPattern, owner};
    // A name that does not exist yet may be chosen.
    request.existingOnly = false;
    const platform::FileDialogResult result = dialogs.fileDialog(request);
    // The dialog could not be shown at all, which is reported with an alarm and a message before
    // giving up.
    if (!result.shown) {
        dialogs.alarm(platform::AlarmKind::Error);
        dialogs.messageBox({"Could not bring up the file Diaglog Box", "File Dlg Box Error",
                            platform::MessageButtons::Ok, platform::MessageIcon::None, 1, owner});
        return 1;
    }
    // A result that is only the filter pattern is taken as no name chosen, and the function
    // returns 1 without a message.
    if (result.fullFile == presentationPattern) {
        return 1;
    }
    const std::string named = withPresentationExtension(result.fullFile);
    // The length is checked after ".PRS" is put in place, because that full name is what fileName
    // must hold.
    if (named.size() > PathString::capacity) {
        dialogs.messageBox({"The name of the Presentation file is too long (more than " +
                                std::to_string(PathString::capacity) + " characters):\n" + named,
                            "File Name Too Long", platform::MessageButtons::Ok,
                            platform::MessageIcon::None, 1, owner});
        return 1;
    }
    presentation.fileName = named;
    // Clearing untitled only after the name is stored means later saves skip the dialog.
    presentation.untitled = 0;
    return 0;
}

} // namespace

std::string withPresentationExtension(const std::string& path) {
    // Only the last component is searched for a dot. For example, "/shows/a.b/talk.v2.txt" becomes
    // "/shows/a.b/talk.PRS", and "notes" becomes "notes.PRS".
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find('.', nameStart);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".PRS";
}

std::string showFolder(const Presentation& presentation) {
    // An untitled show has no file of its own, so the result is empty.
    if (presentation.untitled != 0 || presentation.fileName.empty()) {
        return {};
    }
    std::error_code error;
    // Using the error_code overload means a failure yields an empty folder rather than an
    // exception.
    const std::filesystem::path file =
        std::filesystem::absolute(presentation.fileName.str(), error);
    return error ? std::string() : file.parent_path().string();
}

int savePresentation(Presentation& presentation, WindowHandle owner, platform::Dialogs& dialogs,
                     const std::function<bool(const std::string&)>& mayReplace) {
    // The scratch name is compared exactly, so only a show named "temp.tmp" skips naming while
    // untitled.
    const bool scratchCopy = presentation.fileName == scratchFileName;
    if (presentation.untitled != 0 && !scratchCopy) {
        if (askForName(presentation, owner, dialogs) != 0) {
            return 1;
        }
    }
    // This is asked after naming, so it sees the name that would really be written; a refusal
    // returns 1 without writing.
    if (mayReplace && !mayReplace(presentation.fileName.str())) {
        return 1;
    }
    return writePresentation(presentation, dialogs);
}

} // namespace marquelle::editor

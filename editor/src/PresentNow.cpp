// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresentNow.h"

#include "PresentationMonitor.h"
#include "SavePresentation.h"
#include "SlideListPanel.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/Dialogs.h"
#include "marquelle/platform/Sessions.h"

#include <QWidget>

namespace marquelle::editor {
namespace {

// The presenter is given this same name as its file argument, so it reads the copy that
// writeScratchCopy has just saved.
constexpr const char* scratchFileName = "temp.tmp";
constexpr const char* helpDocumentName = "marquelle-help.html";

void reportSessionFailure(platform::Dialogs& dialogs, const std::string& title,
                          const std::string& text, const std::string& why, WindowHandle owner) {
    // The box shows the text and the reason on two lines, with one OK button.
    dialogs.messageBox({text + "\n" + why, title, platform::MessageButtons::Ok,
                        platform::MessageIcon::Error, 1, owner});
}

// Writes the scratch copy under its own name and puts the document's name back, so a named
// presentation stays named and an untitled one is not asked for a name.
int writeScratchCopy(Presentation& presentation, WindowHandle owner, platform::Dialogs& dialogs) {
    const PathString savedName = presentation.fileName;
    presentation.fileName = scratchFileName;
    // A result other than 0 is a failed save, and PresentNow then starts no presenter. The name is
    // put back in either case.
    const int result = savePresentation(presentation, owner, dialogs);
    presentation.fileName = savedName;
    return result;
}

} // namespace

std::vector<std::string> presenterArguments(std::int32_t startSlide, bool cycle,
                                            const std::string& namesFolder) {
    std::vector<std::string> arguments;
    // "--base-dir" is passed only for a non-empty folder. For slide 3, cycling on and the folder
    // "/shows", the arguments are: "--base-dir", "/shows", "temp.tmp", "3", "1".
    if (!namesFolder.empty()) {
        arguments = {"--base-dir", namesFolder};
    }
    arguments.insert(arguments.end(),
                     {scratchFileName, std::to_string(startSlide), cycle ? "1" : "0"});
    return arguments;
}

void PresentNow(Presentation& presentation, WindowHandle panel, int startAtSelection,
                EditorServices& services) {
    // A show with no slides starts nothing and writes no scratch copy.
    if (presentation.slideCount == 0) {
        return;
    }
    if (writeScratchCopy(presentation, panel, services.dialogs) != 0) {
        return;
    }
    // When the handle is not a slide list panel, the show starts at slide 0 without cycling.
    const auto* slideListPanel = qobject_cast<SlideListPanel*>(static_cast<QWidget*>(panel));
    std::int32_t startSlide = 0;
    bool cycle = false;
    if (slideListPanel != nullptr) {
        // A zero-based selected index is passed one higher, so the first row gives 1. Without
        // startAtSelection, 0 is passed.
        startSlide = startAtSelection != 0 ? slideListPanel->selectedIndex() + 1 : 0;
        cycle = slideListPanel->cyclePresentation();
    }
    // The monitor's option goes before the three arguments the presenter has always taken.
    // Automatic keeps the show off the editor's monitor, wherever the pointer is.
    std::vector<std::string> arguments = monitorArguments(
        presentationMonitor(), editorWindowCentre(static_cast<const QWidget*>(panel)));
    // showFolder(presentation) may be empty, in which case no "--base-dir" option is added.
    for (std::string& argument : presenterArguments(startSlide, cycle, showFolder(presentation))) {
        arguments.push_back(std::move(argument));
    }
    const platform::SessionResult result =
        services.sessions.startSession({"Present Now!", "present", std::move(arguments)});
    // A presenter that fails to start is reported with the reason the sessions service gives.
    if (!result.started) {
        reportSessionFailure(services.dialogs, "Present Now!",
                             "Could not start the presenter \"present\":", result.error, panel);
    }
}

void ShowHelp(WindowHandle owner, EditorServices& services) {
    const auto found = platform::findDataFile(helpDocumentName);
    // A missing help document is reported by its file name, and no program is started.
    if (!found) {
        reportSessionFailure(services.dialogs, "Help",
                             "Could not find the help document:", std::string(helpDocumentName),
                             owner);
        return;
    }
    const std::string document = found->string();
    const platform::SessionResult result =
        services.sessions.startSession({"", "xdg-open", {document}});
    if (!result.started) {
        reportSessionFailure(services.dialogs, "Help",
                             "Could not open the help document " + document + ":", result.error,
                             owner);
    }
}

} // namespace marquelle::editor

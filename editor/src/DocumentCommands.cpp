// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentCommands.h"

#include "SavePresentation.h"
#include "SettingsWindow.h"
#include "marquelle/document/DefaultsFile.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/Dialogs.h"

#include <sys/stat.h>

namespace marquelle::editor {
namespace {

// Asked by both Close and the close request, the first without Cancel and the second with it.
constexpr const char* saveCurrentQuestion = "Do you wish to Save the current Presentation?";
constexpr const char* saveCurrentTitle = "Save Current Presentation";

} // namespace

DocumentCommands::DocumentCommands(Presentation& presentation, DocumentWindow& window,
                                   EditorServices& services)
    : mPresentation(presentation), mWindow(window), mServices(services), mHistory(presentation) {}

// A box that could not be shown answers none of its buttons; that counts as Cancel (or No
// where there is no Cancel), so nothing is lost or written on a guess.
int DocumentCommands::askSaveQuestion(const std::string& text, const std::string& title,
                                      bool withCancel, platform::MessageIcon icon) {
    const platform::MessageBoxRequest question{
        text,
        title,
        withCancel ? platform::MessageButtons::YesNoCancel : platform::MessageButtons::YesNo,
        icon,
        1,
        mWindow.dialogOwner()};
    const int answer = mServices.dialogs.messageBox(question);
    // Only Yes and No pass through; any other answer, a failed box included, is folded into Cancel
    // or error below.
    if (answer == platform::MBID_YES || answer == platform::MBID_NO) {
        return answer;
    }
    // Without Cancel the result is MBID_ERROR, which onClose treats as neither Yes nor No and so
    // stops.
    return withCancel ? platform::MBID_CANCEL : platform::MBID_ERROR;
}

// No stamp for an empty path or one stat cannot read, e.g. a file not there yet. The time joins
// seconds and nanoseconds into one count, so two saves within the same second still differ.
std::optional<DocumentCommands::FileStamp> DocumentCommands::stampOf(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileStamp{
        path, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool DocumentCommands::mayReplace(const std::string& path) {
    const std::optional<FileStamp> now = stampOf(path);
    // Asks only when the file exists, a stamp was kept, the path is the same one and the stamp
    // differs; a save under a new name, or over a file that is gone, goes ahead without a
    // question.
    if (!now || !mKnownFile || mKnownFile->path != path || *now == *mKnownFile) {
        return true;
    }
    platform::MessageBoxRequest question{
        "The Presentation file\n" + path +
            "\nwas changed by another program since it was opened or saved here.\n"
            "Saving replaces that program's changes.",
        "Presentation File Changed",
        platform::MessageButtons::YesNo,
        platform::MessageIcon::Warning,
        2,
        mWindow.dialogOwner()};
    // Yes is relabelled "Save Anyway"; Cancel or any failed answer refuses the write.
    question.buttonTexts = {"Save Anyway", "Cancel"};
    return mServices.dialogs.messageBox(question) == platform::MBID_YES;
}

int DocumentCommands::save() {
    const int result =
        savePresentation(mPresentation, mWindow.dialogOwner(), mServices.dialogs,
                         [this](const std::string& path) { return mayReplace(path); });
    if (result == 0) {
        // The stamp of this editor's own write, so the next save compares against it and not
        // against the file as first read.
        mKnownFile = stampOf(mPresentation.fileName.str());
        mHistory.markSaved();
        mWindow.showFileUsed(mPresentation.fileName.str());
    }
    return result;
}

int DocumentCommands::AskToSave() {
    // An unmodified show goes on at once and is not cleared here.
    if (mPresentation.modified == 0) {
        return 0;
    }
    const int answer =
        askSaveQuestion("", "Save the Current Presentation?", true, platform::MessageIcon::Error);
    if (answer == platform::MBID_CANCEL) {
        return 1;
    }
    // A save that wrote nothing stops the caller; a successful one falls through like No.
    if (answer == platform::MBID_YES && save()) {
        return 1;
    }
    // After Yes and a save, or No, the show is emptied so the command that asked starts from
    // nothing.
    clearPresentation(mPresentation);
    return 0;
}

void DocumentCommands::dismissActivePanel() {
    // The handle is nulled, so a second call does nothing.
    if (mActivePanel != nullptr) {
        mWindow.dismissPanel(mActivePanel);
        mActivePanel = nullptr;
    }
}

int DocumentCommands::onNew() {
    if (AskToSave() != 0) {
        return 1;
    }
    dismissActivePanel();
    if (mPresentation.slideCount != 0) {
        clearPresentation(mPresentation);
    }
    mHistory.clear();
    // Untitled makes the first save ask for a name; modified makes leaving the new show ask first.
    mPresentation.untitled = 1;
    mPresentation.modified = 1;
    showFileInTitle();
    mActivePanel = mWindow.createPanel(mPresentation);
    return 0;
}

int DocumentCommands::onOpen() {
    if (AskToSave() != 0) {
        return 1;
    }
    dismissActivePanel();
    // A cancelled or failed choice leaves no show open; AskToSave may already have emptied it.
    if (ChooseFile(mPresentation, nullptr, mWindow, PresentationFileKind, mServices.dialogs) != 0) {
        becomeClosed();
        return 1;
    }
    readChosenPresentation();
    return 0;
}

int DocumentCommands::openFile(const std::string& path) {
    if (AskToSave() != 0) {
        return 1;
    }
    dismissActivePanel();
    if (StoreChosenFile(mPresentation, nullptr, mWindow, PresentationFileKind, path,
                        mServices.dialogs) != 0) {
        becomeClosed();
        return 1;
    }
    readChosenPresentation();
    return 0;
}

void DocumentCommands::readChosenPresentation() {
    // The slides are dropped before reading, since readPresentation fills the same presentation.
    mPresentation.firstSlide.reset();
    mPresentation.slideCount = 0;
    // A file that could not be read leaves an empty show that is not that file: saving it must
    // ask for a name rather than overwrite what could not be read.
    const bool read = readPresentation(mPresentation, mServices.dialogs) == 0;
    mHistory.clear();
    mPresentation.untitled = read ? 0 : 1;
    mPresentation.modified = 0;
    mKnownFile = read ? stampOf(mPresentation.fileName.str()) : std::nullopt;
    if (read) {
        mWindow.showFileUsed(mPresentation.fileName.str());
    }
    // With the name cleared and untitled set, the title reads just "Marquelle".
    if (!read) {
        mPresentation.fileName.clear();
        showFileInTitle();
    }
    mActivePanel = mWindow.createPanel(mPresentation);
}

void DocumentCommands::onClose() {
    if (mPresentation.modified != 0) {
        const int answer = askSaveQuestion(saveCurrentQuestion, saveCurrentTitle, false,
                                           platform::MessageIcon::Question);
        // No Cancel is offered here, so only a failed box gets past Yes and No, and it keeps the
        // show open.
        if (answer != platform::MBID_YES && answer != platform::MBID_NO) {
            return;
        }
        // A save that wrote nothing keeps the show open.
        if (answer == platform::MBID_YES && save() != 0) {
            return;
        }
    }
    becomeClosed();
}

// Both flags end at 0, so later commands find nothing to ask about, and no stamp remains to
// compare against.
void DocumentCommands::becomeClosed() {
    dismissActivePanel();
    clearPresentation(mPresentation);
    mHistory.clear();
    mWindow.setTitle("Marquelle");
    mPresentation.modified = 0;
    mPresentation.untitled = 0;
    mKnownFile.reset();
}

void DocumentCommands::onDefaultSettings() {
    // The settings window opens with currentSlide at 0 instead of the slide last in use.
    mPresentation.currentSlide = 0;
    OpenSettingsWindow(mPresentation, mServices);
}

void DocumentCommands::onSave() {
    // Only a successful save clears the modified flag and retitles; a failed one leaves both as
    // they were.
    if (save() == 0) {
        mPresentation.modified = 0;
        showFileInTitle();
    }
}

void DocumentCommands::showFileInTitle() {
    const std::string path =
        mPresentation.untitled != 0 ? std::string() : mPresentation.fileName.str();
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    mWindow.setTitle(name.empty() ? "Marquelle" : "Marquelle - " + name);
}

void DocumentCommands::onSaveAs() {
    // Marking the show untitled makes the save ask for a new name, as for a show never saved.
    mPresentation.untitled = 1;
    onSave();
}

bool DocumentCommands::onCloseRequest() {
    if (mPresentation.modified != 0) {
        // Cancel, or a Yes whose save wrote nothing, keeps the editor running; No goes on without
        // saving or clearing.
        const int answer = askSaveQuestion(saveCurrentQuestion, saveCurrentTitle, true,
                                           platform::MessageIcon::Question);
        if (answer == platform::MBID_CANCEL) {
            return false;
        }
        if (answer == platform::MBID_YES) {
            if (save() != 0) {
                return false;
            }
            dismissActivePanel();
            clearPresentation(mPresentation);
        }
    }
    // Reached on every way out that lets the editor end, whether or not the show was changed.
    writeDefaultsAtEnd(mServices.dialogs);
    return true;
}

void DocumentCommands::readDefaultsAtStart() {
    // Cleared first: after a failed read nothing is noted, so writeDefaultsAtEnd always writes.
    mDefaultsRead.reset();
    if (resetDefaults(mPresentation, mServices.dialogs) == 0) {
        mDefaultsRead = defaultsText(mPresentation);
    }
}

void DocumentCommands::writeDefaultsAtEnd(MessageSink& messages) {
    const bool fileExists = findFileIgnoringCase(".", defaultsFileName).has_value();
    // Writes when there is no defaults file, when nothing was noted at start, or when the
    // settings' text now differs from what was read.
    if (!fileExists || !mDefaultsRead || *mDefaultsRead != defaultsText(mPresentation)) {
        writeDefaults(mPresentation, messages);
    }
}

} // namespace marquelle::editor

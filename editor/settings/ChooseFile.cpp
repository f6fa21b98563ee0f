// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChooseFile.h"

namespace marquelle::editor {
namespace {

// One row for each FileKind. The member pointers choose the Presentation folder and the Slide
// field that a chosen path goes into.
struct KindOfFile {
    const char* title;
    const char* pattern;
    // A null folder marks the presentation kind: no folder is put before the pattern, and the path
    // goes to `fileName`.
    PathString Presentation::*folder; // null: nothing remembered
    PathString Slide::*slideField;
    const char* moreFilter; // offered after the pattern; null: none
};

// Kinds outside 0 to 2 give null, and both ChooseFile and StoreChosenFile then return 0 without
// doing anything.
const KindOfFile* kindOfFile(int kind) {
    static const KindOfFile kinds[] = {
        {"Chose a Presentation File", "*.PRS", nullptr, nullptr, nullptr},
        // Every picture the presenter reads, BMP by its own decoder and the rest by SDL_image.
        {"Chose an Image File", "*.BMP", &Presentation::imageDir, &Slide::imageFile,
         "Pictures (*.BMP *.PNG *.JPG *.JPEG *.GIF *.WEBP)"},
        {"Chose a Sound File", "*.*", &Presentation::soundDir, &Slide::soundFile, nullptr},
    };
    return kind >= 0 && kind < 3 ? &kinds[kind] : nullptr;
}

// Keeps the final slash, so "/pics/a.bmp" gives "/pics/". A path with no slash gives an empty
// folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whatever follows the folder, so "/pics/a.bmp" gives "a.bmp".
std::string nameOf(const std::string& path) {
    return path.substr(folderOf(path).size());
}

} // namespace

int ChooseFile(Presentation& presentation, Slide* slide, FileChooserOwner& owner, int kind,
               platform::Dialogs& dialogs) {
    const KindOfFile* what = kindOfFile(kind);
    if (what == nullptr) {
        return 0;
    }
    std::string initial = what->pattern;
    if (what->folder != nullptr) {
        initial = (presentation.*(what->folder)).str() + initial;
    }
    platform::FileDialogRequest request{what->title, initial, owner.dialogOwner()};
    if (what->moreFilter != nullptr) {
        request.moreFilters.emplace_back(what->moreFilter);
    }
    const platform::FileDialogResult result = dialogs.fileDialog(request);
    // A dialog that was not shown sounds the error alarm and counts as nothing chosen.
    if (!result.shown) {
        dialogs.alarm(platform::AlarmKind::Error);
        return 1;
    }
    // A result equal to the starting text is treated as nothing chosen, so nothing is stored.
    if (result.fullFile == initial) {
        return 1;
    }
    return StoreChosenFile(presentation, slide, owner, kind, result.fullFile, dialogs);
}

int StoreChosenFile(Presentation& presentation, Slide* slide, FileChooserOwner& owner, int kind,
                    const std::string& chosen, platform::Dialogs& dialogs) {
    const KindOfFile* what = kindOfFile(kind);
    if (what == nullptr) {
        return 0;
    }
    // Checked before anything is stored, so a refused path leaves the folder, the slide and the
    // shown text unchanged.
    if (chosen.size() > PathString::capacity) {
        dialogs.messageBox({"The path of the chosen file is too long (more than " +
                                std::to_string(PathString::capacity) + " characters):\n" + chosen,
                            what->title, platform::MessageButtons::Ok, platform::MessageIcon::None,
                            1, owner.dialogOwner()});
        return 1;
    }
    // The presentation kind sets the file name and the main window title, and touches no slide.
    if (what->folder == nullptr) {
        presentation.fileName = chosen;
        owner.showChosenFile("Marquelle - " + nameOf(chosen));
        return 0;
    }
    // The folder is remembered even when `slide` is null. Only the slide's field depends on it.
    presentation.*(what->folder) = folderOf(chosen);
    owner.showChosenFile(chosen);
    if (slide != nullptr) {
        (*slide).*(what->slideField) = chosen;
    }
    return 0;
}

} // namespace marquelle::editor

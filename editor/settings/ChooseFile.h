// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"
#include "marquelle/platform/Dialogs.h"

#include <string>

namespace marquelle::editor {

// What ChooseFile is asked to pick.
enum FileKind : int {
    PresentationFileKind = 0, // "*.PRS", into `fileName` and the main window's title
    ImageFileKind = 1,        // `imageDir` + "*.BMP", into `imageDir` and the slide's `imageFile`
    SoundFileKind = 2,        // `soundDir` + "*.*", into `soundDir` and the slide's `soundFile`
};

// The window a file dialog belongs to, and the place that shows the choice: the main window
// (its title becomes "Marquelle - " + the file's name) or a settings page (its file field).
class FileChooserOwner {
  public:
    virtual ~FileChooserOwner() = default;
    virtual platform::WindowHandle dialogOwner() = 0;
    // Kind 0: the new title of the main frame; kinds 1 and 2: the full path chosen.
    virtual void showChosenFile(const std::string& text) = 0;
};

// Lets the user pick an existing file with the standard file dialog. 0 when a file was chosen
// and stored; 1 when nothing was chosen (cancelled; or the dialog could not be shown, with the
// error alarm). Any other kind does nothing and returns 0. `slide` (kinds 1 and 2) receives
// the path; the folders end in "/".
int ChooseFile(Presentation& presentation, Slide* slide, FileChooserOwner& owner, int kind,
               platform::Dialogs& dialogs);

// What ChooseFile does with the path the user chose, for a path that comes from elsewhere (the
// command line): stores it and shows it, or refuses a path too long for the records with a
// message. 0 when stored, 1 when refused.
int StoreChosenFile(Presentation& presentation, Slide* slide, FileChooserOwner& owner, int kind,
                    const std::string& chosen, platform::Dialogs& dialogs);

} // namespace marquelle::editor

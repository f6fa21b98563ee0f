// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"
#include "marquelle/platform/Dialogs.h"

#include <functional>
#include <string>

namespace marquelle::editor {

// Writes the presentation to `fileName`. An untitled one is first named with the file dialog
// (owned by `owner`), except the scratch copy "temp.tmp", which keeps it untitled. 0 when the
// file was written; 1 when nothing was (cancelled, no dialog, a name too long, a write error).
// `modified` and the main window's title are the caller's business.
// `mayReplace`, when given, is asked with the name about to be written and stops the save
// (1) when it answers false.
int savePresentation(Presentation& presentation, WindowHandle owner, platform::Dialogs& dialogs,
                     const std::function<bool(const std::string&)>& mayReplace = {});

// The folder of the show's own file, absolute: the presenter looks there for the relative
// names that are not found from the current folder, as it would beside the show file itself.
// Empty for a show without a file.
std::string showFolder(const Presentation& presentation);

// The chosen name with ".PRS" in place of everything from the first '.' of its last
// component on, or appended when that component has none.
std::string withPresentationExtension(const std::string& path);

} // namespace marquelle::editor

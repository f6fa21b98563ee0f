// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "marquelle/document/Presentation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marquelle::editor {

// Writes the presentation to "temp.tmp" and starts the presenter on it as a session of its own:
// from the first slide, or with `startAtSelection` 1 from the entry selected on `panel` (the
// slide list panel, which also says whether to cycle). Nothing starts without slides, nor when
// the scratch file could not be written. `fileName`, `untitled` and `modified` are left alone.
void PresentNow(Presentation& presentation, WindowHandle panel, int startAtSelection,
                EditorServices& services);

// The presenter's arguments: "temp.tmp", the start slide and the cycle flag, after
// `--base-dir` with the show's own folder when it has one (relative names are found there).
std::vector<std::string> presenterArguments(std::int32_t startSlide, bool cycle,
                                            const std::string& namesFolder);

// Opens the help document with the desktop's viewer; says so in a message box when it cannot.
void ShowHelp(WindowHandle owner, EditorServices& services);

} // namespace marquelle::editor

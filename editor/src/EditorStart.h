// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QApplication;

namespace marquelle::editor {

// What a start of the editor was asked for.
struct StartRequest {
    // Set when the editor ends at once with this status: 0 after the help or the version, 2 for
    // a command line it cannot use, 1 without a display.
    std::optional<int> exitStatus;
    // The show to open at start, made absolute against the folder the editor was started in.
    std::optional<std::filesystem::path> file;
    // --own-folder: work in ownWorkFolder() instead of the current folder.
    bool ownFolder = false;
};

// Reads the command line without needing a display. Prints the help or the version on standard
// output, or what is wrong with the usage on standard error.
StartRequest readCommandLine(int argumentCount, char** arguments);

// The one line that says no display could be opened, naming DISPLAY.
std::string noDisplayLine();

// True when the window system surely cannot be reached: X is the platform (QT_QPA_PLATFORM
// unset or "xcb") and DISPLAY names no display, with no Wayland display to try either.
bool displayIsMissing();

// The editor's own working folder: the folder MARQUELLE_WORK_DIR names, else
// $XDG_DATA_HOME/marquelle/work (XDG_DATA_HOME defaulting to ~/.local/share).
std::filesystem::path ownWorkFolder();

// Makes `folder` ready for work: when it has to be made, with a copy of `seed` (the demo show and
// its starting defaults); in any case with the "PRES.DEF" of `seed` when it has none of its own,
// so that the first start shows no missing-file box. What it keeps is never overwritten. An
// empty `seed` stands for a data folder that cannot be found.
// Nothing when ready, else why not.
std::optional<std::string> prepareWorkFolder(const std::filesystem::path& folder,
                                             const std::filesystem::path& seed);

// The command line read, the display looked for, the FILE made absolute and, for --own-folder,
// the working folder prepared and made current (with a line on standard error and the current
// folder kept when it cannot be).
StartRequest prepareStart(int argumentCount, char** arguments);

// The application on its display; when the display cannot be opened, the process ends at once
// with status 1 and noDisplayLine() instead of the toolkit's abort. The toolkit's messages of
// the start are passed on afterwards.
std::unique_ptr<QApplication> openDisplay(int& argumentCount, char** arguments);

} // namespace marquelle::editor

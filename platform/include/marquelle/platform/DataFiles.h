// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace marquelle::platform {

// The folder of the running executable, whatever the current folder and however the program
// was started (a relative path, a symbolic link, PATH); empty when it cannot be told.
std::optional<std::filesystem::path> runningProgramDirectory();

// The data folder that belongs to a program in `programDirectory`: the data folder of the
// install beside an installed "bin/" ("../share/marquelle" for the usual layout), whatever the
// install prefix, else "../data" beside a build's program folder. Empty when neither exists.
std::optional<std::filesystem::path>
dataDirectoryBeside(const std::filesystem::path& programDirectory);

// Where the program's fixed data files are: the folder the environment variable
// MARQUELLE_DATA_DIR names when it is set and not empty (tests point it at a folder of their
// own), else the data folder beside the running executable. Empty when there is none.
std::filesystem::path dataDirectory();

// A fixed data file ("beeoong.WAV", "thanks.WAV", the help document...) by its own name,
// matched regardless of ASCII case: in the current directory first, then in dataDirectory().
std::optional<std::filesystem::path> findDataFile(std::string_view name);

} // namespace marquelle::platform

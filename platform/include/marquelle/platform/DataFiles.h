#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace marquelle::platform {

// Where the program's fixed data files are installed: the environment variable
// MARQUELLE_DATA_DIR when it is set and not empty, else the directory chosen at build time.
std::filesystem::path dataDirectory();

// A fixed data file ("beeoong.WAV", "thanks.WAV", the help document...) by its own name,
// matched regardless of ASCII case: in the current directory first, then in dataDirectory().
std::optional<std::filesystem::path> findDataFile(std::string_view name);

} // namespace marquelle::platform

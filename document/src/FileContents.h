// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace marquelle {

// The whole content of a regular file; nothing when it cannot be opened or read.
std::optional<std::string> readFileContents(const std::filesystem::path& file);

// The same for a file that may hold at most `mostBytes` bytes: one that holds more is not read
// whole (a regular file's size tells it; anything else is read no further than one byte past
// the limit) and gives nothing, with `tooLarge` set.
std::optional<std::string> readFileContents(const std::filesystem::path& file,
                                            std::size_t mostBytes, bool& tooLarge);

} // namespace marquelle

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace marquelle {

// The whole content of a regular file; nothing when it cannot be opened or read.
std::optional<std::string> readFileContents(const std::filesystem::path& file);

} // namespace marquelle

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace marquelle {

// The program's own fixed file names ("PRES.DEF", "beeoong.WAV"...) match regardless of case.
// Returns the entry of `directory` whose name equals `name` ignoring ASCII case, preferring an
// exact match; nothing when there is none.
std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& directory,
                                                          std::string_view name);

// Replaces `target` with `contents` through a temporary sibling: write, flush, sync, close,
// rename. Returns false, with the temporary removed and `target` untouched, on any failure.
bool replaceFileContents(const std::filesystem::path& target, std::string_view contents);

} // namespace marquelle

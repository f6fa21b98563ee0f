// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marquelle {

// The program's own fixed file names ("PRES.DEF", "beeoong.WAV"...) match regardless of case.
// Returns the entry of `directory` whose name equals `name` ignoring ASCII case, preferring an
// exact match; nothing when there is none.
std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& directory,
                                                          std::string_view name);

// Where to open a picture or sound that a show names. The name as it stands (from the current
// folder) comes first; a relative name that is not found there is looked for beside the show
// file, so a show opened from another folder finds the files that travel with it. When neither
// exists, the name as it stands, so that the failure names what the show says.
std::string findBesideShow(std::string_view name, std::string_view showFile);

// As findBesideShow, with the folder to look in after the current one named directly (none
// when empty).
std::string findInFolder(std::string_view name, const std::filesystem::path& folder);

// Replaces `target` with `contents` through a temporary sibling: write, flush, sync, close,
// rename. Returns false, with the temporary removed and `target` untouched, on any failure.
bool replaceFileContents(const std::filesystem::path& target, std::string_view contents);

} // namespace marquelle

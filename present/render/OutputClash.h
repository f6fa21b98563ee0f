// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace marquelle::present::render {

// Why `outPath` must not be written by a render of the show `showFile`: it is the show itself or
// a file the show plays (a picture, a sound, the disc image MARQUELLE_CDROM names or a track file
// of it), named as the show names it. Nothing when it is free to write or replace.
std::optional<std::string> outputClash(const std::string& outPath, const std::string& showFile,
                                       const std::string& namesFolder);

} // namespace marquelle::present::render

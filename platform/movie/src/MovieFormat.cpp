// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/MovieWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace marquelle::platform {

// Matches the name's last extension against three fixed formats, ignoring case: "Show.MP4" gives
// ".MP4", lowered to ".mp4", which selects H.264 and AAC at 44100 Hz. Any other extension, or
// none, gives nothing.
std::optional<MovieFormat> movieFormatFor(const std::string& path) {
    static const std::array<MovieFormat, 3> formats{{
        {".mp4", "mp4", "libx264", "aac", 44100, false},
        {".webm", "webm", "libvpx-vp9", "libopus", 48000, false},
        {".mkv", "matroska", "ffv1", "flac", 44100, true},
    }};
    // extension() keeps the leading dot, as the table's entries do.
    std::string extension = std::filesystem::path(path).extension().string();
    // Each byte passes through unsigned char, which keeps tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const MovieFormat& format : formats) {
        if (format.extension == extension) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace marquelle::platform

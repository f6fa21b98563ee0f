// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace marquelle::platform {

struct DeclaredImageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The sizes a GIF file declares before any pixel: its logical screen and its first frame,
// found by walking the blocks before that frame; nothing when the walk finds no frame.
struct GifSizes {
    DeclaredImageSize screen;
    DeclaredImageSize firstFrame;
};
std::optional<GifSizes> gifSizes(std::span<const std::byte> file);

} // namespace marquelle::platform

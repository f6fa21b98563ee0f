// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BmpLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace marquelle::platform::bmp {

// Decodes uncompressed pixel data into `pixels` (width x height, top-down, 0xFFRRGGBB).
// The layout has already been checked, so every row lies inside the file.
void decodeUncompressedPixels(std::span<const std::byte> file, const BmpLayout& layout,
                              std::uint32_t* pixels);

} // namespace marquelle::platform::bmp

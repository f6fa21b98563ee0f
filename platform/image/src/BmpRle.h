// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BmpLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace marquelle::platform::bmp {

// Decodes RLE4 or RLE8 pixel data into `pixels` (width x height, top-down), which holds colour
// index 0 wherever the data writes nothing. Returns an empty string, or why the data is refused.
std::string decodeRlePixels(std::span<const std::byte> file, const BmpLayout& layout,
                            std::uint32_t* pixels);

} // namespace marquelle::platform::bmp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/ScreenPicture.h"

#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace marquelle::platform {

// A picture's pixels as pixman reads them, handed out a band of rows at a time, so that a source
// that is still being read (a file) never has to be in memory whole.
struct PictureRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
    pixman_format_code_t format = PIXMAN_x8r8g8b8;
    pixman_indexed_t* palette = nullptr; // for the indexed formats
    std::size_t strideBytes = 0;         // a multiple of four
    bool bottomUp = false;               // rows lie in memory from the picture's bottom up
    // The rows [top, bottom), counted from the picture's top: the address of the first of them
    // in memory (for bottom-up rows that is row bottom - 1), four-byte aligned; null if they
    // cannot be had. The address stays good until the next call.
    std::function<const std::byte*(std::int32_t top, std::int32_t bottom)> band;
};

// Fills `picture` (its area already the visible part of `placed`, its pixels not yet made) with
// `rows` resampled to the size of `placed`: bilinear with the edges repeated outwards, or copied
// when the sizes agree. The layout is `opaqueLayout`, or Argb when the source has alpha. False
// when the rows could not be had or pixman refused.
bool scalePictureRows(const PictureRows& rows, Rect placed, PixelLayout opaqueLayout,
                      ScreenPicture& picture);

} // namespace marquelle::platform

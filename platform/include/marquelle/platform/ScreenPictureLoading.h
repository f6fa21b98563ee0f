// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Bitmap.h"
#include "marquelle/platform/ScreenPicture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace marquelle::platform {

// `bitmap` resampled to the size of `placed` (bilinear, or copied when the sizes agree), keeping
// only what lies on a screen of `screen`, in `opaqueLayout`. A picture whose prepared pixels
// carry transparency keeps it, in PixelLayout::Argb. Any thread.
ScreenPicture makeScreenPicture(const Bitmap& bitmap, Rect placed, Size screen,
                                PixelLayout opaqueLayout);

// Where a picture goes on the screen, decided from its own size once its file has been read.
using PicturePlacement = std::function<Rect(Size picture)>;

struct ScreenPictureLoad {
    bool ok = false;
    std::string error;          // as loadImageFile gives it
    Size size;                  // the picture's own size
    std::uint16_t bitCount = 0; // as Bitmap::bitCount
    ScreenPicture picture;
};

// Reads a picture file and makes it ready for the screen, like loadImageFile followed by
// makeScreenPicture, with the same results and errors, but without ever holding the whole file
// and the whole decoded picture at once: an uncompressed BMP is scaled from the file a band of
// rows at a time, and other formats from their decoder's own pixels.
ScreenPictureLoad loadScreenPicture(const std::string& path, Size screen, PixelLayout opaqueLayout,
                                    const PicturePlacement& place);

} // namespace marquelle::platform

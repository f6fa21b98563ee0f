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
    std::string warning; // the decoder's first complaint about data it could decode anyway
};

// Reads a picture file and makes it ready for the screen, like loadImageFile followed by
// makeScreenPicture, with the same results and errors. This is the one reader of pictures:
// the format is told from the file's first bytes (BMP, PNG, JPEG, GIF or WebP, nothing else),
// its declared size is checked against the limits before anything of that size is made, and
// the file is read with read(), never mapped. The whole file and the whole decoded picture are
// never held at once: an uncompressed BMP is scaled from the file a band of rows at a time, a
// PNG or JPEG as its rows decode (a JPEG decoded at the eighth, quarter or half of its size
// when the screen needs no more), a WebP scaled by its decoder.
ScreenPictureLoad loadScreenPicture(const std::string& path, Size screen, PixelLayout opaqueLayout,
                                    const PicturePlacement& place);

// Whether a picture file can be shown, decided exactly as loadScreenPicture decides it (every
// row decoded), but scaled for no screen: `ok`, `error`, `size` and `bitCount`, no pixels.
ScreenPictureLoad checkPictureFile(const std::string& path);

// What a picture file declares, from its headers alone: `ok`, `size` and `bitCount` as
// checkPictureFile gives them for an undamaged file, and its errors for a file that is missing,
// not a picture, or too large. The pixel data is not decoded, so damage there goes unseen.
ScreenPictureLoad readPictureSize(const std::string& path);

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureSource.h"
#include "PixmanScaling.h"

#include "marquelle/platform/ScreenPicture.h"

#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marquelle::platform {

// Why a picture of this size is not shown (the words the BMP reader uses), or empty.
std::string pictureSizeRefusal(std::int64_t width, std::int64_t height);

// A decoder that gives a picture's rows once each, from the top down, as its library decodes
// them: the whole picture is never held unless the format needs it (an interlaced PNG, a
// progressive JPEG's coefficients).
class RowDecoder {
  public:
    virtual ~RowDecoder() = default;
    // Decodes the next `count` rows, `strideBytes` apart; false when the data is damaged or
    // ends early (error() says why).
    virtual bool readRows(std::byte* into, std::int32_t count) = 0;

    // The picture as the file declares it, and the depth traced for it.
    Size declared;
    std::uint16_t bitCount = 24;
    // The rows given: the declared size, or smaller where the library scales while decoding.
    std::int32_t width = 0;
    std::int32_t height = 0;
    pixman_format_code_t format = PIXMAN_x8r8g8b8;
    std::size_t strideBytes = 0;
    std::string error;
    std::string warning; // the library's first complaint about data it decoded anyway
};

// The size a decoder should give its rows when the picture is placed over `placed`: the
// smallest it can that is not smaller than `placed` (nothing to show: as small as it can).
struct WantedRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Each opens the data, reads the headers and checks the declared size against the limits;
// nothing (with `error` set) when the data is not such a picture, is damaged or too large.
// `place` is asked where the picture goes once its size is known.
std::unique_ptr<RowDecoder> openPngDecoder(PictureSource& source, std::string& error);
std::unique_ptr<RowDecoder> openGifDecoder(PictureSource& source, std::string& error);
std::unique_ptr<RowDecoder> openJpegDecoder(PictureSource& source,
                                            const std::function<WantedRows(Size)>& wanted,
                                            std::string& error);
std::unique_ptr<RowDecoder> openWebpDecoder(PictureSource& source,
                                            const std::function<WantedRows(Size)>& wanted,
                                            std::string& error);

// Reads every row of `decoder`, scaling those that show into `picture` (its area already set,
// empty when nothing shows). False with the decoder's error when a row cannot be had.
bool scaleDecodedRows(RowDecoder& decoder, Rect placed, PixelLayout opaqueLayout,
                      ScreenPicture& picture);

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpLayout.h"
#include "BmpPixels.h"
#include "BmpRle.h"

#include "marquelle/platform/Bitmap.h"

#include <new>

namespace marquelle::platform {

namespace {

DecodeResult decodeCheckedBmp(std::span<const std::byte> file, std::int64_t maximumPixelCount) {
    DecodeResult result;
    // When the file is refused, readBmpLayout leaves the reason in result.error and gives no
    // layout.
    const std::optional<bmp::BmpLayout> layout =
        bmp::readBmpLayout(file, maximumPixelCount, result.error);
    if (!layout) {
        return result;
    }
    Bitmap& bitmap = result.bitmap;
    bitmap.width = layout->width;
    bitmap.height = layout->height;
    bitmap.bitCount = layout->bitCount;
    const auto pixelCount = static_cast<std::size_t>(layout->width) * layout->height;
    if (layout->compression == bmp::BmpCompression::Rle8 ||
        layout->compression == bmp::BmpCompression::Rle4) {
        // The pixels are filled with palette entry 0 first, because delta and early end-of-line
        // commands leave pixels unwritten.
        bitmap.pixels.assign(pixelCount, layout->palette[0]);
        result.error = bmp::decodeRlePixels(file, *layout, bitmap.pixels.data());
        if (!result.error.empty()) {
            // A refused RLE file returns an empty bitmap, so no half-decoded pixels go out with ok
            // false.
            result.bitmap = Bitmap{};
            return result;
        }
    } else {
        bitmap.pixels.resize(pixelCount);
        bmp::decodeUncompressedPixels(file, *layout, bitmap.pixels.data());
    }
    result.ok = true;
    return result;
}

} // namespace

DecodeResult decodeBmp(std::span<const std::byte> file) {
    return decodeBmp(file, maximumPicturePixels);
}

// A machine without the memory for a picture the checks let through refuses the file like a
// damaged one.
DecodeResult decodeBmp(std::span<const std::byte> file, std::int64_t maximumPixelCount) {
    // bad_alloc can come from assign or resize above. It turns into an ordinary refusal instead of
    // leaving the call.
    try {
        return decodeCheckedBmp(file, maximumPixelCount);
    } catch (const std::bad_alloc&) {
        DecodeResult result;
        result.error = "not enough memory for the picture";
        return result;
    }
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPictureCore.h"

#include "marquelle/platform/Bitmap.h"

namespace marquelle::platform {

namespace {

// The picture at its own size on a screen that holds the largest one, in the Bitmap's layout.
DecodeResult decodeWhole(PictureSource& source) {
    // The placement puts the picture at the origin at its own size, so it is decoded unscaled into
    // the Bitmap.
    const ScreenPictureLoad load = loadScreenPicture(
        source, {maximumImageSide, maximumImageSide}, PixelLayout::Argb, [](Size picture) {
            return Rect{0, 0, picture.width, picture.height};
        });
    DecodeResult result;
    result.ok = load.ok;
    result.error = load.error;
    if (load.ok) {
        result.bitmap.width = load.size.width;
        result.bitmap.height = load.size.height;
        result.bitmap.bitCount = load.bitCount;
        // Only a successful load fills the bitmap; on failure it stays empty and only the error is
        // passed on.
        result.bitmap.pixels = load.picture.pixels;
    }
    return result;
}

} // namespace

DecodeResult decodeImage(std::span<const std::byte> file) {
    const std::unique_ptr<PictureSource> source = PictureSource::inMemory(file);
    return decodeWhole(*source);
}

DecodeResult loadImageFile(const std::string& path) {
    std::string error;
    const std::unique_ptr<PictureSource> source = PictureSource::open(path, error);
    DecodeResult result;
    if (!source) {
        // A source that cannot be opened gives an error naming the path and the reason open gave.
        result.error = "cannot open " + path + ": " + error;
        return result;
    }
    result = decodeWhole(*source);
    if (!result.ok) {
        // Decoding errors are prefixed with the path, so the caller can tell which file was
        // refused.
        result.error = path + ": " + result.error;
    }
    return result;
}

} // namespace marquelle::platform

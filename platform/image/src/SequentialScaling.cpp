// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureDecoders.h"

#include "marquelle/platform/Bitmap.h"

#include <cstring>
#include <new>
#include <vector>

namespace marquelle::platform {

std::string pictureSizeRefusal(std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) {
        return "image size " + size + " has no pixels";
    }
    if (width > maximumImageSide || height > maximumImageSide) {
        return "image size " + size + " exceeds the largest side of " +
               std::to_string(maximumImageSide) + " pixels";
    }
    if (width * height > maximumPicturePixels) {
        return "image size " + size + " exceeds the limit of " +
               std::to_string(maximumPicturePixels) + " pixels";
    }
    return {};
}

namespace {

// The rows the scaling asks for, from a decoder that gives each row once: the rows of the
// last band are kept, those the scaling passes over are decoded into one row and dropped.
class RowWindow {
  public:
    explicit RowWindow(RowDecoder& decoder) : decoder_(decoder) {}

    const std::byte* band(std::int32_t top, std::int32_t bottom) {
        const std::size_t stride = decoder_.strideBytes;
        if (top < windowTop_ || !skipTo(top)) {
            return nullptr;
        }
        if (top > windowTop_) {
            const std::int32_t kept = decoded_ - top;
            std::memmove(window_.data(), window_.data() + (top - windowTop_) * stride,
                         static_cast<std::size_t>(kept) * stride);
            windowTop_ = top;
        }
        window_.resize(static_cast<std::size_t>(bottom - windowTop_) * stride);
        if (bottom > decoded_ &&
            !decoder_.readRows(window_.data() + (decoded_ - windowTop_) * stride,
                               bottom - decoded_)) {
            return nullptr;
        }
        decoded_ = std::max(decoded_, bottom);
        return window_.data();
    }

    // The rows nobody looks at still have to decode: a damaged end refuses the picture in
    // every mode, whatever part of it shows.
    bool finish() { return skipTo(decoder_.height); }

  private:
    // Decodes and drops the rows before `row` that the window does not hold yet.
    bool skipTo(std::int32_t row) {
        if (row <= decoded_) {
            return true;
        }
        scratch_.resize(decoder_.strideBytes);
        for (; decoded_ < row; ++decoded_) {
            if (!decoder_.readRows(scratch_.data(), 1)) {
                return false;
            }
        }
        window_.clear();
        windowTop_ = row;
        return true;
    }

    RowDecoder& decoder_;
    std::vector<std::byte> window_; // rows [windowTop_, decoded_)
    std::vector<std::byte> scratch_;
    std::int32_t windowTop_ = 0;
    std::int32_t decoded_ = 0;
};

} // namespace

bool scaleDecodedRows(RowDecoder& decoder, Rect placed, PixelLayout opaqueLayout,
                      ScreenPicture& picture) {
    try {
        RowWindow window(decoder);
        if (!picture.empty()) {
            const PictureRows rows{decoder.width,
                                   decoder.height,
                                   decoder.format,
                                   nullptr,
                                   decoder.strideBytes,
                                   false,
                                   [&window](std::int32_t top, std::int32_t bottom) {
                                       return window.band(top, bottom);
                                   }};
            if (!scalePictureRows(rows, placed, opaqueLayout, picture)) {
                if (decoder.error.empty()) {
                    decoder.error = "cannot scale the picture";
                }
                return false;
            }
        }
        return window.finish();
    } catch (const std::bad_alloc&) {
        decoder.error = "not enough memory for the picture";
        return false;
    }
}

} // namespace marquelle::platform

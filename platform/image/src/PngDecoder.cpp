// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureDecoders.h"

#include "marquelle/platform/Bitmap.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace marquelle::platform {
namespace {

// Ancillary chunks (profiles, text) are kept small: a few bytes of a compressed chunk may
// otherwise unpack to the library's whole allowance.
constexpr png_alloc_size_t largestChunkBytes = 4u << 20;

// libpng reports errors by a long jump back into the function that set it up: every function
// below that calls into it sets its own jump point and holds nothing that needs destroying.
class PngDecoder final : public RowDecoder {
  public:
    explicit PngDecoder(PictureSource& source) : source_(source) {}
    ~PngDecoder() override { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool open() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
        if (info_ == nullptr) {
            error = "not enough memory for the picture";
            return false;
        }
        if (!readInfo()) {
            return false;
        }
        declared = {static_cast<std::int32_t>(declaredWidth_),
                    static_cast<std::int32_t>(declaredHeight_)};
        error = pictureSizeRefusal(declaredWidth_, declaredHeight_);
        if (!error.empty() || !prepareRows()) {
            return false;
        }
        width = declared.width;
        height = declared.height;
        format = alpha_ ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
        bitCount = alpha_ ? 32 : 24;
        strideBytes = static_cast<std::size_t>(width) * 4;
        if (rowBytes_ != strideBytes) {
            error = "unexpected row size";
            return false;
        }
        return true;
    }

    bool readRows(std::byte* into, std::int32_t count) override {
        if (interlaced_) {
            return copyWholeRows(into, count);
        }
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        for (std::int32_t row = 0; row < count; ++row) {
            png_read_row(png_, reinterpret_cast<png_bytep>(into) + row * strideBytes, nullptr);
        }
        return true;
    }

  private:
    static void onError(png_structp png, png_const_charp message) {
        auto* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png));
        if (decoder->error.empty()) {
            decoder->error = message;
        }
        png_longjmp(png, 1);
    }
    // Warnings are kept, never printed: a damaged file may give one for every chunk it holds.
    static void onWarning(png_structp png, png_const_charp message) {
        auto* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png));
        if (decoder->warning.empty()) {
            decoder->warning = message;
        }
    }
    // The end of the data is an error, never a short read for the library to try again.
    static void onRead(png_structp png, png_bytep into, png_size_t length) {
        auto* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
        const std::size_t got = decoder->source_.read(decoder->offset_, length, into);
        decoder->offset_ += got;
        if (got != length) {
            png_error(png, "the picture's data ends early");
        }
    }

    bool readInfo() {
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        png_set_read_fn(png_, this, onRead);
        // The size is checked against our own limits, in our own words, once it is known.
        png_set_user_limits(png_, PNG_USER_WIDTH_MAX, PNG_USER_HEIGHT_MAX);
        png_set_chunk_malloc_max(png_, largestChunkBytes);
        png_read_info(png_, info_);
        declaredWidth_ = png_get_image_width(png_, info_);
        declaredHeight_ = png_get_image_height(png_, info_);
        return true;
    }

    bool prepareRows() {
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        const int colourType = png_get_color_type(png_, info_);
        alpha_ = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                 png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        // Every kind becomes four bytes a pixel, blue first: what pixman reads fastest.
        png_set_expand(png_);
        png_set_strip_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_bgr(png_);
        if (!alpha_) {
            png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        }
        interlaced_ = png_set_interlace_handling(png_) > 1;
        png_read_update_info(png_, info_);
        rowBytes_ = png_get_rowbytes(png_, info_);
        return true;
    }

    // An interlaced picture is only whole after its last pass: it is decoded at once.
    bool copyWholeRows(std::byte* into, std::int32_t count) {
        if (whole_.empty()) {
            try {
                whole_.resize(strideBytes * static_cast<std::size_t>(height));
                rows_.resize(static_cast<std::size_t>(height));
            } catch (const std::bad_alloc&) {
                error = "not enough memory for the picture";
                return false;
            }
            for (std::size_t row = 0; row < rows_.size(); ++row) {
                rows_[row] = reinterpret_cast<png_bytep>(whole_.data() + row * strideBytes);
            }
            if (!readImage()) {
                return false;
            }
        }
        const std::size_t bytes = static_cast<std::size_t>(count) * strideBytes;
        std::memcpy(into, whole_.data() + nextRow_ * strideBytes, bytes);
        nextRow_ += static_cast<std::size_t>(count);
        return true;
    }

    bool readImage() {
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        png_read_image(png_, rows_.data());
        return true;
    }

    PictureSource& source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::uint64_t offset_ = 0;
    bool interlaced_ = false;
    bool alpha_ = false;
    png_uint_32 declaredWidth_ = 0;
    png_uint_32 declaredHeight_ = 0;
    std::size_t rowBytes_ = 0;
    std::vector<std::byte> whole_;
    std::vector<png_bytep> rows_;
    std::size_t nextRow_ = 0;
};

} // namespace

std::unique_ptr<RowDecoder> openPngDecoder(PictureSource& source, std::string& error) {
    auto decoder = std::make_unique<PngDecoder>(source);
    if (!decoder->open()) {
        error = decoder->error;
        return nullptr;
    }
    return decoder;
}

} // namespace marquelle::platform

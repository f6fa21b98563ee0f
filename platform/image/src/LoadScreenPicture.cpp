// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpLayout.h"
#include "DeclaredImageSize.h"
#include "PictureFile.h"
#include "PixmanScaling.h"

#include "marquelle/platform/ScreenPictureLoading.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace marquelle::platform {
namespace {

ScreenPictureLoad failed(std::string error) {
    ScreenPictureLoad load;
    load.error = std::move(error);
    return load;
}

// Everything the fast ways below do not take: decoded whole, then made ready.
ScreenPictureLoad fromDecoded(const DecodeResult& decoded, Size screen, PixelLayout layout,
                              const PicturePlacement& place) {
    if (!decoded.ok) {
        return failed(decoded.error);
    }
    const Bitmap& bitmap = decoded.bitmap;
    ScreenPictureLoad load{true, {}, {bitmap.width, bitmap.height}, bitmap.bitCount, {}};
    load.picture = makeScreenPicture(bitmap, place(load.size), screen, layout);
    return load;
}

// Uncompressed rows that pixman reads as they are in the file.
std::optional<pixman_format_code_t> directFormat(const bmp::BmpLayout& layout) {
    if (layout.compression != bmp::BmpCompression::None) {
        return std::nullopt;
    }
    switch (layout.bitCount) {
    case 8:
        return PIXMAN_c8;
    case 24:
        return PIXMAN_r8g8b8;
    case 32:
        return PIXMAN_x8r8g8b8;
    default:
        return std::nullopt;
    }
}

ScreenPictureLoad scaleBmpFromFile(const PictureFile& file, const bmp::BmpLayout& layout,
                                   pixman_format_code_t format, Size screen,
                                   PixelLayout screenLayout, const PicturePlacement& place,
                                   const std::string& path) {
    ScreenPictureLoad load{true, {}, {layout.width, layout.height}, layout.bitCount, {}};
    const Rect placed = place(load.size);
    load.picture.area = visiblePart(placed, screen);
    if (load.picture.empty()) {
        return load;
    }
    std::unique_ptr<pixman_indexed_t> palette;
    if (format == PIXMAN_c8) {
        palette = std::make_unique<pixman_indexed_t>();
        palette->color = 1;
        std::copy(layout.palette.begin(), layout.palette.end(), palette->rgba);
    }
    std::vector<std::uint32_t> band;
    int readError = 0;
    const std::size_t stride = layout.rowStrideBytes;
    const PictureRows rows{
        layout.width,
        layout.height,
        format,
        palette.get(),
        stride,
        !layout.topDown,
        [&](std::int32_t top, std::int32_t bottom) -> const std::byte* {
            const auto first =
                static_cast<std::size_t>(layout.topDown ? top : layout.height - bottom);
            const std::size_t length = static_cast<std::size_t>(bottom - top) * stride;
            band.resize((length + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t));
            if (!file.read(layout.pixelOffset + first * stride, length, band.data())) {
                readError = errno;
                return nullptr;
            }
            return reinterpret_cast<const std::byte*>(band.data());
        }};
    if (!scalePictureRows(rows, placed, screenLayout, load.picture)) {
        return failed("cannot open " + path + ": " +
                      std::strerror(readError != 0 ? readError : EIO));
    }
    return load;
}

ScreenPictureLoad loadBmp(PictureFile& file, Size screen, PixelLayout layout,
                          const PicturePlacement& place, const std::string& path) {
    std::string error;
    const std::optional<bmp::BmpLayout> bmpLayout =
        bmp::readBmpLayout(file.bytes(), maximumPicturePixels, error);
    if (!bmpLayout) {
        return failed(path + ": " + error);
    }
    if (const auto format = directFormat(*bmpLayout)) {
        file.unmap();
        return scaleBmpFromFile(file, *bmpLayout, *format, screen, layout, place, path);
    }
    DecodeResult decoded = decodeBmp(file.bytes());
    file.unmap();
    if (!decoded.ok) {
        decoded.error = path + ": " + decoded.error;
    }
    return fromDecoded(decoded, screen, layout, place);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::optional<pixman_format_code_t> pixmanFormatOf(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_RGB24:
        return PIXMAN_b8g8r8;
    case SDL_PIXELFORMAT_BGR24:
        return PIXMAN_r8g8b8;
    case SDL_PIXELFORMAT_ARGB8888:
        return PIXMAN_a8r8g8b8;
    case SDL_PIXELFORMAT_ABGR8888:
        return PIXMAN_a8b8g8r8;
    case SDL_PIXELFORMAT_RGB888:
        return PIXMAN_x8r8g8b8;
    case SDL_PIXELFORMAT_BGR888:
        return PIXMAN_x8b8g8r8;
    default:
        return std::nullopt;
    }
}

bool hasTransparency(SDL_Surface* surface) {
    return SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->Amask != 0 ||
           SDL_HasColorKey(surface) == SDL_TRUE;
}

// A picture whose headers declare more than we decode is left to the checked way, which refuses
// it with its reason before the library allocates anything.
bool withinPictureLimits(std::span<const std::byte> bytes) {
    const auto declared = declaredImageSize(bytes);
    return !declared ||
           (declared->width <= maximumImageSide && declared->height <= maximumImageSide &&
            declared->width * declared->height <= maximumPicturePixels);
}

// The image library's own pixels scaled as they are; only formats pixman cannot read are
// converted first. Anything the library cannot read goes the usual way, for its error.
std::optional<ScreenPictureLoad> loadWithImageLibrary(PictureFile& file, Size screen,
                                                      PixelLayout layout,
                                                      const PicturePlacement& place) {
    const std::span<const std::byte> bytes = file.bytes();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) || !withinPictureLimits(bytes)) {
        return std::nullopt;
    }
    // The library sets its loaders up on first use, which is not safe from two threads at once.
    static std::once_flag initialised;
    std::call_once(initialised,
                   [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP); });
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePointer surface(stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr);
    file.unmap();
    if (!surface || surface->w > maximumImageSide || surface->h > maximumImageSide ||
        std::int64_t{surface->w} * surface->h > maximumPicturePixels) {
        return std::nullopt;
    }
    const std::uint16_t bitCount = hasTransparency(surface.get()) ? 32 : 24;
    if (!pixmanFormatOf(surface->format->format) || SDL_MUSTLOCK(surface.get())) {
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!surface) {
            return std::nullopt;
        }
    }
    ScreenPictureLoad load{true, {}, {surface->w, surface->h}, bitCount, {}};
    const Rect placed = place(load.size);
    load.picture.area = visiblePart(placed, screen);
    if (load.picture.empty()) {
        return load;
    }
    const auto* pixels = static_cast<const std::byte*>(surface->pixels);
    const auto pitch = static_cast<std::size_t>(surface->pitch);
    const PictureRows rows{surface->w,
                           surface->h,
                           *pixmanFormatOf(surface->format->format),
                           nullptr,
                           pitch,
                           false,
                           [pixels, pitch](std::int32_t top, std::int32_t) {
                               return pixels + static_cast<std::size_t>(top) * pitch;
                           }};
    if (!scalePictureRows(rows, placed, layout, load.picture)) {
        return std::nullopt;
    }
    return load;
}

bool startsWithBmpSignature(std::span<const std::byte> file) {
    return file.size() >= 2 && file[0] == std::byte{'B'} && file[1] == std::byte{'M'};
}

} // namespace

ScreenPictureLoad loadScreenPicture(const std::string& path, Size screen, PixelLayout layout,
                                    const PicturePlacement& place) {
    std::unique_ptr<PictureFile> file = PictureFile::open(path);
    if (file && startsWithBmpSignature(file->bytes())) {
        return loadBmp(*file, screen, layout, place, path);
    }
    if (file) {
        if (auto load = loadWithImageLibrary(*file, screen, layout, place)) {
            return std::move(*load);
        }
    }
    return fromDecoded(loadImageFile(path), screen, layout, place);
}

} // namespace marquelle::platform

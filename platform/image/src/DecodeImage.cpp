// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeclaredImageSize.h"
#include "marquelle/platform/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace marquelle::platform {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool startsWithBmpSignature(std::span<const std::byte> file) {
    return file.size() >= 2 && file[0] == std::byte{'B'} && file[1] == std::byte{'M'};
}

// The loaders of the optional formats are set up once, by whichever thread decodes first.
void initialiseImageLibrary() {
    static std::once_flag once;
    std::call_once(once,
                   [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP); });
}

DecodeResult failure(std::string error) {
    DecodeResult result;
    result.error = std::move(error);
    return result;
}

bool hasTransparency(SDL_Surface* surface) {
    return SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->Amask != 0 ||
           SDL_HasColorKey(surface) == SDL_TRUE;
}

Bitmap copyPixels(const SDL_Surface& surface, std::uint16_t bitCount) {
    Bitmap bitmap;
    bitmap.width = surface.w;
    bitmap.height = surface.h;
    bitmap.bitCount = bitCount;
    const auto width = static_cast<std::size_t>(surface.w);
    bitmap.pixels.resize(width * static_cast<std::size_t>(surface.h));
    const auto* rows = static_cast<const std::uint8_t*>(surface.pixels);
    for (std::size_t row = 0; row < static_cast<std::size_t>(surface.h); ++row) {
        std::memcpy(bitmap.pixels.data() + row * width, rows + row * surface.pitch,
                    width * sizeof(std::uint32_t));
    }
    return bitmap;
}

// Why a picture of this size is not used, or empty when it may be.
std::string sizeRefusal(std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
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

DecodeResult decodeWithImageLibrary(std::span<const std::byte> file) {
    initialiseImageLibrary();
    if (file.size() > static_cast<std::size_t>(INT_MAX)) {
        return failure("file is too large to decode");
    }
    // A small compressed file can declare a picture of gigabytes; the library would allocate
    // it all before we could look.
    if (const auto declared = declaredImageSize(file)) {
        if (std::string refused = sizeRefusal(declared->width, declared->height);
            !refused.empty()) {
            return failure(std::move(refused));
        }
    }
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (stream == nullptr) {
        return failure(std::string("cannot read the picture: ") + SDL_GetError());
    }
    const SurfacePointer loaded(IMG_Load_RW(stream, 1));
    if (!loaded) {
        return failure(std::string("cannot decode the picture: ") + IMG_GetError());
    }
    if (std::string refused = sizeRefusal(loaded->w, loaded->h); !refused.empty()) {
        return failure(std::move(refused));
    }
    const std::uint16_t bitCount = hasTransparency(loaded.get()) ? 32 : 24;
    const SurfacePointer converted(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) {
        return failure(std::string("cannot convert the picture: ") + SDL_GetError());
    }
    DecodeResult result;
    try {
        result.bitmap = copyPixels(*converted, bitCount);
    } catch (const std::bad_alloc&) {
        return failure("not enough memory for the picture");
    }
    result.ok = true;
    return result;
}

} // namespace

DecodeResult decodeImage(std::span<const std::byte> file) {
    if (file.empty()) {
        return failure("file is empty");
    }
    if (startsWithBmpSignature(file)) {
        return decodeBmp(file);
    }
    return decodeWithImageLibrary(file);
}

} // namespace marquelle::platform

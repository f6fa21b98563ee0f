/*
 * Draws part of a bitmap through an SDL renderer, cut into tiles no larger than the renderer's
 * texture limit. Each tile goes into a temporary static texture, is copied to its scaled share of
 * the destination, and is then destroyed. Every tile's destination comes from one overall scale,
 * so together the tiles cover the destination rectangle.
 */
#include "SdlBitmapCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace marquelle::platform {
namespace {

struct Scale {
    double x = 1.0;
    double y = 1.0;
};

SDL_Point largestTile(SDL_Renderer* renderer, const SDL_Rect& source) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // 0 means the renderer sets no limit.
    const int width = info.max_texture_width > 0 ? info.max_texture_width : source.w;
    const int height = info.max_texture_height > 0 ? info.max_texture_height : source.h;
    // A part smaller than the limit becomes a single tile of its own size.
    return {std::min(width, source.w), std::min(height, source.h)};
}

void copyTile(SDL_Renderer* renderer, const Bitmap& bitmap, const SDL_Rect& tile,
              const SDL_FRect& destination, SDL_ScaleMode scaleMode) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, tile.w, tile.h);
    if (texture == nullptr) {
        return;
    }
    // Opaque pixels replace the screen; a picture with transparency shows the screen through.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, scaleMode);
    // Index of the tile's top-left pixel. With a pitch of one whole bitmap row, SDL_UpdateTexture
    // reads tile.w pixels from each row and then steps on to the next row.
    const std::size_t firstPixel =
        static_cast<std::size_t>(tile.y) * static_cast<std::size_t>(bitmap.width) +
        static_cast<std::size_t>(tile.x);
    SDL_UpdateTexture(texture, nullptr, bitmap.pixels.data() + firstPixel,
                      bitmap.width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderCopyF(renderer, texture, nullptr, &destination);
    SDL_DestroyTexture(texture);
}

SDL_FRect tileDestination(const SDL_Rect& source, const SDL_Rect& destination, Scale scale,
                          const SDL_Rect& tile) {
    const double left = destination.x + (tile.x - source.x) * scale.x;
    const double top = destination.y + (tile.y - source.y) * scale.y;
    // Both edges come from the same formula and the size is their difference. Neighbouring tiles
    // therefore share an edge, with no gap or overlap from rounding.
    const double right = destination.x + (tile.x - source.x + tile.w) * scale.x;
    const double bottom = destination.y + (tile.y - source.y + tile.h) * scale.y;
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
            static_cast<float>(bottom - top)};
}

} // namespace

bool isDrawable(const Bitmap& bitmap) {
    return bitmap.width > 0 && bitmap.height > 0 &&
           bitmap.pixels.size() >=
               static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
}

void copyBitmapPart(SDL_Renderer* renderer, const Bitmap& bitmap, const SDL_Rect& source,
                    const SDL_Rect& destination, SDL_ScaleMode scaleMode) {
    // An empty source draws nothing, which also avoids dividing by zero below.
    if (source.w <= 0 || source.h <= 0) {
        return;
    }
    // Example: a source 10000 pixels wide drawn 5000 wide with a texture limit of 8192 gives a
    // scale of 0.5. The tiles are then 8192 and 1808 wide and land at 0 and 4096.
    const Scale scale{static_cast<double>(destination.w) / source.w,
                      static_cast<double>(destination.h) / source.h};
    const SDL_Point tileSize = largestTile(renderer, source);
    for (int y = source.y; y < source.y + source.h; y += tileSize.y) {
        for (int x = source.x; x < source.x + source.w; x += tileSize.x) {
            const SDL_Rect tile{x, y, std::min(tileSize.x, source.x + source.w - x),
                                std::min(tileSize.y, source.y + source.h - y)};
            copyTile(renderer, bitmap, tile, tileDestination(source, destination, scale, tile),
                     scaleMode);
        }
    }
}

} // namespace marquelle::platform

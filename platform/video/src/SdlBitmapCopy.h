#pragma once

#include "marquelle/platform/Bitmap.h"

#include <SDL.h>

namespace marquelle::platform {

// True when the bitmap has a positive size and all of its pixels.
bool isDrawable(const Bitmap& bitmap);

// Copies the `source` part of `bitmap` onto `destination` of the renderer's current target,
// scaled with `scaleMode`. Parts larger than the renderer's biggest texture go in tiles.
void copyBitmapPart(SDL_Renderer* renderer, const Bitmap& bitmap, const SDL_Rect& source,
                    const SDL_Rect& destination, SDL_ScaleMode scaleMode);

} // namespace marquelle::platform

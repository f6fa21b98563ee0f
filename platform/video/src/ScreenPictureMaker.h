#pragma once

#include "marquelle/platform/Bitmap.h"
#include "marquelle/platform/ScreenPicture.h"

namespace marquelle::platform {

// `bitmap` resampled to the size of `placed` (bilinear, or copied when the sizes agree), keeping
// only what lies on the screen, in `opaqueLayout`. A picture whose prepared pixels carry
// transparency keeps it, in PixelLayout::Argb. Any thread.
ScreenPicture makeScreenPicture(const Bitmap& bitmap, Rect placed, Size screen,
                                PixelLayout opaqueLayout);

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace marquelle::platform {

// Rectangles and points in screen coordinates with the origin at the lower left, as the show
// computes them: x to the right, y upwards; `right` and `top` are exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
};
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// How the screen stores a pixel in 32 bits. The window back end names the layout of its screen;
// a picture with transparency keeps its alpha in `Argb`.
enum class PixelLayout : std::uint8_t {
    Argb, // 0xAARRGGBB
    Xrgb, // 0x..RRGGBB, the top byte unused
    Abgr, // 0xAABBGGRR
    Xbgr, // 0x..BBGGRR
};

// A picture made ready for one place on one screen: only the part that lies on the screen,
// already scaled to the size it is shown at and stored in the screen's own layout, so that
// drawing it is a copy. Made on the picture's load thread; an empty `area` means nothing of the
// picture would be seen.
struct ScreenPicture {
    Rect area; // where the pixels go, inside the screen
    PixelLayout layout = PixelLayout::Argb;
    bool transparent = false;          // alpha below full lets the screen show through
    std::vector<std::uint32_t> pixels; // rows top-down, (area.right - area.left) a row

    [[nodiscard]] std::int32_t width() const { return area.right - area.left; }
    [[nodiscard]] std::int32_t height() const { return area.top - area.bottom; }
    [[nodiscard]] bool empty() const { return width() <= 0 || height() <= 0; }
};

// The part of a rectangle placed in show coordinates that lies on a screen of `screen`; all zero
// when none of it does.
inline Rect visiblePart(Rect placed, Size screen) {
    const Rect visible{std::max(placed.left, 0), std::max(placed.bottom, 0),
                       std::min(placed.right, screen.width), std::min(placed.top, screen.height)};
    if (visible.right <= visible.left || visible.top <= visible.bottom) {
        return {};
    }
    return visible;
}

// Whether a decoded picture carries transparency of its own (only such pictures are blended).
inline bool hasTransparency(const Bitmap& bitmap) {
    return bitmap.bitCount == 32;
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marquelle::platform {

// A rectangle in pixels, origin at the upper left of its parent.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Templates give positions and sizes in dialog units with the origin at the lower left of the
// parent; widgets want pixels from the upper left. One conversion serves every template, so
// controls of different dialogs line up the same way: 3/2 pixel per horizontal unit, 2 per
// vertical unit.
constexpr int horizontalPixels(int dialogUnits) {
    return dialogUnits * 3 / 2;
}

constexpr int verticalPixels(int dialogUnits) {
    return dialogUnits * 2;
}

constexpr PixelRect dialogUnitsToPixels(int x, int y, int cx, int cy, int parentCy) {
    return {horizontalPixels(x), verticalPixels(parentCy - y - cy), horizontalPixels(cx),
            verticalPixels(cy)};
}

} // namespace marquelle::platform

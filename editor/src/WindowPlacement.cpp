// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include "marquelle/platform/TemplateScale.h"

namespace marquelle::editor {
namespace {

constexpr int normalWidth = 429;
constexpr int normalHeight = 341;
constexpr int logoWidth = 299;
constexpr int logoHeight = 170;

} // namespace

ScreenPlacement mainWindowPlacement(int screenWidth, int screenHeight) {
    // The window grows on the larger screens as its templates do.
    const platform::TemplateScale scale = platform::templateScaleForScreen(screenWidth);
    const int width = static_cast<int>(normalWidth * scale.width);
    const int height = static_cast<int>(normalHeight * scale.height);
    return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, width, height};
}

ScreenPlacement logoPlacement(int screenWidth, int screenHeight) {
    return {screenWidth / 2 - 149, screenHeight / 2 - 85, logoWidth, logoHeight};
}

int topFromScreenTop(const ScreenPlacement& placement, int screenHeight) {
    return screenHeight - placement.y - placement.height;
}

} // namespace marquelle::editor

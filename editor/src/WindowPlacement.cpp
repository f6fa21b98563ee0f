#include "WindowPlacement.h"

namespace marquelle::editor {
namespace {

constexpr int normalWidth = 429;
constexpr int normalHeight = 341;
constexpr double largeWidthFactor = 1.327;
constexpr double largeHeightFactor = 1.227;
constexpr int logoWidth = 299;
constexpr int logoHeight = 170;

} // namespace

ScreenPlacement mainWindowPlacement(int screenWidth, int screenHeight) {
    int width = normalWidth;
    int height = normalHeight;
    if (screenWidth == 1024 || screenWidth == 1280) {
        width = static_cast<int>(normalWidth * largeWidthFactor);
        height = static_cast<int>(normalHeight * largeHeightFactor);
    }
    return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, width, height};
}

ScreenPlacement logoPlacement(int screenWidth, int screenHeight) {
    return {screenWidth / 2 - 149, screenHeight / 2 - 85, logoWidth, logoHeight};
}

int topFromScreenTop(const ScreenPlacement& placement, int screenHeight) {
    return screenHeight - placement.y - placement.height;
}

} // namespace marquelle::editor

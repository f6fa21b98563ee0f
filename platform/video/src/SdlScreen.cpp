#include "SdlScreen.h"

#include "SdlBitmapCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>

namespace marquelle::platform {
namespace {

bool fitsInInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Drivers that have no screen anybody could look at, where a message box would never be seen
// (and some would wait forever for its button).
bool hasNoVisibleScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "offscreen") == 0;
}

} // namespace

SdlScreen::~SdlScreen() {
    if (content_ != nullptr) {
        SDL_DestroyTexture(content_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool SdlScreen::open(const std::string& title) {
    // A presentation stays on screen when a message box or another program takes the focus, and
    // closing the window is the window procedure's decision, not a quit of the whole program.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted_ || !openWindow(title) || !openRenderer()) {
        std::cerr << "cannot open the presentation window: " << SDL_GetError() << std::endl;
        return false;
    }
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_ENABLE);
    takeFocus();
    present();
    return true;
}

bool SdlScreen::openWindow(const std::string& title) {
    SDL_DisplayMode mode{};
    SDL_Rect bounds{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0) {
        return false;
    }
    // Without a window manager the full-screen flag alone leaves the window at the size asked
    // for, so ask for the whole display.
    window_ =
        SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, mode.w, mode.h,
                         SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    size_ = {mode.w, mode.h};
    return window_ != nullptr;
}

bool SdlScreen::openRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        return false;
    }
    content_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 size_.width, size_.height);
    if (content_ == nullptr || SDL_SetRenderTarget(renderer_, content_) != 0) {
        return false;
    }
    SDL_SetTextureBlendMode(content_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    return true;
}

void SdlScreen::takeFocus() {
    SDL_RaiseWindow(window_);
    // Without a window manager raising does not move the keyboard focus; with one this may be
    // refused, which is fine.
    SDL_SetWindowInputFocus(window_);
}

std::optional<SdlScreen::WindowRect> SdlScreen::toWindowRect(Rect area) const {
    const WindowRect rect{area.left, std::int64_t{size_.height} - area.top,
                          std::int64_t{area.right} - area.left,
                          std::int64_t{area.top} - area.bottom};
    if (rect.width <= 0 || rect.height <= 0) {
        return std::nullopt;
    }
    return rect;
}

std::optional<SDL_Rect> SdlScreen::visiblePart(const WindowRect& rect) const {
    const std::int64_t left = std::max<std::int64_t>(rect.left, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.top, 0);
    const std::int64_t right = std::min<std::int64_t>(rect.left + rect.width, size_.width);
    const std::int64_t bottom = std::min<std::int64_t>(rect.top + rect.height, size_.height);
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return SDL_Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
}

void SdlScreen::drawBitmap(const Bitmap& bitmap, Point lowerLeft) {
    if (!isDrawable(bitmap)) {
        return;
    }
    const WindowRect placed{lowerLeft.x, std::int64_t{size_.height} - lowerLeft.y - bitmap.height,
                            bitmap.width, bitmap.height};
    const auto visible = visiblePart(placed);
    if (!visible) {
        return;
    }
    const SDL_Rect source{static_cast<int>(visible->x - placed.left),
                          static_cast<int>(visible->y - placed.top), visible->w, visible->h};
    copyBitmapPart(renderer_, bitmap, source, *visible, SDL_ScaleModeNearest);
    present();
}

void SdlScreen::drawBitmapStretched(const Bitmap& bitmap, Rect target) {
    const auto destination = toWindowRect(target);
    // Scaling needs the whole target; one too large for the renderer's numbers is no picture.
    if (!isDrawable(bitmap) || !destination || !fitsInInt(destination->top) ||
        !fitsInInt(destination->width) || !fitsInInt(destination->height)) {
        return;
    }
    const SDL_Rect whole{static_cast<int>(destination->left), static_cast<int>(destination->top),
                         static_cast<int>(destination->width),
                         static_cast<int>(destination->height)};
    copyBitmapPart(renderer_, bitmap, {0, 0, bitmap.width, bitmap.height}, whole,
                   SDL_ScaleModeLinear);
    present();
}

void SdlScreen::fillBlack(Rect area) {
    const auto destination = toWindowRect(area);
    const auto visible = destination ? visiblePart(*destination) : std::nullopt;
    if (!visible) {
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderFillRect(renderer_, &*visible);
    present();
}

void SdlScreen::repaintBlack() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    present();
}

void SdlScreen::present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, content_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, content_);
}

Bitmap SdlScreen::readPixels() {
    Bitmap result{size_.width, size_.height, 32, {}};
    result.pixels.resize(static_cast<std::size_t>(size_.width) *
                         static_cast<std::size_t>(size_.height));
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, result.pixels.data(),
                         size_.width * static_cast<int>(sizeof(std::uint32_t)));
    for (std::uint32_t& pixel : result.pixels) {
        pixel |= 0xFF000000u;
    }
    return result;
}

void SdlScreen::showMessage(const std::string& text, const std::string& title) {
    if (hasNoVisibleScreen() || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(),
                                                         text.c_str(), window_) != 0) {
        std::cerr << title << ": " << text << std::endl;
    }
}

} // namespace marquelle::platform

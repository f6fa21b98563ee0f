// SPDX-License-Identifier: GPL-3.0-or-later
#include "SdlScreen.h"

#include "WindowSetup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string_view>

namespace marquelle::platform {
namespace {

Uint32 sdlFormat(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Argb:
        return SDL_PIXELFORMAT_ARGB8888;
    case PixelLayout::Xrgb:
        return SDL_PIXELFORMAT_RGB888;
    case PixelLayout::Abgr:
        return SDL_PIXELFORMAT_ABGR8888;
    case PixelLayout::Xbgr:
        return SDL_PIXELFORMAT_BGR888;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// The window's own layout where it is one of ours, so that nothing converts pixels on their way
// out; any other keeps the general one.
PixelLayout layoutOf(Uint32 windowFormat) {
    switch (windowFormat) {
    case SDL_PIXELFORMAT_RGB888:
        return PixelLayout::Xrgb;
    case SDL_PIXELFORMAT_BGR888:
        return PixelLayout::Xbgr;
    case SDL_PIXELFORMAT_ABGR8888:
        return PixelLayout::Abgr;
    default:
        return PixelLayout::Argb;
    }
}

// Drivers that have no screen anybody could look at, where a message box would never be seen
// (and some would wait forever for its button).
// The SDL display that is exactly this monitor, or -1.
int displayOf(const Monitor& monitor) {
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.x == monitor.x &&
            bounds.y == monitor.y && bounds.w == monitor.width && bounds.h == monitor.height) {
            return display;
        }
    }
    return -1;
}

bool hasNoVisibleScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "offscreen") == 0;
}

} // namespace

SdlScreen::~SdlScreen() {
    for (SDL_Texture* texture : pictureTextures_) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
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

bool SdlScreen::open(const std::string& title, const std::optional<Monitor>& monitor) {
    // A presentation stays on screen when a message box or another program takes the focus, and
    // closing the window is the window procedure's decision, not a quit of the whole program.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted_ || !onADisplay()) {
        // No display: the caller says so, in its own words.
        return false;
    }
    const WindowSetup setup = chooseWindowSetup();
    if (setup.rendererName == "software") {
        // SDL would otherwise hand the software renderer's frames to OpenGL on X11, which is
        // what this choice avoids.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!openWindow(title, setup.windowFlags, monitor) ||
        !openRenderer(setup.rendererName.empty() ? nullptr : setup.rendererName.c_str()) ||
        !openContent()) {
        std::cerr << "cannot open the presentation window: " << SDL_GetError() << std::endl;
        return false;
    }
    SDL_StopTextInput();
    // Nobody points at a show; the pointer would only stand in the audience's picture.
    SDL_ShowCursor(SDL_DISABLE);
    // No screen saver or power saving while the show plays. SDL lifts this when its video stops,
    // and the display server itself when the program ends any other way, since the suspension
    // belongs to the program's connection.
    SDL_DisableScreenSaver();
    takeFocus();
    // The black content reaches the window when the loop handles its first "shown" event, off
    // the path to the first picture.
    return true;
}

bool SdlScreen::onADisplay() {
    // Without a display SDL falls back to drawing into memory; a show would then play to nobody
    // and wait for ever for its closing Space. Such a driver serves only when it is asked for.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current != nullptr ? current : "";
    return (asked != nullptr && *asked != '\0') || (driver != "offscreen" && driver != "dummy");
}

bool SdlScreen::openWindow(const std::string& title, Uint32 setupFlags,
                           const std::optional<Monitor>& monitor) {
    SDL_DisplayMode mode{};
    SDL_Rect bounds{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0) {
        return false;
    }
    if (monitor) {
        // A monitor that SDL knows as a display of its own may be asked to go full screen there;
        // one it does not (a head it sees only as part of a larger display) gets a borderless
        // window of its exact place and size, which never spans two.
        const int display = displayOf(*monitor);
        if (display < 0) {
            setupFlags &= ~Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP};
        }
        window_ =
            SDL_CreateWindow(title.c_str(), monitor->x, monitor->y, monitor->width, monitor->height,
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN | setupFlags);
        size_ = {monitor->width, monitor->height};
        return window_ != nullptr;
    }
    // Without a window manager the full-screen flag alone leaves the window at the size asked
    // for, so ask for the whole display.
    window_ = SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, mode.w, mode.h,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN | setupFlags);
    size_ = {mode.w, mode.h};
    return window_ != nullptr;
}

bool SdlScreen::openRenderer(const char* driverName) {
    int index = -1;
    for (int driver = 0; driverName != nullptr && driver < SDL_GetNumRenderDrivers(); ++driver) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(driver, &info) == 0 &&
            std::strcmp(info.name, driverName) == 0) {
            index = driver;
        }
    }
    renderer_ = SDL_CreateRenderer(window_, index, SDL_RENDERER_TARGETTEXTURE);
    return renderer_ != nullptr;
}

// What the screen shows lives in a texture of our own in the window's layout: the window may
// lose its pixels at any time and is then shown again from it.
bool SdlScreen::openContent() {
    layout_ = layoutOf(SDL_GetWindowPixelFormat(window_));
    content_ = SDL_CreateTexture(renderer_, sdlFormat(layout_), SDL_TEXTUREACCESS_TARGET,
                                 size_.width, size_.height);
    if (content_ == nullptr && layout_ != PixelLayout::Argb) {
        layout_ = PixelLayout::Argb;
        content_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     size_.width, size_.height);
    }
    if (content_ == nullptr || SDL_SetRenderTarget(renderer_, content_) != 0) {
        return false;
    }
    SDL_SetTextureBlendMode(content_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    return true;
}

SDL_Texture* SdlScreen::pictureTexture(PixelLayout layout) {
    SDL_Texture*& texture = pictureTextures_.at(static_cast<std::size_t>(layout));
    if (texture == nullptr) {
        texture = SDL_CreateTexture(renderer_, sdlFormat(layout), SDL_TEXTUREACCESS_STREAMING,
                                    size_.width, size_.height);
    }
    return texture;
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

// A prepared picture is one upload of the part it covers, whatever the size of the picture it
// came from: an opaque one in the screen's own layout straight into the kept content, one with
// transparency through a texture of its own, blended over what is there.
void SdlScreen::drawPicture(const ScreenPicture& picture) {
    const auto destination = picture.empty() ? std::nullopt : toWindowRect(picture.area);
    const auto visible = destination ? visiblePart(*destination) : std::nullopt;
    const auto pixelCount =
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    // A picture made for a larger screen, or short of pixels, is not ours to draw.
    if (!visible || visible->w != picture.width() || visible->h != picture.height() ||
        picture.pixels.size() < pixelCount) {
        return;
    }
    const int pitch = picture.width() * static_cast<int>(sizeof(std::uint32_t));
    if (!picture.transparent && picture.layout == layout_) {
        SDL_UpdateTexture(content_, &*visible, picture.pixels.data(), pitch);
        present();
        return;
    }
    SDL_Texture* texture = pictureTexture(picture.layout);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureBlendMode(texture,
                            picture.transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_UpdateTexture(texture, &*visible, picture.pixels.data(), pitch);
    SDL_RenderCopy(renderer_, texture, &*visible, &*visible);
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

void SdlScreen::setCovered(bool covered) {
    covered_ = covered;
    present();
}

// The content covers the whole window and replaces it (no blending), so nothing is cleared first.
void SdlScreen::present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (covered_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer_);
    } else {
        SDL_RenderCopy(renderer_, content_, nullptr, nullptr);
    }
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

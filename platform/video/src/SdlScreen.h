// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Bitmap.h"
#include "marquelle/platform/Monitors.h"
#include "marquelle/platform/PresenterWindow.h"
#include "marquelle/platform/ScreenPicture.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace marquelle::platform {

// The full-screen window, its renderer and the texture that holds what the screen shows. Every
// call belongs on the window thread. Rectangles and points come with the origin at the lower
// left and are turned into the window system's top-left coordinates here.
class SdlScreen {
  public:
    SdlScreen() = default;
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Starts SDL's video and opens the black window covering `monitor`, or the first display.
    bool open(const std::string& title, const std::optional<Monitor>& monitor);
    // Whether SDL's started video shows on a display, not only in memory.
    [[nodiscard]] static bool onADisplay();
    [[nodiscard]] Size size() const { return size_; }
    // How the screen stores its pixels; pictures prepared in it are drawn by a plain copy.
    [[nodiscard]] PixelLayout layout() const { return layout_; }

    void drawPicture(const ScreenPicture& picture);
    void fillBlack(Rect area);
    void repaintBlack();
    void setCovered(bool covered);
    // Shows the kept content again, as after an expose.
    void present();
    [[nodiscard]] Bitmap readPixels();
    void showMessage(const std::string& text, const std::string& title);

  private:
    bool openWindow(const std::string& title, Uint32 setupFlags,
                    const std::optional<Monitor>& monitor);
    bool openRenderer(const char* driverName);
    bool openContent();
    // The kept texture that takes pictures of `layout` on their way to the screen's content.
    SDL_Texture* pictureTexture(PixelLayout layout);
    void takeFocus();
    // A rectangle in the window's coordinates (origin top left), wide enough for any Rect.
    struct WindowRect {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    // Nothing for an empty area.
    [[nodiscard]] std::optional<WindowRect> toWindowRect(Rect area) const;
    [[nodiscard]] std::optional<SDL_Rect> visiblePart(const WindowRect& rect) const;

    bool videoStarted_ = false;
    bool covered_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* content_ = nullptr;
    std::array<SDL_Texture*, 4> pictureTextures_{};
    PixelLayout layout_ = PixelLayout::Argb;
    Size size_;
};

} // namespace marquelle::platform

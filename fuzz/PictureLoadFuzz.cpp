// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a picture, through the presenter's own reader with its own limits: fitted to a
// small screen, as the live show and the render read it, and for no screen, as --check and the
// dry run do. Neither may crash, hang or take more than the bound of one decode.
#include "ScreenPictureCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace marquelle::platform;

constexpr Size screen{64, 48};

void check(const ScreenPictureLoad& load, bool withScreen) {
    if (load.ok == load.error.empty()) {
        if (!load.ok || !withScreen) {
            return;
        }
        const auto pixels = static_cast<std::size_t>(load.picture.width()) *
                            static_cast<std::size_t>(load.picture.height());
        if (!load.picture.empty() && load.picture.pixels.size() == pixels) {
            return;
        }
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    const auto fitted = [](Size) { return Rect{0, 0, screen.width, screen.height}; };
    auto source = PictureSource::inMemory(bytes);
    check(loadScreenPicture(*source, screen, PixelLayout::Xrgb, fitted), true);
    source = PictureSource::inMemory(bytes);
    check(loadScreenPicture(*source, Size{}, PixelLayout::Argb, fitted), false);
    return 0;
}

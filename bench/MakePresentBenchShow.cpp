// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the presenter benchmark's shows into FOLDER. Each SHOW is KIND-PLACEMENT-N: N timed slides
// of TENTHS tenths of a second each, alternating two pictures of KIND, all centred or all fitted,
// saved as KIND-PLACEMENT-N.PRS beside the pictures.
//   KIND: bmp4k (3840 x 2160, 24 bits), png4k (the same pictures as PNG), bmp8 (1024 x 768,
//         8 bits with a palette)
//   PLACEMENT: centred or fitted
// Usage: MakePresentBenchShow FOLDER TENTHS SHOW...

#include "BitmapFileWriter.h"
#include "marquelle/document/PresentationFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace marquelle;

constexpr std::int32_t largeWidth = 3840;
constexpr std::int32_t largeHeight = 2160;
constexpr std::int32_t smallWidth = 1024;
constexpr std::int32_t smallHeight = 768;

// The KIND values a show may name; main also writes pictures in this order.
const std::vector<std::string> kinds = {"bmp4k", "png4k", "bmp8"};

struct BenchShow {
    std::string kind;
    bool fitted = false;
    std::int32_t slideCount = 0;
    // Rebuilds the argument form, e.g. kind bmp8, fitted, 50 slides gives "bmp8-fitted-50", also
    // the name of the .PRS file.
    [[nodiscard]] std::string name() const {
        return kind + (fitted ? "-fitted-" : "-centred-") + std::to_string(slideCount);
    }
};

// Splits at the first two dashes: "png4k-centred-12" gives first = 5 and second = 13, so kind
// "png4k", placement "centred" and count 12; an unknown kind or placement, or a count that is not
// positive, rejects the argument.
std::optional<BenchShow> parseShow(const std::string& text) {
    const auto first = text.find('-');
    // When there is no first dash the search starts from npos and finds nothing; starting at npos
    // + 1 would wrap to 0 and search the whole text again.
    const auto second = text.find('-', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return std::nullopt;
    }
    BenchShow show;
    show.kind = text.substr(0, first);
    const std::string placement = text.substr(first + 1, second - first - 1);
    // atoi stops at the first non-digit, so "-12x" still gives 12, while a count with no digits
    // gives 0 and is rejected below.
    show.slideCount = std::atoi(text.c_str() + second + 1);
    if (std::find(kinds.begin(), kinds.end(), show.kind) == kinds.end() ||
        (placement != "centred" && placement != "fitted") || show.slideCount <= 0) {
        return std::nullopt;
    }
    show.fitted = placement == "fitted";
    return show;
}

// A smooth gradient with a tint: every pixel differs from its neighbours, as in a photograph,
// but the pictures stay easy to tell apart on screen.
demo::ColourAt gradient(std::int32_t width, std::int32_t height, std::uint32_t tint) {
    // Red rises with x and green with y from 0 to 255, and blue is (x + y) mod 64, all XORed with
    // the tint; at width 3840, x = 1920 gives red 1920 × 255 / 3839 = 127; width and height must
    // exceed 1.
    return [=](std::int32_t x, std::int32_t y) {
        return tint ^ ((static_cast<std::uint32_t>(x * 255 / (width - 1)) << 16) |
                       (static_cast<std::uint32_t>(y * 255 / (height - 1)) << 8) |
                       static_cast<std::uint32_t>((x + y) & 0x3F));
    };
}

bool writePng(const std::string& path, std::uint32_t tint) {
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, largeWidth, largeHeight, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        return false;
    }
    const demo::ColourAt colourAt = gradient(largeWidth, largeHeight, tint);
    for (std::int32_t y = 0; y < largeHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (std::int32_t x = 0; x < largeWidth; ++x) {
            // Surface row y takes gradient row height - 1 - y, so the top row of the PNG holds
            // gradient row 2159.
            const std::uint32_t colour = colourAt(x, largeHeight - 1 - y);
            // RGB24 stores red, green and blue bytes in that order, taken from a 0xRRGGBB colour.
            row[x * 3] = static_cast<std::uint8_t>(colour >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(colour);
        }
    }
    // IMG_SavePNG returns 0 on success.
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

std::string bitmap8(std::uint32_t tint) {
    std::vector<std::uint32_t> palette(256);
    for (std::uint32_t index = 0; index < palette.size(); ++index) {
        // Entry index has red = index, green = 255 - index and blue = index / 2, XORed with the
        // tint.
        palette[index] = tint ^ (index << 16 | (255 - index) << 8 | index / 2);
    }
    return demo::bitmapFileIndexed(smallWidth, smallHeight, 8, palette,
                                   [](std::int32_t x, std::int32_t y) {
                                       // Pixel index is (x / 4 + y / 3) mod 256, e.g. x = 100, y =
                                       // 30 gives 25 + 10 = 35.
                                       return static_cast<std::uint8_t>((x / 4 + y / 3) & 0xFF);
                                   });
}

std::string pictureName(const std::string& kind, char which) {
    // E.g. kind bmp8 with 'b' gives "bmp8-b.bmp", and png4k with 'a' gives "png4k-a.png".
    return kind + "-" + which + (kind == "png4k" ? ".png" : ".bmp");
}

// Writes picture a and picture b of one kind with two different tints, stopping at the first one
// that cannot be written.
bool writePictures(const std::filesystem::path& folder, const std::string& kind) {
    const std::uint32_t tints[] = {0x000040, 0x4000C0};
    for (int index = 0; index < 2; ++index) {
        const std::string path = (folder / pictureName(kind, index == 0 ? 'a' : 'b')).string();
        bool written = false;
        if (kind == "bmp4k") {
            written = demo::writeFile(
                path, demo::bitmapFile24(largeWidth, largeHeight,
                                         gradient(largeWidth, largeHeight, tints[index])));
        } else if (kind == "png4k") {
            written = writePng(path, tints[index]);
        } else {
            written = demo::writeFile(path, bitmap8(tints[index]));
        }
        if (!written) {
            return false;
        }
    }
    return true;
}

class PrintingSink final : public MessageSink {
  public:
    void showMessage(const std::string& text, const std::string& title) override {
        std::cerr << title << ": " << text << "\n";
    }
};

// Odd-numbered slides show picture a and even ones b; tenths is split into whole seconds and
// tenths, e.g. 25 gives 2 seconds and 5 tenths, and a nonzero result from writePresentation makes
// main fail.
int writeShow(const std::filesystem::path& folder, const BenchShow& show, std::int32_t tenths) {
    Presentation presentation;
    for (std::int32_t index = 0; index < show.slideCount; ++index) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(index + 1);
        slide.imageFile = pictureName(show.kind, index % 2 == 0 ? 'a' : 'b');
        slide.fitToScreen = show.fitted ? 1 : 0;
        slide.advanceSec = tenths / 10;
        slide.advanceTenths = tenths % 10;
    }
    presentation.fileName = (folder / (show.name() + ".PRS")).string();
    PrintingSink messages;
    return writePresentation(presentation, messages);
}

} // namespace

// Usage errors exit with 2 and write failures with 1.
int main(int argumentCount, char** arguments) {
    if (argumentCount < 4) {
        std::cerr << "usage: MakePresentBenchShow FOLDER TENTHS KIND-PLACEMENT-N...\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    const std::int32_t tenths = std::atoi(arguments[2]);
    std::vector<BenchShow> shows;
    // Every show argument is parsed before anything is written, so one bad name leaves the folder
    // untouched.
    for (int index = 3; index < argumentCount; ++index) {
        const auto show = parseShow(arguments[index]);
        if (!show) {
            std::cerr << "MakePresentBenchShow: not a show: " << arguments[index] << "\n";
            return 2;
        }
        shows.push_back(*show);
    }
    std::error_code error;
    // The error_code form does not throw; a failure is reported by the first pass of the loop
    // below.
    std::filesystem::create_directories(folder, error);
    for (const std::string& kind : kinds) {
        // Pictures are only written for kinds some show uses, so asking for bmp8 shows alone
        // writes just bmp8-a.bmp and bmp8-b.bmp.
        const bool used = std::any_of(shows.begin(), shows.end(),
                                      [&kind](const BenchShow& show) { return show.kind == kind; });
        if (error || (used && !writePictures(folder, kind))) {
            std::cerr << "MakePresentBenchShow: cannot write the pictures into " << folder << "\n";
            return 1;
        }
    }
    for (const BenchShow& show : shows) {
        if (writeShow(folder, show, tenths) != 0) {
            return 1;
        }
    }
    return 0;
}

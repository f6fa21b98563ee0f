// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a picture straight into its screen form must give what decoding it whole and then
// scaling gives: the same pixels (bilinear rounding aside), size, depth and errors.

#include "BitmapFileWriter.h"
#include "PictureFixtures.h"
#include "marquelle/platform/ScreenPictureLoading.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace marquelle::platform {
namespace {

// Every case is loaded for this 200 by 150 screen, so pictures of 333 by 250 or 301 by 203 are
// larger than it and must be shrunk or cut.
constexpr Size screen{200, 150};

// Each channel comes from the coordinates and is masked to one byte, so neighbouring pixels differ
// and a flip or shift shows; x 40, y 60 gives red 280 & 0xFF = 24, green 300 & 0xFF = 44, blue
// 100.
std::uint32_t colourAt(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x + y) & 0xFF);
}

std::string bottomUp24(std::int32_t width, std::int32_t height) {
    // The writer asks colourAt for each pixel, so a correct reader sees colourAt(x, y) at row y
    // from the top.
    return demo::bitmapFile24(width, height, colourAt);
}

// The bottom-up writer given the picture upside down, then a negative height.
std::string topDown24(std::int32_t width, std::int32_t height) {
    // Rows are asked for mirrored, so once the height is negated and the rows are read top-down,
    // the reader still finds colourAt(x, y) at row y.
    std::string file = demo::bitmapFile24(width, height, [height](std::int32_t x, std::int32_t y) {
        return colourAt(x, height - 1 - y);
    });
    std::string negativeHeight;
    // The negated height is written as its 32-bit two's complement, so -250 becomes 0xFFFFFF06.
    demo::detail::put(negativeHeight, static_cast<std::uint32_t>(-height), 4);
    // Offset 22 is where the BMP info header keeps the height, and the file is otherwise left as
    // the bottom-up writer made it.
    return file.replace(22, 4, negativeHeight);
}

std::string bottomUp32(std::int32_t width, std::int32_t height) {
    std::string file = demo::detail::headers(width, height, 32, 0);
    // Rows go out from the last to the first, so the first row in the file is the bottom of the
    // picture.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < width; ++x) {
            demo::detail::put(file, 0x5A000000u | colourAt(x, y), 4); // the fourth byte unused
        }
    }
    return file;
}

std::string indexed8(std::int32_t width, std::int32_t height) {
    // Only 200 entries, while the indices below run up to 229.
    std::vector<std::uint32_t> palette(200);
    for (std::uint32_t index = 0; index < palette.size(); ++index) {
        palette[index] = colourAt(static_cast<std::int32_t>(index), 3);
    }
    return demo::bitmapFileIndexed(width, height, 8, palette, [](std::int32_t x, std::int32_t y) {
        // For example, x 70 and y 0 give index 210, which lies past the 200 palette entries.
        return static_cast<std::uint8_t>((x * 3 + y) % 230); // beyond the table: black
    });
}

std::string png(std::int32_t width, std::int32_t height, bool withAlpha) {
    struct Deleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    // A 32-bit surface whose pixels are written below as whole ARGB words; withAlpha only picks
    // whether that top byte counts.
    const std::unique_ptr<SDL_Surface, Deleter> surface(SDL_CreateRGBSurfaceWithFormat(
        0, width, height, 32, withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888));
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are reached through the pitch, because a surface row may hold more bytes than width
        // times four.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     y * surface->pitch);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t alpha =
                withAlpha ? static_cast<std::uint32_t>(x * 255 / width) : 255;
            row[x] = alpha << 24 | colourAt(x, y);
        }
    }
    // The file name carries the process id, so test processes running side by side do not
    // overwrite each other's file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("marquelle-load-" + std::to_string(getpid()) + ".png");
    IMG_SavePNG(surface.get(), path.c_str());
    std::ifstream in(path, std::ios::binary);
    // The saved PNG is read back whole as bytes, and the file is then removed, so the case holds
    // only its contents.
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return bytes;
}
// A small PNG whose header declares a picture of width x height.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height) {
    // The real pixels are only 16 by 16; only the declared size is changed, so the loaders must
    // refuse on the header alone.
    std::string file = png(16, 16, false);
    test_pictures::declarePngSize(file, width, height);
    return file;
}

enum class Placing { OwnSizeAt, Stretched };

struct LoadCase {
    const char* name;
    std::string file;
    Placing placing;
    Rect target; // stretched over it, or at its own size from its lower-left corner
};

void PrintTo(const LoadCase& load, std::ostream* out) {
    *out << load.name;
}

// At its own size, the corner and the picture's size give the rectangle; TopDown24CutAtTheTop
// places 90 by 170 at {30, 20}, giving {30, 20, 120, 190}, which reaches above the 150-row screen.
Rect placedFor(const LoadCase& load, Size picture) {
    if (load.placing == Placing::Stretched) {
        return load.target;
    }
    return {load.target.left, load.target.bottom, load.target.left + picture.width,
            load.target.bottom + picture.height};
}

// Each colour channel within two steps: a picture stored bottom-up is sampled from the other
// side, which may round a bilinear weight the other way. Alpha counts only where the picture is
// transparent; an opaque one may leave the unused byte as it likes.
std::optional<std::string> firstDifference(const ScreenPicture& got, const ScreenPicture& want) {
    // Differing counts end the comparison at once, because the per-pixel loop below indexes both
    // vectors with one index.
    if (got.pixels.size() != want.pixels.size()) {
        return "pixel counts " + std::to_string(got.pixels.size()) + " and " +
               std::to_string(want.pixels.size());
    }
    for (std::size_t index = 0; index < got.pixels.size(); ++index) {
        // Shifts 0, 8 and 16 cover blue, green and red; 24 is added for alpha only when the
        // expected picture is transparent.
        for (int shift = 0; shift < (want.transparent ? 32 : 24); shift += 8) {
            const int a = static_cast<int>(got.pixels[index] >> shift & 0xFF);
            const int b = static_cast<int>(want.pixels[index] >> shift & 0xFF);
            if (std::abs(a - b) > 2) {
                return "pixel " + std::to_string(index) + ": " + std::to_string(got.pixels[index]) +
                       " instead of " + std::to_string(want.pixels[index]);
            }
        }
    }
    return std::nullopt;
}

class ScreenPictureLoadTest : public ::testing::TestWithParam<LoadCase> {
  protected:
    // Each case writes to the same per-process path, so it is removed after each case.
    void TearDown() override { std::filesystem::remove(path); }
    const std::string path = std::filesystem::temp_directory_path() /
                             ("marquelle-load-" + std::to_string(getpid()) + ".picture");
};

TEST_P(ScreenPictureLoadTest, GivesWhatDecodingWholeGives) {
    const LoadCase& load = GetParam();
    // The case's bytes are written to disk, because both loaders take a path.
    ASSERT_TRUE(demo::writeFile(path, load.file));
    // The callback gets the picture's own size, so an own-size placement is only known once the
    // header has been read.
    const ScreenPictureLoad got =
        loadScreenPicture(path, screen, PixelLayout::Xrgb,
                          [&load](Size picture) { return placedFor(load, picture); });

    const DecodeResult decoded = loadImageFile(path);
    // Asserting on ok first stops a case that disagrees before any other field is compared; a
    // failing case compares only its error text.
    ASSERT_EQ(got.ok, decoded.ok);
    EXPECT_EQ(got.error, decoded.error);
    if (!decoded.ok) {
        return;
    }
    const Bitmap& bitmap = decoded.bitmap;
    EXPECT_EQ(got.size.width, bitmap.width);
    EXPECT_EQ(got.size.height, bitmap.height);
    EXPECT_EQ(got.bitCount, bitmap.bitCount);
    // The reference is the whole decoded bitmap scaled by makeScreenPicture into the same
    // rectangle, with the same layout.
    const ScreenPicture want = makeScreenPicture(
        bitmap, placedFor(load, {bitmap.width, bitmap.height}), screen, PixelLayout::Xrgb);
    EXPECT_EQ(got.picture.area.left, want.area.left);
    EXPECT_EQ(got.picture.area.bottom, want.area.bottom);
    EXPECT_EQ(got.picture.area.right, want.area.right);
    EXPECT_EQ(got.picture.area.top, want.area.top);
    EXPECT_EQ(got.picture.transparent, want.transparent);
    EXPECT_EQ(firstDifference(got.picture, want), std::nullopt);
}

// Used as the stretch target in most cases, so those pictures fill the 200 by 150 screen.
constexpr Rect wholeScreen{0, 0, screen.width, screen.height};

// Destinations taller than one band of rows, odd sizes, pictures larger than the screen.
INSTANTIATE_TEST_SUITE_P(
    Files, ScreenPictureLoadTest,
    ::testing::Values(
        LoadCase{"BottomUp24Stretched", bottomUp24(333, 250), Placing::Stretched, wholeScreen},
        LoadCase{"BottomUp24LargerThanTheScreen", bottomUp24(333, 250), Placing::OwnSizeAt, {}},
        LoadCase{"TopDown24Stretched", topDown24(333, 250), Placing::Stretched, wholeScreen},
        LoadCase{"TopDown24CutAtTheTop", topDown24(90, 170), Placing::OwnSizeAt, {30, 20, 0, 0}},
        LoadCase{"Indexed8Enlarged", indexed8(61, 47), Placing::Stretched, {-10, 5, 190, 160}},
        LoadCase{"Bits32AtItsOwnSize", bottomUp32(120, 90), Placing::OwnSizeAt, {10, 20, 0, 0}},
        LoadCase{"PngStretched", png(301, 203, false), Placing::Stretched, wholeScreen},
        LoadCase{"PngWithAlpha", png(150, 100, true), Placing::OwnSizeAt, {20, 10, 0, 0}},
        LoadCase{"TruncatedBmp", bottomUp24(50, 40).substr(0, 3000), Placing::Stretched,
                 wholeScreen},
        LoadCase{"NotAPicture", "neither BMP nor anything else", Placing::Stretched, wholeScreen},
        LoadCase{"PngDeclaringTooManyPixels", pngDeclaring(16384, 16384), Placing::Stretched,
                 wholeScreen},
        LoadCase{"PngDeclaringTooWide", pngDeclaring(30000, 10), Placing::Stretched, wholeScreen}),
    [](const auto& info) { return std::string(info.param.name); });

// The path cannot exist, so both loaders fail, and the screen loader must give the same error text
// as loadImageFile.
TEST(ScreenPictureLoad, MissingFileGivesTheUsualError) {
    const std::string path = "/nonexistent/marquelle/picture.bmp";
    const ScreenPictureLoad got =
        loadScreenPicture(path, screen, PixelLayout::Xrgb, [](Size) { return wholeScreen; });
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, loadImageFile(path).error);
}

// Neither a device that never ends nor a pipe that may never be written is read or waited for.
TEST(ScreenPictureLoad, RefusesWhatIsNotARegularFile) {
    const std::string fifo = std::filesystem::temp_directory_path() /
                             ("marquelle-fifo-" + std::to_string(getpid()) + ".bmp");
    // A named pipe that nobody writes to, so a loader that opened and read it would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        const ScreenPictureLoad got =
            loadScreenPicture(path, screen, PixelLayout::Xrgb, [](Size) { return wholeScreen; });
        EXPECT_FALSE(got.ok) << path;
        // The check stops both paths before anything is read; /dev/zero would otherwise give bytes
        // without end.
        EXPECT_EQ(got.error, "cannot open " + path + ": not a regular file");
    }
    // Removed by hand, since this test has no fixture to tear it down.
    std::filesystem::remove(fifo);
}

} // namespace
} // namespace marquelle::platform

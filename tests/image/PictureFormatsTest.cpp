// SPDX-License-Identifier: GPL-3.0-or-later
// The presenter's one picture reader: every format it shows, decoded to the right pixels; files
// it must refuse (hostile sizes, damage, formats it does not show) refused at once, with the
// same answer whether the picture is checked, loaded for a screen or decoded whole.

#include "BitmapFileWriter.h"
#include "PictureFixtures.h"
#include "PictureSource.h"
#include "ScreenPictureCore.h"
#include "marquelle/platform/Bitmap.h"
#include "marquelle/platform/ScreenPictureLoading.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace marquelle::platform {
namespace {

using test_pictures::bytes;
using test_pictures::gifWithFrame;
using test_pictures::pngChunkPastTheEnd;
using test_pictures::pngFile;
using test_pictures::svgDeclaringHugeSize;

// Odd sizes: a 24-bit BMP row of 13 pixels takes 39 bytes and is padded to 40, so each row ends in
// one padding byte, including the last.
constexpr std::int32_t width = 13;
constexpr std::int32_t height = 11;

// Gives 0x00RRGGBB with every channel inside 8 bits for the 13 x 11 picture: red at most 12 * 19 =
// 228, green at most 10 * 23 = 230, blue at most 22 * 9 = 198. For example, x = 2 and y = 3 gives
// red 38, green 69 and blue 45.
std::uint32_t colourAt(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x * 19) << 16 | static_cast<std::uint32_t>(y * 23) << 8 |
           static_cast<std::uint32_t>((x + y) * 9);
}

// Alpha rises along each row from 0x20 up to 0x20 + 12 * 16 = 0xE0, so it never reaches 0 and
// never overflows its byte.
std::vector<std::uint32_t> pixels(bool withAlpha) {
    std::vector<std::uint32_t> values;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Never fully transparent: a lossless encoder may change what nobody sees.
            const std::uint32_t alpha =
                withAlpha ? static_cast<std::uint32_t>(0x20 + x * 16) : 0xFF;
            values.push_back(alpha << 24 | colourAt(x, y));
        }
    }
    return values;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Copies the pixels in one block, which assumes a pitch of exactly width * 4. JPEG is lossy even
// at quality 100, which is why its case allows a tolerance of 12 per channel.
std::string jpegFile() {
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    std::memcpy(surface->pixels, pixels(false).data(), std::size_t{width} * height * 4);
    std::vector<char> buffer(1 << 16);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SaveJPG_RW(surface.get(), stream, 0, 100);
    buffer.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    return {buffer.begin(), buffer.end()};
}

// Lossless, so that its pixels come back exactly.
std::string webpFile() {
    // The encoder takes bytes in R, G, B, A order, so each 0xAARRGGBB value is split and its alpha
    // moved to the end.
    std::vector<std::uint8_t> rgba;
    for (const std::uint32_t pixel : pixels(true)) {
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                     static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)});
    }
    std::uint8_t* encoded = nullptr;
    // The stride is width * 4 bytes. The encoder allocates the output, which is copied into a
    // string before WebPFree releases it.
    const std::size_t size =
        WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    std::string file(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    return file;
}

// Four colours, so the indices (x + 2y) % 4 always land inside the table.
constexpr std::array<std::uint32_t, 4> gifColours{0xFF0000u, 0x00FF00u, 0x0000FFu, 0x808080u};

std::vector<std::uint8_t> gifIndices() {
    std::vector<std::uint8_t> indices;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Shifts the pattern by two on each row. For example, x = 1 and y = 1 gives index 3,
            // the colour that may be marked transparent.
            indices.push_back(static_cast<std::uint8_t>((x + 2 * y) % 4));
        }
    }
    return indices;
}

// Colour 3 transparent: its alpha 0, its colour kept.
std::vector<std::uint32_t> gifExpected(bool withTransparency) {
    std::vector<std::uint32_t> expected;
    for (const std::uint8_t index : gifIndices()) {
        const bool clear = withTransparency && index == 3;
        // A transparent entry keeps its RGB and only loses its alpha, so a decoder that blanked
        // the whole pixel would fail here.
        expected.push_back((clear ? 0u : 0xFF000000u) | gifColours[index]);
    }
    return expected;
}

// One frame of two colours: the left column red, the rest blue.
std::string gifFile() {
    // A hand-built 2 x 2 GIF89a with one frame, decoded through its own two-entry palette.
    std::string file = "GIF89a";
    test_pictures::putLittle16(file, 2);
    test_pictures::putLittle16(file, 2);
    file += std::string("\x80\x00\x00", 3) + std::string("\xFF\x00\x00\x00\x00\xFF", 6);
    file += std::string("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
    // LZW, minimum code size 2: clear, 0, 1, 0, 1, end.
    file += std::string("\x02\x03\x44\x10\x05\x00\x3B", 7);
    return file;
}

// Decodes from memory, with the string's characters viewed as bytes.
DecodeResult decode(const std::string& file) {
    return decodeImage(std::as_bytes(std::span(file)));
}

// Pixels a shown file must decode to, the depth it must report, and how far any channel may stray,
// which is 0 for every lossless format.
struct ShownCase {
    const char* name;
    std::string file;
    std::vector<std::uint32_t> expected;
    std::uint16_t bitCount;
    int tolerance; // per channel: lossy formats
};

void PrintTo(const ShownCase& shown, std::ostream* out) {
    *out << shown.name;
}

class ShownPictureTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownPictureTest, DecodesToItsPixels) {
    const ShownCase& shown = GetParam();
    const DecodeResult result = decode(shown.file);
    ASSERT_TRUE(result.ok) << result.error;
    // The counts are asserted equal first, so the loop below never reads past either vector.
    const std::size_t count = shown.expected.size();
    ASSERT_EQ(result.bitmap.pixels.size(), count);
    EXPECT_EQ(result.bitmap.bitCount, shown.bitCount);
    for (std::size_t index = 0; index < count; ++index) {
        // Compares alpha as well as colour, one byte at a time, so a lossy channel is checked
        // against the tolerance on its own.
        for (int shift = 0; shift < 32; shift += 8) {
            const int got = static_cast<int>(result.bitmap.pixels[index] >> shift & 0xFF);
            const int want = static_cast<int>(shown.expected[index] >> shift & 0xFF);
            ASSERT_LE(std::abs(got - want), shown.tolerance) << "pixel " << index;
        }
    }
    // The headers alone tell what the whole decode tells of the picture's size and depth.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("marquelle-shown-" + std::to_string(getpid()));
    // The temporary name carries the process id, so runs in parallel processes do not share a
    // file.
    ASSERT_TRUE(demo::writeFile(path, shown.file));
    const ScreenPictureLoad declared = readPictureSize(path);
    const ScreenPictureLoad checked = checkPictureFile(path);
    // The file is removed before the assertions that follow, so a failing case does not leave it
    // behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(checked.ok) << checked.error;
    ASSERT_TRUE(declared.ok) << declared.error;
    EXPECT_EQ(declared.size.width, checked.size.width);
    EXPECT_EQ(declared.size.height, checked.size.height);
    EXPECT_EQ(declared.bitCount, checked.bitCount);
}

// Red, blue, red, blue in row order: the left column is red and the right one blue, all opaque.
std::vector<std::uint32_t> gifPixels() {
    return {0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu};
}

// The padding of a BMP's last row is never looked at, so a file without it is whole.
std::string bmpWithoutLastPadding() {
    // Dropping the final byte removes exactly the one padding byte of the last row, since each
    // 13-pixel row has one.
    const std::string file = demo::bitmapFile24(width, height, colourAt);
    return file.substr(0, file.size() - 1);
}

// A 24-bit BMP has no alpha, so every expected pixel is opaque.
std::vector<std::uint32_t> bmpPixels() {
    std::vector<std::uint32_t> values;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            values.push_back(0xFF000000u | colourAt(x, y));
        }
    }
    return values;
}

// Only the GIF with a transparent colour reports 32 bits; the other GIFs report 24. JPEG is the
// only case with a tolerance above 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, ShownPictureTest,
    ::testing::Values(
        ShownCase{"Png", pngFile(width, height, pixels(false), false), pixels(false), 24, 0},
        ShownCase{"PngInterlacedWithAlpha", pngFile(width, height, pixels(true), true, true),
                  pixels(true), 32, 0},
        ShownCase{"Jpeg", jpegFile(), pixels(false), 24, 12},
        ShownCase{"WebpWithAlpha", webpFile(), pixels(true), 32, 0},
        ShownCase{"Gif", gifFile(), gifPixels(), 24, 0},
        ShownCase{"GifInterlacedWithTransparency",
                  test_pictures::gifFile(width, height, gifIndices(), gifColours, 3, true),
                  gifExpected(true), 32, 0},
        ShownCase{"GifOfManyCodes",
                  test_pictures::gifFile(width, height, gifIndices(), gifColours, -1, false),
                  gifExpected(false), 24, 0},
        ShownCase{"BmpWithoutTheLastRowsPadding", bmpWithoutLastPadding(), bmpPixels(), 24, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Files refused, whatever asks.

std::string pngCutInItsData() {
    // 40 x 30 = 1200 pixels. Cutting the file in half leaves its header whole and cuts its data,
    // so reading the headers alone still succeeds.
    const std::string file = pngFile(40, 30, std::vector<std::uint32_t>(1200, 0xFF123456u), false);
    return file.substr(0, file.size() / 2);
}

// A header that declares a width of 0 is refused with the PNG library's own message.
std::string pngOfWidthZero() {
    std::string file = pngFile(1, 1, {0xFF000000u}, false);
    test_pictures::declarePngSize(file, 0, 1);
    return file;
}

// A comment before the frame header, which declares 60000 x 60000, then a scan.
std::string jpegDeclaringHugeSize() {
    return bytes({0xFF, 0xD8, 0xFF, 0xFE, 0,    4,  'h', 'i',  0xFF, 0xC0, 0,    11,
                  8,    0xEA, 0x60, 0xEA, 0x60, 1,  1,   0x11, 0,    0xFF, 0xDA, 0,
                  8,    1,    1,    0,    0,    63, 0,   0,    0,    0,    0});
}

// The extended header of a WebP file: a canvas of 16384 x 16384.
std::string webpDeclaringHugeSize() {
    // An empty expected error checks only the path prefix, so any message for this file is
    // accepted.
    return "RIFF" + bytes({25, 0, 0, 0}) + "WEBPVP8X" +
           bytes({10, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x3F, 0, 0xFF, 0x3F, 0, 0});
}

// A QOI header, a format the presenter does not show, so it gets the same refusal whatever size it
// declares.
std::string qoiHeader() {
    return "qoif" + bytes({0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1});
}

std::string tiffHeader() {
    return "II*" + bytes({0, 8, 0, 0, 0, 1, 0, 0, 1, 4, 0, 1, 0, 0, 0, 0x20, 0x4E, 0, 0});
}

// XCF is refused as a format that is not shown, before its width of 0 matters.
std::string xcfOfWidthZero() {
    return "gimp xcf file" + bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
}

struct RefusedCase {
    const char* name;
    std::string file;
    // Matched as a prefix after the path and ": ", so only the start of each message is fixed.
    const char* error; // the error's start
};

void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

class RefusedPictureTest : public ::testing::TestWithParam<RefusedCase> {
  protected:
    // Removes the file even when an assertion has ended the test early.
    void TearDown() override { std::filesystem::remove(path_); }
    const std::string path_ =
        std::filesystem::temp_directory_path() / ("marquelle-refused-" + std::to_string(getpid()));
};

constexpr std::string_view dataEndsEarly = "the picture's data ends early";

TEST_P(RefusedPictureTest, IsRefusedTheSameWayByEveryReader) {
    const RefusedCase& refused = GetParam();
    ASSERT_TRUE(demo::writeFile(path_, refused.file));
    // Each reader must report the path, ": ", then the case's message.
    const std::string expected = path_ + ": " + refused.error;

    const ScreenPictureLoad checked = checkPictureFile(path_);
    EXPECT_FALSE(checked.ok);
    EXPECT_THAT(checked.error, ::testing::StartsWith(expected));
    // Loads for a 64 x 48 screen that uses all of it. The refusal must be the very message that
    // checkPictureFile gave.
    const ScreenPictureLoad loaded =
        loadScreenPicture(path_, {64, 48}, PixelLayout::Xrgb, [](Size) {
            return Rect{0, 0, 64, 48};
        });
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, checked.error);
    EXPECT_EQ(loadImageFile(path_).error, checked.error);
    // Reading the headers alone refuses what they show; damage in the data goes unseen.
    const ScreenPictureLoad declared = readPictureSize(path_);
    // Files whose data ends early have sound headers, so reading the headers accepts them with a
    // positive width. Every other case must already fail there with the same message.
    if (std::string_view(refused.error) == dataEndsEarly) {
        EXPECT_TRUE(declared.ok) << declared.error;
        EXPECT_GT(declared.size.width, 0);
    } else {
        EXPECT_FALSE(declared.ok);
        EXPECT_EQ(declared.error, checked.error);
    }
}

// The same message that ImageDecodeTest expects for text, so one wording covers every format that
// is not shown.
constexpr const char* notShown = "not a picture that can be shown (BMP, PNG, JPEG, GIF or WebP)";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedPictureTest,
    ::testing::Values(
        RefusedCase{"SvgDeclaringHugeSize", svgDeclaringHugeSize(), notShown},
        RefusedCase{"PngChunkPastTheEnd", pngChunkPastTheEnd(), "the picture's data ends early"},
        RefusedCase{"PngCutInItsData", pngCutInItsData(), "the picture's data ends early"},
        RefusedCase{"PngOfWidthZero", pngOfWidthZero(), "Invalid IHDR data"},
        RefusedCase{"PngDeclaringHugeSize",
                    [] {
                        std::string file = pngFile(1, 1, {0xFF000000u}, false);
                        test_pictures::declarePngSize(file, 23200, 23200);
                        return file;
                    }(),
                    "image size 23200 x 23200 exceeds the largest side of 16384 pixels"},
        RefusedCase{"GifFrameOf65535", gifWithFrame(65535, 65535),
                    "image size 65535 x 65535 exceeds the largest side"},
        RefusedCase{"GifFrameOfWidthZero", gifWithFrame(0, 5), "image size 0 x 5 has no pixels"},
        RefusedCase{"JpegDeclaringHugeSize", jpegDeclaringHugeSize(),
                    "image size 60000 x 60000 exceeds the largest side"},
        RefusedCase{"WebpDeclaringHugeSize", webpDeclaringHugeSize(), ""},
        RefusedCase{"Qoi", qoiHeader(), notShown}, RefusedCase{"Tiff", tiffHeader(), notShown},
        RefusedCase{"XcfOfWidthZero", xcfOfWidthZero(), notShown},
        RefusedCase{"Empty", "", "file is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that shrinks while it is read (copied over as the show reads it) is an error for that
// picture: the reader never maps it, so no signal can come of it.
TEST(PictureSourceTest, AFileThatShrinksWhileItIsReadIsRefused) {
    // Each file is 300 x 200, far larger than the 400 bytes it is cut to after opening, so the cut
    // falls in the pixel data.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("marquelle-shrinking-" + std::to_string(getpid()));
    const std::vector<std::string> files{
        demo::bitmapFile24(300, 200, colourAt),
        pngFile(300, 200, std::vector<std::uint32_t>(60000, 7), false)};
    for (const std::string& file : files) {
        ASSERT_TRUE(demo::writeFile(path, file));
        std::string error;
        // The source is opened on the whole file, and the file is cut only afterwards, so the
        // shrinking happens while the picture is being read.
        const std::unique_ptr<PictureSource> source = PictureSource::open(path, error);
        ASSERT_TRUE(source) << error;
        std::filesystem::resize_file(path, 400);
        const ScreenPictureLoad load =
            loadScreenPicture(*source, {300, 200}, PixelLayout::Xrgb, [](Size) {
                return Rect{0, 0, 300, 200};
            });
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "the picture's data ends early");
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace marquelle::platform

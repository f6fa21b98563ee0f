// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFixtures.h"
#include "marquelle/platform/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace marquelle::platform {
namespace {

// Hands each surface back to SDL_FreeSurface, so a SurfacePointer releases its surface when it
// leaves scope, even when an assertion returns early.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture is 5 x 3, so at 4 bytes a pixel the encoded files stay far below the 64 KiB buffer
// that encode writes into.
constexpr int pictureWidth = 5;
constexpr int pictureHeight = 3;

// Packs one pixel as 0xAARRGGBB from its coordinates, so every pixel differs. For example, x = 1
// and y = 1 with alpha gives alpha 115, red 50, green 87 and blue 225, which is 0x733257E1.
// Without alpha the top byte is 255.
std::uint32_t argbAt(int x, int y, bool withAlpha) {
    const std::uint32_t alpha = withAlpha ? static_cast<std::uint32_t>(40 * x + 60 * y + 15) : 255;
    return alpha << 24 | static_cast<std::uint32_t>(50 * x) << 16 |
           static_cast<std::uint32_t>(80 * y + 7) << 8 | static_cast<std::uint32_t>(255 - 30 * x);
}

// Lists the pixels row by row, top row first, the same order in which the decoded bitmap's pixels
// are compared.
std::vector<std::uint32_t> expectedPixels(bool withAlpha) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            pixels.push_back(argbAt(x, y, withAlpha));
        }
    }
    return pixels;
}

// Rows are addressed through the surface's pitch rather than width * 4, so any padding SDL puts
// after a row is skipped. With RGB888 the surface has no alpha channel, and the opaque expectation
// carries 255 there.
SurfacePointer makeSurface(bool withAlpha) {
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, pictureWidth, pictureHeight, 32,
                                                          withAlpha ? SDL_PIXELFORMAT_ARGB8888
                                                                    : SDL_PIXELFORMAT_RGB888));
    for (int y = 0; y < pictureHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < pictureWidth; ++x) {
            row[x] = argbAt(x, y, withAlpha);
        }
    }
    return surface;
}

enum class Writer { Png, SdlBmp };

// Encodes into a fixed 64 KiB memory stream, then shrinks the buffer to the stream's position, so
// only the bytes actually written are returned. A failed write is recorded as a non-fatal
// expectation with SDL's message, and the test goes on.
std::vector<std::byte> encode(SDL_Surface* surface, Writer writer) {
    std::vector<std::byte> buffer(1 << 16);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const int failed = writer == Writer::Png ? IMG_SavePNG_RW(surface, stream, 0)
                                             : SDL_SaveBMP_RW(surface, stream, 0);
    EXPECT_EQ(failed, 0) << SDL_GetError();
    buffer.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    return buffer;
}

// One encoded case: which writer makes the file, whether the surface has alpha, and the depth the
// decoder must report for it.
struct EncodedCase {
    std::string name;
    Writer writer;
    bool withAlpha;
    std::uint16_t bitCount;
};

// Makes gtest print a case by its name instead of dumping its bytes.
void PrintTo(const EncodedCase& encodedCase, std::ostream* out) {
    *out << encodedCase.name;
}

class EncodedPictureTest : public ::testing::TestWithParam<EncodedCase> {};

// PNGs go through the image library; a BMP written by SDL comes back through our own decoder
// with the same pixels.
TEST_P(EncodedPictureTest, DecodesToTheSurfacePixels) {
    const EncodedCase& encodedCase = GetParam();
    const SurfacePointer surface = makeSurface(encodedCase.withAlpha);
    ASSERT_TRUE(surface);
    // The surface is encoded by the chosen writer, and the bytes go straight to decodeImage
    // without touching a file.
    const DecodeResult result = decodeImage(encode(surface.get(), encodedCase.writer));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.bitmap.width, pictureWidth);
    EXPECT_EQ(result.bitmap.height, pictureHeight);
    // The reported depth follows the file: 32 for the PNG with alpha, 24 for the opaque PNG and
    // for SDL's BMP.
    EXPECT_EQ(result.bitmap.bitCount, encodedCase.bitCount);
    EXPECT_EQ(result.bitmap.pixels, expectedPixels(encodedCase.withAlpha));
}

// Each case's name becomes the test's suffix, for example
// Writers/EncodedPictureTest.DecodesToTheSurfacePixels/PngWithAlpha.
INSTANTIATE_TEST_SUITE_P(Writers, EncodedPictureTest,
                         ::testing::Values(EncodedCase{"PngWithAlpha", Writer::Png, true, 32},
                                           EncodedCase{"PngOpaque", Writer::Png, false, 24},
                                           EncodedCase{"SdlBmp", Writer::SdlBmp, false, 24}),
                         [](const auto& info) { return info.param.name; });

// A PNG of a few bytes whose header declares a huge picture: refused before the library
// allocates it (a sanitizer build would otherwise report the gigabyte).
TEST(DecodeImageTest, RefusesHugeDeclaredPicturesBeforeDecoding) {
    const SurfacePointer surface = makeSurface(false);
    const std::vector<std::byte> encoded = encode(surface.get(), Writer::Png);
    // Copies the valid PNG into a string, rewrites only the size its header declares, and decodes
    // the result. The data still describes a 5 x 3 picture, so only a check made before decoding
    // can catch the size.
    const auto declare = [&encoded](std::uint32_t width, std::uint32_t height) {
        std::string png(reinterpret_cast<const char*>(encoded.data()), encoded.size());
        test_pictures::declarePngSize(png, width, height);
        return decodeImage(std::as_bytes(std::span(png)));
    };
    // A width of 30000 is over the largest side allowed on its own.
    EXPECT_THAT(declare(30000, 10).error, ::testing::HasSubstr("largest side"));
    // Each side of 16384 is not over the largest side, so this refusal has to come from the limit
    // on the whole picture.
    EXPECT_THAT(declare(16384, 16384).error, ::testing::HasSubstr("limit"));
}

TEST(DecodeImageTest, RefusesWhatNoDecoderKnows) {
    const std::string text = "plain text, not a picture";
    const DecodeResult result = decodeImage(std::as_bytes(std::span(text)));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "not a picture that can be shown (BMP, PNG, JPEG, GIF or WebP)");
    // An empty span is refused too.
    EXPECT_FALSE(decodeImage({}).ok);
}

class LoadImageFileTest : public ::testing::Test {
  protected:
    // Any directory left from an earlier run is removed first, so every test starts with an empty
    // one.
    void SetUp() override {
        directory_ = std::filesystem::current_path() / "load-image-file-test";
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // Writes the bytes in binary mode and returns the full path, so a test can pass it to
    // loadImageFile and build the message it expects.
    std::string write(const std::string& name, std::span<const std::byte> contents) const {
        const std::filesystem::path path = directory_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()),
                   static_cast<std::streamsize>(contents.size()));
        return path.string();
    }

    std::filesystem::path directory_;
};

TEST_F(LoadImageFileTest, ReadsAndDecodesAWholeFile) {
    const SurfacePointer surface = makeSurface(false);
    const std::string path = write("picture.png", encode(surface.get(), Writer::Png));
    const DecodeResult result = loadImageFile(path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.bitmap.pixels, expectedPixels(false));
}

TEST_F(LoadImageFileTest, ReportsFilesThatCannotBeUsed) {
    const std::string missing = (directory_ / "missing.bmp").string();
    // The message joins the path to the system's text for the error, so a missing file and a
    // directory are told apart.
    EXPECT_EQ(loadImageFile(missing).error,
              "cannot open " + missing + ": No such file or directory");
    EXPECT_EQ(loadImageFile(directory_.string()).error,
              "cannot open " + directory_.string() + ": Is a directory");
    // Neither a device nor a pipe is read: one never ends, the other may block the show.
    EXPECT_EQ(loadImageFile("/dev/zero").error, "cannot open /dev/zero: not a regular file");
    const std::string fifo = (directory_ / "fifo.bmp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(loadImageFile(fifo).error, "cannot open " + fifo + ": not a regular file");
    // The explicit length of 4 keeps the literal's terminating zero out of the file. Decoding
    // errors are prefixed with the file's path and ": ", which is all that is checked here.
    const std::string damaged = write("damaged.bmp", std::as_bytes(std::span("BM\x10\x00", 4)));
    const DecodeResult result = loadImageFile(damaged);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, ::testing::StartsWith(damaged + ": "));
}

} // namespace
} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Bitmap.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// The picture is one 4K frame: at 8 bits each row is 3840 bytes, at 24 bits 3 × 3840 = 11520
// bytes, so the pixel data alone is about 8 MB or 24 MB.
constexpr int screenWidth = 3840;
constexpr int screenHeight = 2160;

// Lets std::unique_ptr release SDL surfaces through SDL_FreeSurface, so every early return or
// abort path frees the surface.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Builds the screen-sized source picture, either 8-bit indexed with a full palette or 24-bit BGR;
// creation failure aborts the whole benchmark rather than timing an empty file.
SurfacePointer makeScreenPicture(int bitCount) {
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, bitCount,
                                                          bitCount == 8 ? SDL_PIXELFORMAT_INDEX8
                                                                        : SDL_PIXELFORMAT_BGR24));
    if (!surface) {
        std::abort();
    }
    if (bitCount == 8) {
        // Palette entry i is (i, 255 - i, i × 7 truncated to a byte), for example i = 40 gives
        // (40, 215, 24), since 280 wraps to 24.
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                          static_cast<Uint8>(i * 7), 255};
        }
        SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
    }
    auto* bytes = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < screenHeight; ++y) {
        // x runs over the whole pitch, not the width, so each byte of a row is set, whatever the
        // bytes per pixel; the value wraps to a byte, e.g. x = 20, y = 0 gives 260, stored as 4.
        for (int x = 0; x < surface->pitch; ++x) {
            bytes[y * surface->pitch + x] = static_cast<Uint8>(x * 13 + y * 7);
        }
    }
    return surface;
}

// The file image SDL itself writes for the picture, so both decoders read the same bytes.
std::vector<std::byte> makeFile(int bitCount) {
    const SurfacePointer surface = makeScreenPicture(bitCount);
    // SDL_RWFromMem cannot grow the buffer, so it is sized for all pixel rows plus 2048 spare
    // bytes for the headers and the 1024-byte palette of the 8-bit file.
    std::vector<std::byte> file(2048 + static_cast<std::size_t>(surface->pitch) * screenHeight);
    SDL_RWops* stream = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    if (SDL_SaveBMP_RW(surface.get(), stream, 0) != 0) {
        std::abort();
    }
    // The stream position after saving is the number of bytes SDL wrote; trimming to it leaves
    // exactly the file image.
    file.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    return file;
}

// Each bit count's file is built on first request and kept for the rest of the run; std::map nodes
// never move, so the returned reference stays valid while other entries are added.
const std::vector<std::byte>& fileFor(int bitCount) {
    static std::map<int, std::vector<std::byte>> files;
    auto [entry, inserted] = files.try_emplace(bitCount);
    if (inserted) {
        entry->second = makeFile(bitCount);
    }
    return entry->second;
}

void BM_DecodeBmp(benchmark::State& state) {
    const auto bitCount = static_cast<int>(state.range(0));
    const std::vector<std::byte>& file = fileFor(bitCount);
    for (auto _ : state) {
        marquelle::platform::DecodeResult result = marquelle::platform::decodeBmp(file);
        // Stops the benchmark on the first decode failure or when the decoded depth differs from
        // the file's, reporting the decoder's own error text.
        if (!result.ok || result.bitmap.bitCount != bitCount) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.bitmap.pixels.data());
    }
    // Throughput is counted in file bytes, so both decoders and the SDL conversion are compared
    // per byte of the same input.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

SDL_Surface* loadWithSdl(const std::vector<std::byte>& file) {
    // The freesrc argument of 1 makes SDL close the memory stream itself, whether or not the load
    // succeeds.
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
}

void BM_SdlLoadBmp(benchmark::State& state) {
    const std::vector<std::byte>& file = fileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SurfacePointer surface(loadWithSdl(file));
        benchmark::DoNotOptimize(surface.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// SDL's loader keeps the file's own pixel format; converting gives the same output as ours.
void BM_SdlLoadBmpToArgb(benchmark::State& state) {
    const std::vector<std::byte>& file = fileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SurfacePointer surface(loadWithSdl(file));
        const SurfacePointer converted(
            SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        benchmark::DoNotOptimize(converted.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

BENCHMARK(BM_DecodeBmp)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlLoadBmp)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlLoadBmpToArgb)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a show for the render benchmark into FOLDER: SLIDES timed slides of SECONDS each, fitted,
// cycling through twelve 3840 x 2160 PNG pictures, the first slide starting a wave that lasts
// the whole show, saved as NAME.PRS beside the pictures (which are made once and kept).
// Usage: MakeRenderBenchShow FOLDER NAME SLIDES SECONDS

#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace marquelle;

constexpr int pictureCount = 12;
constexpr std::int32_t width = 3840;
constexpr std::int32_t height = 2160;
// The wave is mono at half the output rate, as many a narration is; the mixer converts it.
constexpr int waveRate = 22050;

std::string pictureName(int index) {
    return "render-" + std::to_string(index) + ".png";
}

// A photograph-like picture: gradients tinted differently for each picture, with grain and
// fine texture over them, so that neither PNG nor the video encoder finds it flat.
bool writePicture(const std::filesystem::path& path, int index) {
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        return false;
    }
    const auto tint = static_cast<std::uint32_t>(index * 0x151515);
    std::uint32_t noise = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
    const auto grain = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<int>(noise & 0x1F) - 16;
    };
    const auto channel = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    for (std::int32_t y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (std::int32_t x = 0; x < width; ++x) {
            const int texture =
                static_cast<int>(24.0 * std::sin(x * 0.031 + index) * std::cos(y * 0.047 - index));
            row[x * 3] = channel(static_cast<int>((x * 255 / width) ^ (tint >> 16 & 0xFF)) +
                                 texture + grain());
            row[x * 3 + 1] = channel(static_cast<int>((y * 255 / height) ^ (tint >> 8 & 0xFF)) +
                                     texture + grain());
            row[x * 3 + 2] =
                channel(static_cast<int>(((x + y) / 16 & 0xFF) ^ (tint & 0xFF)) - texture + grain());
        }
    }
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

bool writeWave(const std::filesystem::path& path, int seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * waveRate);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const double time = static_cast<double>(index) / waveRate;
        samples[index] = static_cast<std::int16_t>(
            8000.0 * std::sin(2 * M_PI * (330.0 + 110.0 * std::sin(time / 4)) * time));
    }
    return platform::writeWaveFile(path.string(), samples, 1, waveRate);
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 5) {
        std::cerr << "Usage: MakeRenderBenchShow FOLDER NAME SLIDES SECONDS\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    const std::string name = arguments[2];
    const int slides = std::atoi(arguments[3]);
    const int seconds = std::atoi(arguments[4]);
    for (int index = 0; index < pictureCount; ++index) {
        const std::filesystem::path path = folder / pictureName(index);
        if (!std::filesystem::exists(path) && !writePicture(path, index)) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    if (!writeWave(folder / (name + ".wav"), slides * seconds)) {
        std::cerr << "cannot write the wave\n";
        return 1;
    }
    Presentation presentation;
    for (int index = 0; index < slides; ++index) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(index + 1);
        slide.imageFile = (folder / pictureName(index % pictureCount)).string();
        slide.fitToScreen = 1;
        slide.advanceSec = seconds;
        if (index == 0) {
            slide.useSound = 1;
            slide.soundType = 1;
            slide.soundFile = (folder / (name + ".wav")).string();
            slide.volume = 100;
            slide.startAtImage = 1;
        }
    }
    std::ofstream out(folder / (name + ".PRS"), std::ios::binary);
    writePresentationStream(out, presentation);
    return out ? 0 : 1;
}

// Writes the demo show into the folder named by its argument: bitmaps of several depths, a few
// generated sounds, and demo.PRS, whose file names are relative to that folder.

#include "BitmapFileWriter.h"
#include "marquelle/document/PresentationFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace marquelle;

constexpr int sampleRate = 22050;

struct Tone {
    double frequencyHz;
    int startMs;
    int durationMs;
};

// 16-bit mono PCM; each tone rises and falls over 10 ms so that it does not click.
std::string waveFile(const std::vector<Tone>& tones, int lengthMs) {
    const auto sampleCount = static_cast<std::size_t>(lengthMs) * sampleRate / 1000;
    std::vector<double> mixed(sampleCount, 0.0);
    for (const Tone& tone : tones) {
        const auto first = static_cast<std::size_t>(tone.startMs) * sampleRate / 1000;
        const auto count = static_cast<std::size_t>(tone.durationMs) * sampleRate / 1000;
        const double edge = sampleRate / 100.0;
        for (std::size_t index = 0; index < count && first + index < sampleCount; ++index) {
            const double envelope = std::min({1.0, static_cast<double>(index) / edge,
                                              static_cast<double>(count - index) / edge});
            mixed[first + index] += 0.3 * envelope *
                                    std::sin(2 * std::numbers::pi * tone.frequencyHz *
                                             static_cast<double>(index) / sampleRate);
        }
    }
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * 2);
    std::string out = "RIFF";
    demo::detail::put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    demo::detail::put(out, 16, 4);
    demo::detail::put(out, 1, 2); // PCM
    demo::detail::put(out, 1, 2); // mono
    demo::detail::put(out, sampleRate, 4);
    demo::detail::put(out, sampleRate * 2, 4);
    demo::detail::put(out, 2, 2);
    demo::detail::put(out, 16, 2);
    out += "data";
    demo::detail::put(out, dataBytes, 4);
    for (const double sample : mixed) {
        const auto value = static_cast<std::int16_t>(std::clamp(sample, -1.0, 1.0) * 32767);
        demo::detail::put(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

std::uint32_t rgb(int red, int green, int blue) {
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
}

// 8 bits: a palette of 256 blues to golds, in rings around the centre.
std::string ringsPicture() {
    std::vector<std::uint32_t> palette;
    for (int index = 0; index < 256; ++index) {
        palette.push_back(rgb(index, index * 3 / 4, 255 - index));
    }
    return demo::bitmapFileIndexed(640, 480, 8, palette, [](std::int32_t x, std::int32_t y) {
        const double distance = std::hypot(x - 320.0, y - 240.0);
        return static_cast<std::uint8_t>(static_cast<int>(distance * 2) % 256);
    });
}

// 24 bits: a smooth colour field, larger than the picture it follows.
std::string fieldPicture() {
    return demo::bitmapFile24(800, 600, [](std::int32_t x, std::int32_t y) {
        return rgb(x * 255 / 799, y * 255 / 599, 255 - (x + y) * 255 / 1398);
    });
}

// 4 bits: sixteen vertical bars in the sixteen classic display colours.
std::string barsPicture() {
    const std::vector<std::uint32_t> palette{
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return demo::bitmapFileIndexed(512, 384, 4, palette, [](std::int32_t x, std::int32_t) {
        return static_cast<std::uint8_t>(x / 32);
    });
}

// 1 bit: a chequerboard in black and a warm white.
std::string chequerPicture() {
    return demo::bitmapFileIndexed(320, 240, 1, {rgb(0, 0, 0), rgb(255, 244, 220)},
                                   [](std::int32_t x, std::int32_t y) {
                                       return static_cast<std::uint8_t>((x / 40 + y / 40) % 2);
                                   });
}

Slide& addSlide(Presentation& presentation, const char* picture, const char* description) {
    Slide& slide = appendSlide(presentation);
    slide.order = static_cast<std::int16_t>(presentation.slideCount);
    slide.imageFile = picture;
    slide.description = description;
    slide.volume = 80;
    slide.soundType = 1;
    return slide;
}

void withSound(Slide& slide, const char* sound, bool endsWithImage) {
    slide.useSound = 1;
    slide.soundFile = sound;
    slide.endWithImage = endsWithImage ? 1 : 0;
}

void buildShow(Presentation& presentation) {
    Slide& rings = addSlide(presentation, "rings.bmp", "8-bit palette, centred, timed 3 s");
    rings.advanceSec = 3;
    withSound(rings, "chime.wav", true);
    rings.fadeIn = 1;
    rings.fadeInSec = 1;
    rings.fadeOut = 1;
    rings.fadeOutTenths = 5;

    Slide& field = addSlide(presentation, "field.bmp", "24-bit, fitted, Space");
    field.fitToScreen = 1;
    field.advanceMethod = Keyboard;
    field.advanceKey = 0;
    field.clearPrevious = 1;

    Slide& bars = addSlide(presentation, "bars.bmp", "4-bit, cleared, left button");
    bars.advanceMethod = Mouse;
    bars.advanceButton = 0;
    withSound(bars, "ping.wav", false);

    Slide& absent = addSlide(presentation, "absent.bmp", "missing picture, timed 2 s");
    absent.advanceSec = 2;

    Slide& chequer = addSlide(presentation, "chequer.bmp", "1-bit, delayed, Enter");
    chequer.delayImage = 1;
    chequer.delayTenths = 5;
    chequer.advanceMethod = Keyboard;
    chequer.advanceKey = 1;

    Slide& coda = addSlide(presentation, "field.bmp", "24-bit, end of sound");
    coda.fitToScreen = 1;
    coda.advanceMethod = EndOfSound;
    withSound(coda, "coda.wav", true);
}

bool writeSounds(const std::filesystem::path& folder) {
    return demo::writeFile(
               (folder / "chime.wav").string(),
               waveFile({{523.25, 0, 900}, {659.25, 900, 900}, {783.99, 1800, 1200}}, 3000)) &&
           demo::writeFile((folder / "ping.wav").string(), waveFile({{880, 0, 300}}, 400)) &&
           demo::writeFile(
               (folder / "coda.wav").string(),
               waveFile({{392, 0, 600}, {329.63, 600, 600}, {261.63, 1200, 1400}}, 2600)) &&
           // Opening it gives the presenter its wave device; it is never played.
           demo::writeFile((folder / "beeoong.wav").string(),
                           waveFile({{587.33, 0, 250}, {880, 250, 500}}, 800));
}

bool writePictures(const std::filesystem::path& folder) {
    return demo::writeFile((folder / "rings.bmp").string(), ringsPicture()) &&
           demo::writeFile((folder / "field.bmp").string(), fieldPicture()) &&
           demo::writeFile((folder / "bars.bmp").string(), barsPicture()) &&
           demo::writeFile((folder / "chequer.bmp").string(), chequerPicture());
}

class PrintingSink final : public MessageSink {
  public:
    void showMessage(const std::string& text, const std::string& title) override {
        std::cerr << title << ": " << text << "\n";
    }
};

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::cerr << "usage: MakeDemo FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !writePictures(folder) || !writeSounds(folder)) {
        std::cerr << "MakeDemo: cannot write into " << folder << "\n";
        return 1;
    }
    Presentation presentation;
    buildShow(presentation);
    presentation.fileName = (folder / "demo.PRS").string();
    PrintingSink messages;
    return writePresentation(presentation, messages);
}

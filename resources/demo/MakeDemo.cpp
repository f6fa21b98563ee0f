// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the demo show into the folder named by its argument: bitmaps of several depths, a few
// generated sounds (wave and MIDI), a small audio disc image (demo.cue and demo.bin) for the
// slide that plays from the compact disc, and demo.PRS, whose file names are relative to that
// folder.

#include "BitmapFileWriter.h"
#include "marquelle/document/DefaultsFile.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/SoundFiles.h"
#include "marquelle/platform/SoundSynthesiser.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace marquelle;

// The demo's own sounds are mono at half the disc's rate: enough for tones, and small.
constexpr int sampleRate = 22050;

bool writeNotes(const std::filesystem::path& path, const std::vector<platform::SynthNote>& notes) {
    const std::vector<std::int16_t> samples = platform::synthesiseNotes(notes, sampleRate, 1);
    return platform::writeWaveFile(path.string(), samples, 1, sampleRate);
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
    Slide& rings = addSlide(presentation, "rings.bmp", "8-bit palette, centred, timed 3 s, fades");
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

    Slide& chequer = addSlide(presentation, "chequer.bmp", "1-bit, delayed, Enter, MIDI");
    chequer.delayImage = 1;
    chequer.delayTenths = 5;
    chequer.advanceMethod = Keyboard;
    chequer.advanceKey = 1;
    withSound(chequer, "tune.mid", false);

    // Silent without a drive: try it with MARQUELLE_CDROM naming demo.cue.
    Slide& disc = addSlide(presentation, "rings.bmp", "compact disc track 2 from 0.5 s, 2 s");
    disc.advanceSec = 2;
    withSound(disc, "", false);
    disc.soundType = 0;
    disc.cdTrack = 2;
    disc.fromTenths = 5;

    Slide& coda = addSlide(presentation, "field.bmp", "24-bit, end of sound");
    coda.fitToScreen = 1;
    coda.advanceMethod = EndOfSound;
    withSound(coda, "coda.wav", true);

    // Its picture is not there on purpose: one 500 Hz tone, and the previous picture stays.
    Slide& lost = addSlide(presentation, "lost.bmp", "missing picture, timed 2 s");
    lost.advanceSec = 2;
}

bool writeSounds(const std::filesystem::path& folder) {
    using platform::SynthNote;
    return writeNotes(folder / "chime.wav",
                      {{523.25, 0, 900}, {659.25, 900, 900}, {783.99, 1800, 1200}}) &&
           writeNotes(folder / "ping.wav", {{880, 0, 300, 0.5, 8}}) &&
           writeNotes(folder / "coda.wav",
                      {{392, 0, 600}, {329.63, 600, 600}, {261.63, 1200, 1400}}) &&
           // Opening it gives the presenter its wave device; it is never played.
           writeNotes(folder / "beeoong.wav", {{587.33, 0, 250}, {880, 250, 500}});
}

// Two and a half seconds at 120 beats a minute: a rising phrase on the vibraphone.
bool writeTune(const std::filesystem::path& folder) {
    platform::MidiSong song;
    song.ticksPerQuarter = 96;
    song.program = 11;
    constexpr std::uint32_t eighth = 48;
    std::uint32_t startTicks = 0;
    for (const std::uint8_t key : {60, 64, 67, 72, 67, 72}) {
        song.notes.push_back({startTicks, eighth, key, 100, 0});
        startTicks += eighth;
    }
    song.notes.push_back({startTicks, 4 * eighth, 76, 100, 0});
    return platform::writeMidiFile((folder / "tune.mid").string(), song);
}

// Track 1 a second of low hum, track 2 two seconds of a falling phrase: a 0.5 MB image.
bool writeDisc(const std::filesystem::path& folder) {
    using platform::DiscTrack;
    using platform::SynthNote;
    const std::vector<SynthNote> hum{{110, 0, 1000, 0.3}};
    const std::vector<SynthNote> phrase{
        {659.25, 0, 500, 0.4}, {587.33, 500, 500, 0.4}, {523.25, 1000, 1000, 0.4, 1.5}};
    const std::vector<DiscTrack> tracks{
        {DiscTrack::Kind::Audio, platform::synthesiseNotes(hum, platform::discSampleRate, 2)},
        {DiscTrack::Kind::Audio, platform::synthesiseNotes(phrase, platform::discSampleRate, 2)}};
    return platform::writeCueBinImage(folder.string(), "demo", tracks).has_value();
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

// Default settings for a working folder made from the demo, so that the editor's first start
// finds a defaults file and new slides begin as something that shows: fitted to the screen,
// held until the Space bar, a sound file at full volume once one is chosen.
bool writeStarterDefaults(const std::filesystem::path& folder) {
    Presentation presentation;
    Slide& defaults = presentation.defaults;
    defaults.fitToScreen = 1;
    defaults.advanceMethod = Keyboard;
    defaults.advanceSec = 5;
    defaults.volume = 100;
    defaults.soundType = 1;
    defaults.cdTrack = 1;
    defaults.startAtImage = 1;
    defaults.endWithImage = 1;
    return replaceFileContents(folder / defaultsFileName, defaultsText(presentation));
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::cerr << "usage: MakeDemo FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !writePictures(folder) || !writeSounds(folder) || !writeTune(folder) ||
        !writeDisc(folder) || !writeStarterDefaults(folder)) {
        std::cerr << "MakeDemo: cannot write into " << folder << "\n";
        return 1;
    }
    Presentation presentation;
    buildShow(presentation);
    presentation.fileName = (folder / "demo.PRS").string();
    PrintingSink messages;
    return writePresentation(presentation, messages);
}

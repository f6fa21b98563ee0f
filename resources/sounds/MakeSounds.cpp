// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's own sounds into the folder given: the start-up chime "beeoong.WAV" and
// the thank-you jingle "thanks.WAV", synthesised here so that no recording is needed.

#include "marquelle/platform/SoundFiles.h"
#include "marquelle/platform/SoundSynthesiser.h"

#include <filesystem>
#include <iostream>
#include <vector>

namespace {

using marquelle::platform::SynthNote;

constexpr int sampleRate = 22050;

// A note with two quieter overtones that die away faster, as a struck bell does.
void addBell(std::vector<SynthNote>& notes, double frequencyHz, std::uint32_t startMs,
             std::uint32_t durationMs, double amplitude, double decayPerSecond) {
    notes.push_back({frequencyHz, startMs, durationMs, amplitude, decayPerSecond});
    notes.push_back({frequencyHz * 2, startMs, durationMs, amplitude * 0.3, decayPerSecond * 2});
    notes.push_back({frequencyHz * 3, startMs, durationMs, amplitude * 0.12, decayPerSecond * 3});
}

// "Bee" high and short, then "oong": a low ringing chord, about a second and a half in all.
std::vector<SynthNote> startUpChime() {
    std::vector<SynthNote> notes;
    addBell(notes, 1046.50, 0, 260, 0.32, 5.0);
    addBell(notes, 523.25, 170, 1300, 0.30, 2.2);
    addBell(notes, 392.00, 170, 1300, 0.18, 2.4);
    notes.push_back({261.63, 170, 1300, 0.16, 1.8});
    return notes;
}

// Four rising notes and a closing major third.
std::vector<SynthNote> thankYouJingle() {
    std::vector<SynthNote> notes;
    const double rising[] = {523.25, 659.25, 783.99, 1046.50};
    std::uint32_t startMs = 0;
    for (double frequencyHz : rising) {
        addBell(notes, frequencyHz, startMs, 220, 0.30, 4.0);
        startMs += 140;
    }
    addBell(notes, 1046.50, startMs, 700, 0.28, 2.5);
    addBell(notes, 1318.51, startMs, 700, 0.20, 2.5);
    return notes;
}

bool writeSound(const std::filesystem::path& path, const std::vector<SynthNote>& notes) {
    const auto samples = marquelle::platform::synthesiseNotes(notes, sampleRate, 1);
    if (!marquelle::platform::writeWaveFile(path.string(), samples, 1, sampleRate)) {
        std::cerr << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT-FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool written = writeSound(folder / "beeoong.WAV", startUpChime()) &&
                         writeSound(folder / "thanks.WAV", thankYouJingle());
    return written ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SoundSynthesiser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marquelle::platform {
namespace {

// The attack is 5 ms. The release is at most 20 ms and is shortened for short notes.
constexpr double attackSeconds = 0.005;
constexpr double longestReleaseSeconds = 0.02;

// Rises over the attack, falls over the release; both short enough not to be heard as a fade.
double envelope(const SynthNote& note, double secondsIn, double noteSeconds) {
    // The release is a quarter of the note, capped: a 40 ms note gets 10 ms and a 1 s note gets 20
    // ms. The level is the least of the attack ramp, 1 and the ramp down to the note's end, and is
    // then scaled by an exponential decay.
    const double release = std::min(longestReleaseSeconds, noteSeconds / 4);
    double level = std::min(1.0, secondsIn / attackSeconds);
    level = std::min(level, (noteSeconds - secondsIn) / release);
    return std::max(0.0, level) * std::exp(-note.decayPerSecond * secondsIn);
}

void addNote(std::vector<double>& mix, const SynthNote& note, int sampleRate) {
    // Start and length become frame counts by truncation; at 44100 Hz, 10 ms is 441 frames.
    const std::size_t first = std::size_t{note.startMs} * sampleRate / 1000;
    const std::size_t count = std::size_t{note.durationMs} * sampleRate / 1000;
    const double noteSeconds = static_cast<double>(count) / sampleRate;
    const double radiansPerFrame = 2 * std::numbers::pi * note.frequencyHz / sampleRate;
    // The loop stops at the end of the mix as well as at the end of the note, so no write falls
    // outside the buffer.
    for (std::size_t frame = 0; frame < count && first + frame < mix.size(); ++frame) {
        const double secondsIn = static_cast<double>(frame) / sampleRate;
        // Phase counts from the note's own first frame, so every note starts at zero phase
        // whatever its start time.
        mix[first + frame] += note.amplitude * envelope(note, secondsIn, noteSeconds) *
                              std::sin(radiansPerFrame * static_cast<double>(frame));
    }
}

} // namespace

std::vector<std::int16_t> synthesiseNotes(std::span<const SynthNote> notes, int sampleRate,
                                          int channels) {
    if (sampleRate <= 0 || channels <= 0) {
        return {};
    }
    std::size_t frames = 0;
    for (const SynthNote& note : notes) {
        // The mix is as long as the latest note end; with no notes it has zero frames and the
        // result is empty.
        frames = std::max(frames, std::size_t{note.startMs + note.durationMs} * sampleRate / 1000);
    }
    std::vector<double> mix(frames, 0.0);
    for (const SynthNote& note : notes) {
        addNote(mix, note, sampleRate);
    }
    std::vector<std::int16_t> samples;
    samples.reserve(frames * static_cast<std::size_t>(channels));
    for (double value : mix) {
        const auto sample =
            static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
        // Each mixed value is repeated once per channel, so all channels carry the same
        // interleaved sound.
        samples.insert(samples.end(), static_cast<std::size_t>(channels), sample);
    }
    return samples;
}

} // namespace marquelle::platform

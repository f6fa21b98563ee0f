// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace marquelle::platform {

// A sine note with a short attack and release, so that it starts and stops without a click,
// and an optional exponential decay for struck, bell-like sounds.
struct SynthNote {
    double frequencyHz = 440.0;
    std::uint32_t startMs = 0;
    std::uint32_t durationMs = 100;
    double amplitude = 0.5;      // of full scale, before the notes are added up
    double decayPerSecond = 0.0; // 0: the note holds its level
};

// The notes mixed into 16-bit samples, interleaved with the same value on every channel.
// The result lasts until the last note ends (clipped where notes add up past full scale).
std::vector<std::int16_t> synthesiseNotes(std::span<const SynthNote> notes, int sampleRate,
                                          int channels);

} // namespace marquelle::platform

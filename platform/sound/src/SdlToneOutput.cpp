// SPDX-License-Identifier: GPL-3.0-or-later
#include "SdlToneOutput.h"

#include "ToneSource.h"
#include "marquelle/platform/SoundSynthesiser.h"

namespace marquelle::platform {

void SdlToneOutput::tone(int frequencyHz, int durationMs) {
    if (trace_ != nullptr) {
        trace_->record("tone", {{"hz", frequencyHz}, {"ms", durationMs}});
    }
    if (!output_->available() || frequencyHz <= 0 || durationMs <= 0) {
        clock_.sleepMs(durationMs);
        return;
    }
    constexpr double toneAmplitude = 0.4;
    const SynthNote note{static_cast<double>(frequencyHz), 0,
                         static_cast<std::uint32_t>(durationMs), toneAmplitude, 0.0};
    ToneSource source(
        synthesiseNotes(std::span(&note, 1), AudioOutput::sampleRate, AudioOutput::channelCount));
    output_->addSource(&source, AudioOutput::Placement::AboveMasterVolume);
    clock_.sleepMs(durationMs);
    output_->removeSource(&source);
}

} // namespace marquelle::platform

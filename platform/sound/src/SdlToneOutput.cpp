// SPDX-License-Identifier: GPL-3.0-or-later
#include "SdlToneOutput.h"

#include "ToneSource.h"

namespace marquelle::platform {

void SdlToneOutput::tone(int frequencyHz, int durationMs) {
    // The trace is optional; when present, every tone is recorded, including rests.
    if (trace_ != nullptr) {
        trace_->record("tone", {{"hz", frequencyHz}, {"ms", durationMs}});
    }
    if (!output_->available() || frequencyHz <= 0 || durationMs <= 0) {
        // Without output, or for a rest, the call still takes the tone's duration on the clock.
        clock_.sleepMs(durationMs);
        return;
    }
    ToneSource source(toneSamples(frequencyHz, durationMs, AudioOutput::sampleRate));
    // The stack source is removed after the sleep, before it goes out of scope.
    output_->addSource(&source, AudioOutput::Placement::AboveMasterVolume);
    clock_.sleepMs(durationMs);
    output_->removeSource(&source);
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/RecordingToneOutput.h"

namespace marquelle::platform {

// The trace gets the tone before its duration passes on the clock, so the recorded time is the
// tone's start.
void RecordingToneOutput::tone(int frequencyHz, int durationMs) {
    trace_.record("tone", {{"hz", frequencyHz}, {"ms", durationMs}});
    clock_.sleepMs(durationMs);
}

} // namespace marquelle::platform

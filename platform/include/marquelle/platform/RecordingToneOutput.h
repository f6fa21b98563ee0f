// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/Tone.h"
#include "marquelle/platform/Trace.h"

namespace marquelle::platform {

// Tones for tests and dry runs: each is a "tone" event {hz, ms} in the trace, and takes its
// duration on the clock like an audible one.
class RecordingToneOutput final : public ToneOutput {
  public:
    RecordingToneOutput(Clock& clock, Trace& trace) : clock_(clock), trace_(trace) {}

    void tone(int frequencyHz, int durationMs) override;

  private:
    Clock& clock_;
    Trace& trace_;
};

} // namespace marquelle::platform

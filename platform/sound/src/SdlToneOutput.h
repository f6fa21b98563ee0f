// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioOutput.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/Tone.h"
#include "marquelle/platform/Trace.h"

#include <memory>

namespace marquelle::platform {

// A sine tone through the process's audio output, above its master volume as a system beep
// would be. The call takes the tone's duration on the clock whether or not anything is heard.
class SdlToneOutput final : public ToneOutput {
  public:
    SdlToneOutput(Clock& clock, Trace* trace, std::shared_ptr<AudioOutput> output)
        : clock_(clock), trace_(trace), output_(std::move(output)) {}

    void tone(int frequencyHz, int durationMs) override;

  private:
    Clock& clock_;
    Trace* trace_;
    std::shared_ptr<AudioOutput> output_;
};

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SdlSound.h"

#include "AudioOutput.h"
#include "SdlMediaDevices.h"
#include "SdlToneOutput.h"

namespace marquelle::platform {

// The devices and the tones share one output; audible records whether it was available, and when
// it is not, device requests answer MediaNoDevice and tones only sleep.
SoundBackend makeSdlSoundBackend(Clock& clock, Trace* trace) {
    std::shared_ptr<AudioOutput> output = AudioOutput::acquire();
    SoundBackend backend;
    backend.devices = std::make_unique<SdlMediaDevices>(output);
    backend.tones = std::make_unique<SdlToneOutput>(clock, trace, output);
    backend.audible = output->available();
    return backend;
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/MediaDevices.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/Tone.h"
#include "marquelle/platform/Trace.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marquelle::platform {

struct SoundBackend {
    std::unique_ptr<MediaDevices> devices;
    std::unique_ptr<ToneOutput> tones;
    bool audible = false; // an audio device was opened
};

// The real sound: wave and MIDI files through SDL_mixer (MIDI by FluidSynth), the compact disc
// through libcdio, tones, and the process's own master volume over all of them. The process's
// audio output opens with the first back end made and closes when the last one made is gone.
// Without any audio device every device request fails with MediaNoDevice, and tones are only
// traced and timed. Tones record "tone" {hz, ms} in `trace` when it is given and take their
// duration on `clock`; waiting for a sound to play to its end takes real time.
SoundBackend makeSdlSoundBackend(Clock& clock, Trace* trace);

// How long the sound devices play the file `path` for, live or off-line, as judgeSoundFile
// tells it: nothing for a file they do not play.
std::optional<std::uint32_t> loadableSoundLengthMmtime(const std::string& path);

// Writes the disc the sound devices would play (the drive or image that MARQUELLE_CDROM names,
// else the default drive) into a dry run's script: its tracks' starts, its end, and whether it
// starts with audio, as the compact-disc device answers them. Without a drive, or without a
// disc in it, the script keeps no disc device, and the show finds none, as it would live.
void describeDisc(MediaScript& script);

} // namespace marquelle::platform

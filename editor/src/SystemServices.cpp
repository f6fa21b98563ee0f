// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemServices.h"

#include <SDL.h>

namespace marquelle::editor {
namespace {

// SDL would catch SIGTERM and SIGINT for an event loop the editor does not run, and the editor
// could then not be ended; the editor handles them itself (TerminationSignals).
platform::SoundBackend makeSound(platform::Clock& clock) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return platform::makeSdlSoundBackend(clock, nullptr);
}

} // namespace

SystemServices::SystemServices()
    : mClock(platform::makeRealClock()),
      mSound(makeSound(*mClock)), mServices{mDialogs, mSessions, *mSound.devices} {}

} // namespace marquelle::editor

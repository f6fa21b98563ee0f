// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/QtDialogs.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/Sessions.h"

#include <memory>

namespace marquelle::editor {

// The editor's real services: Qt's message boxes and file dialog, programs started with
// posix_spawn, and the SDL sound, which opens at once so that the start-up sound is ready
// early. Made by main before the application object; everything else receives services().
class SystemServices {
  public:
    SystemServices();
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;

    [[nodiscard]] EditorServices& services() { return mServices; }

  private:
    std::unique_ptr<platform::Clock> mClock;
    platform::SoundBackend mSound;
    platform::QtDialogs mDialogs;
    platform::SpawnedSessions mSessions;
    EditorServices mServices;
};

} // namespace marquelle::editor

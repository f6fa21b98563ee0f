// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewDevices.h"

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/InstalledService.h"
#include "marquelle/platform/SdlSound.h"

#include <memory>

namespace marquelle::editor {
namespace {

platform::InstalledService<platform::MediaDevices> installed;

struct RealSound {
    std::unique_ptr<platform::Clock> clock = platform::makeRealClock();
    platform::SoundBackend backend = platform::makeSdlSoundBackend(*clock, nullptr);
};

} // namespace

platform::MediaDevices& previewDevices() {
    if (platform::MediaDevices* devices = installed.installed()) {
        return *devices;
    }
    // Opening the audio output takes a moment, so it waits for the first preview.
    static RealSound realSound;
    return *realSound.backend.devices;
}

platform::MediaDevices* installPreviewDevices(platform::MediaDevices* replacement) {
    return installed.install(replacement);
}

} // namespace marquelle::editor

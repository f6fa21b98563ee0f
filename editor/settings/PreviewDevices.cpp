#include "PreviewDevices.h"

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/SdlSound.h"

#include <memory>

namespace marquelle::editor {
namespace {

platform::MediaDevices* installed = nullptr;

struct RealSound {
    std::unique_ptr<platform::Clock> clock = platform::makeRealClock();
    platform::SoundBackend backend = platform::makeSdlSoundBackend(*clock, nullptr);
};

} // namespace

platform::MediaDevices& previewDevices() {
    if (installed != nullptr) {
        return *installed;
    }
    // Opening the audio output takes a moment, so it waits for the first preview.
    static RealSound realSound;
    return *realSound.backend.devices;
}

platform::MediaDevices* installPreviewDevices(platform::MediaDevices* replacement) {
    platform::MediaDevices* previous = installed;
    installed = replacement;
    return previous;
}

} // namespace marquelle::editor

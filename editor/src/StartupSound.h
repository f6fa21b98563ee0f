// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/EventSemaphore.h"
#include "marquelle/platform/MediaDevices.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace marquelle::editor {

// The start-up sound and the moment of the logo: StartupSoundThread cues "beeoong.WAV" and
// posts BEGIN1, then plays it to its end; SplashThread waits for BEGIN1 and hands `showLogo`
// to the window thread. Without the sound the logo comes at once. Ending the editor stops the
// sound rather than waiting for it.
class StartupSound {
  public:
    // `devices` may be null (no sound at all); `showLogo` runs on the window thread.
    StartupSound(platform::MediaDevices* devices, std::function<void()> showLogo);
    ~StartupSound();
    StartupSound(const StartupSound&) = delete;
    StartupSound& operator=(const StartupSound&) = delete;

  private:
    void StartupSoundThread();
    void SplashThread();

    platform::MediaDevices* mDevices;
    std::function<void()> mShowLogo;
    std::unique_ptr<platform::Clock> mClock;
    platform::EventSemaphore mBegin1;
    std::atomic<platform::DeviceId> mDevice{0};
    std::atomic<bool> mEnding{false};
    std::thread mSoundThread;
    std::thread mSplashThread;
};

} // namespace marquelle::editor

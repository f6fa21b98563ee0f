// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupSound.h"

#include "marquelle/platform/DataFiles.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace marquelle::editor {

// The threads start in the body, after every member is built, since both use mBegin1, mDevices and
// mDevice.
StartupSound::StartupSound(platform::MediaDevices* devices, std::function<void()> showLogo)
    : mDevices(devices), mShowLogo(std::move(showLogo)), mClock(platform::makeRealClock()),
      mBegin1(*mClock, "\\SEM32\\BEGIN1") {
    mSplashThread = std::thread([this] { SplashThread(); });
    mSoundThread = std::thread([this] { StartupSoundThread(); });
}

// mEnding is set first, so a sound thread that has not reached play yet skips it. A device already
// playing is stopped, so the joins do not wait out the sound.
StartupSound::~StartupSound() {
    mEnding = true;
    if (mDevices != nullptr && mDevice.load() != 0) {
        mDevices->stop(mDevice.load(), true);
    }
    mSoundThread.join();
    mSplashThread.join();
}

void StartupSound::StartupSoundThread() {
    // Stays 0 when there are no devices or no sound file, and the thread then ends right after
    // posting.
    platform::DeviceId device = 0;
    const auto file = platform::findDataFile("beeoong.WAV");
    if (mDevices != nullptr && file) {
        mDevices->openElement(file->string(), true, true, device);
        mDevices->cue(device);
    }
    // Published so the destructor can find the device and stop it.
    mDevice = device;
    // The logo waits for the sound only while the sound can still come.
    mBegin1.post();
    if (device == 0) {
        return;
    }
    // Ending before play: the device is not played, but it is still closed.
    if (!mEnding) {
        mDevices->play(device, true);
    }
    // Cleared before closing, so a destructor that runs after this finds no device to stop.
    mDevice = 0;
    mDevices->close(device);
}

void StartupSound::SplashThread() {
    // Returns once the sound thread has cued the sound, or found it cannot.
    mBegin1.wait();
    // With no application object, the logo is never shown.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, mShowLogo, Qt::QueuedConnection);
    }
}

} // namespace marquelle::editor

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"
#include "marquelle/platform/Bitmap.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/EventSemaphore.h"
#include "marquelle/platform/MediaDevices.h"
#include "marquelle/platform/Messages.h"
#include "marquelle/platform/PausableClock.h"
#include "marquelle/platform/PresenterWindow.h"
#include "marquelle/platform/Threads.h"
#include "marquelle/platform/Tone.h"
#include "marquelle/platform/Trace.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace marquelle::present {

// Opening this file gives the show the device every wave and MIDI sound is loaded into; it is
// never played itself.
inline constexpr const char* waveDeviceFile = "beeoong.wav";

// Arms the advance input of a slide; applied by the window procedure in the order posted.
inline constexpr std::uint32_t UM_SETADVANCE = platform::WM_USER + 5;

// Input classes of UM_SETADVANCE.
inline constexpr std::uint32_t advanceKeyboard = 1;
inline constexpr std::uint32_t advanceMouse = 2;
inline constexpr std::uint32_t advanceNone = 10;

// The picture of one slide as the loader leaves it for the display thread.
struct ImageJob {
    // Made ready for the screen by the load thread; null: nothing to draw.
    std::shared_ptr<const platform::ScreenPicture> picture;
    platform::Size imageSize; // the picture's own size, as loaded
    Slide* slide = nullptr;
    std::int32_t slideNumber = 0; // 1-based position in the list, for the trace
    platform::Rect screenRect;
    platform::Point origin;
    std::int32_t advanceByTime = 0;
    std::int32_t timeFromSound = 0;
    std::int32_t advanceMs = 0;
    std::int32_t delayed = 0;
    std::int32_t delayMs = 0;
    std::uint16_t bitCount = 0;
    std::int32_t clearBefore = 0;
    // A back key does nothing on the first slide of a pass.
    bool firstOfPass = false;
    // Changed inside clock.change(): once the slide's pause is over the load thread may tell what
    // it found. A load started during the pause reads and decodes meanwhile, and keeps quiet
    // until then, so that its trace and any beep come when they would have.
    bool pauseOver = true;
};

struct SoundJob {
    std::int32_t isMidi = 0;
    std::int32_t imageTimeMs = 0;
    std::int32_t signalEnd = 0;
    std::int32_t track = 0;
    std::int32_t cdStart = 0; // MMTIME
    Slide* slide = nullptr;
    std::int32_t slideNumber = 0;
    // Set by the sequencer for each slide with sound: a later slide's sound retires every
    // earlier sound thread, which then makes no further volume change, stop or end signal.
    std::uint64_t generation = 0;
};

struct SlideSlot {
    ImageJob image;
    SoundJob sound;
};

// The show's services: the clock, its trace, the window, the sound devices and tones.
struct ShowServices {
    platform::Clock& clock;
    platform::Trace& trace;
    platform::PresenterWindow& window;
    platform::MediaDevices& devices;
    platform::ToneOutput& tones;
};

// How the show stands still for a while, on the window thread's word.
enum class ShowPause : std::int32_t { Running, Held, Black };

// Everything the presenter's threads share. Words that two threads touch are atomic.
struct PresenterState {
    // The show's threads sleep on a clock the pause keys can hold: `services.clock` is that
    // clock, over the one given.
    explicit PresenterState(ShowServices services);

    platform::PausableClock showClock;
    ShowServices services;
    Presentation presentation;
    // Where relative names not found from the current folder are looked for; set before the
    // show's threads start.
    std::string namesFolder;

    std::atomic<std::int32_t> startSlide{0};
    std::atomic<std::int32_t> cycleMode{0};
    std::atomic<std::int32_t> abortRequested{0};
    // Touched by the window thread alone.
    std::int32_t armedSpace = 0;
    std::int32_t armedEnter = 0;
    std::int32_t armedLeftButton = 0;
    std::int32_t armedRightButton = 0;
    std::int32_t gPressCount = 0;
    std::int32_t qPressCount = 0;
    ShowPause pause = ShowPause::Running;

    // Set by a back key, taken by the display thread of the slide on screen once it holds its
    // picture (dropped there on the first slide of a pass). Guarded by the clock's lock.
    bool backPending = false;
    // Set by a display thread that ended its slide for a back key, taken by the sequencer.
    std::atomic<bool> wentBack{false};
    // The sound thread of this generation fades out and stops as soon as it can; guarded by
    // the clock's lock.
    std::uint64_t soundCutGeneration = 0;
    // The slide on screen (1-based position; 0 before the first), for the trace.
    std::atomic<std::int32_t> slideOnScreen{0};

    std::atomic<platform::DeviceId> fileDevice{0};
    std::atomic<platform::DeviceId> cdDevice{0};
    std::atomic<std::int32_t> fileSoundActive{0};
    std::atomic<std::int32_t> cdSoundActive{0};
    // 1 from a disc's play until it is stopped: a disc plays on past its track, and past its
    // thread, so cdSoundActive alone cannot tell the mute whether it is heard.
    std::atomic<std::int32_t> discMayPlay{0};

    // The sound's play time in MMTIME, stored by the newest sound thread before it posts PRES3.
    std::atomic<std::uint32_t> slideSoundTime{0};
    // 1 when that newest sound is ready to play, 0 when it cannot (failed load, no disc
    // device); stored with slideSoundTime. The display thread then traces its advance by time.
    std::atomic<std::int32_t> slideSoundPlays{0};
    std::uint32_t savedMasterVolume = 0;
    // clearPrevious of the slide loaded most recently; written by loading threads only.
    std::atomic<std::int32_t> lastClearPrevious{0};
    // The generation of the newest sound thread; older ones retire.
    std::atomic<std::uint64_t> soundGeneration{0};
    // Held by a sound thread around each of its device requests (with its generation check),
    // by the sequencer while it bumps soundGeneration and stops the devices, and by the mute:
    // a retired thread can then never slip a request in after a newer sound has started.
    std::mutex soundDeviceMutex;

    // Held by whoever walks the slide list from another thread than the sequencer (the mute);
    // the sequencer sets slideListFreed under it before it frees the list at the end of the show.
    std::mutex slideListMutex;
    bool slideListFreed = false;

    // Bookkeeping of the sequencer, changed inside clock.change(): preparation threads still
    // running per slot, picture showing threads and sound threads still running. Every one of
    // them reads its slide, so the slide list is freed only once they are all gone.
    std::array<std::int32_t, 2> preparationsRunning{};
    std::int32_t showThreadsRunning = 0;
    std::int32_t soundThreadsRunning = 0;
    // Set by the sequencer when the presentation could not be read (its message was shown).
    std::atomic<bool> presentationUnreadable{false};
    // Set by the sequencer just before it posts WM_QUIT: the message loop ended on its own.
    std::atomic<bool> quitPosted{false};
    // A cycling show ends after this many passes, as after a double Q (0: no limit).
    std::int32_t passLimit = 0;

    // PRES1 to PRES6; index 0 is PRES1.
    std::array<std::unique_ptr<platform::EventSemaphore>, 6> semaphores;
    platform::EventSemaphore& pres(int number) { return *semaphores.at(number - 1); }

    std::array<SlideSlot, 2> slots{};
    platform::ThreadSet threads;
};

} // namespace marquelle::present

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/Sequencer.h"

#include "WindowMessageSink.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/present/SlideThreads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace marquelle::present {

namespace {

using platform::DeviceId;
using platform::DeviceType;

constexpr std::int64_t slidePauseMs = 200;
constexpr std::int64_t passAutoStartMs = 4000;
constexpr std::int64_t endOfShowPauseMs = 1000;
constexpr int abortToneHz = 200;
constexpr int abortToneMs = 500;

enum class StepOutcome { Shown, Back, Aborted, Stopped };

// What a slide step waits for before its slide is shown.
enum class Before { StartKey, PreviousSlide, Nothing };

class Sequencer {
  public:
    explicit Sequencer(PresenterState& state)
        : state_(state), clock_(state.services.clock), trace_(state.services.trace),
          devices_(state.services.devices), window_(state.services.window) {}

    void run() {
        readShow();
        openDevices();
        if (firstSlideIndex() < state_.presentation.slideCount) {
            playPasses();
        } else {
            // Nothing to show: the show ends at once, on a black screen.
            fillBlack();
        }
        endOfShow();
    }

  private:
    void readShow() {
        WindowMessageSink messages(window_);
        const int result = readPresentation(state_.presentation, messages, ReadWidths::Presenter);
        state_.presentationUnreadable.store(result != 0);
        trace_.record("show_start", {{"file", state_.presentation.fileName.str()},
                                     {"slides", state_.presentation.slideCount},
                                     {"start", state_.startSlide.load()},
                                     {"cycle", state_.cycleMode.load()}});
    }

    void openDevices() {
        DeviceId fileDevice = 0;
        if (const auto element = platform::findDataFile(waveDeviceFile)) {
            devices_.openElement(element->string(), true, true, fileDevice);
        }
        state_.fileDevice.store(fileDevice);
        devices_.queryMasterVolume(fileDevice, state_.savedMasterVolume);
        openCompactDisc();
    }

    // Only the answer code of the question counts, not the number of devices.
    void openCompactDisc() {
        std::uint32_t count = 0;
        if (devices_.systemQuantity(DeviceType::CompactDiscAudio, count) != platform::MediaOk) {
            return;
        }
        DeviceId cdDevice = 0;
        devices_.openType(DeviceType::CompactDiscAudio, cdDevice);
        std::uint32_t isAudio = 0;
        devices_.statusAudioTrack(cdDevice, isAudio);
        if (isAudio != 1) {
            devices_.close(cdDevice);
            cdDevice = 0;
        }
        state_.cdDevice.store(cdDevice);
    }

    [[nodiscard]] std::int32_t firstSlideIndex() const {
        return std::max(state_.startSlide.load(), 1) - 1;
    }

    void playPasses() {
        bool singlePass = false;
        if (state_.cycleMode.load() == 0) {
            state_.cycleMode.store(1);
            singlePass = true;
        }
        for (std::int32_t pass = 1; state_.cycleMode.load() != 0 && !clock_.deadlocked(); ++pass) {
            if (singlePass) {
                singlePass = false;
                state_.cycleMode.store(0);
            }
            playPass(pass);
        }
    }

    void playPass(std::int32_t pass) {
        trace_.record("pass_start", {{"pass", pass}});
        const std::int32_t first = firstSlideIndex();
        // The slot before the first holds the position before the start slide (the list head
        // for the first slide), so that every slide is found as its predecessor's successor.
        assignSlide(state_.slots[1], slideAt(state_.presentation, first), first);
        state_.slideSoundTime.store(0);
        postArming(advanceKeyboard, 0);
        std::atomic_ref(state_.presentation.currentSlide).store(1);

        state_.wentBack.store(false);
        clearBeforeOf_.assign(static_cast<std::size_t>(state_.presentation.slideCount), 0);
        bool shownAny = false;
        bool cycled = false;
        StepOutcome outcome = StepOutcome::Shown;
        Before before = Before::StartKey;
        std::int32_t index = first;
        std::int32_t begun = 0;
        while (true) {
            while (index < state_.presentation.slideCount) {
                outcome = slideStep(index, begun, before, first);
                if (outcome == StepOutcome::Back) {
                    // The slide before the one that was on screen takes the slot just emptied.
                    index -= 2;
                    goBackTo(index, begun);
                    before = Before::Nothing;
                    continue;
                }
                if (outcome != StepOutcome::Shown) {
                    break;
                }
                shownAny = true;
                ++index;
                ++begun;
                before = Before::PreviousSlide;
            }
            if (!cycled) {
                endPassCycle(pass);
                cycled = true;
            }
            if (outcome == StepOutcome::Aborted) {
                break;
            }
            if (shownAny) {
                state_.pres(2).wait();
            }
            // An Escape during the last slide takes effect at its end, like at any slide change.
            if (state_.abortRequested.load() != 0) {
                signalAbort();
                break;
            }
            if (outcome != StepOutcome::Shown || !state_.wentBack.exchange(false)) {
                break;
            }
            // The last slide went back.
            cutSound(state_);
            index -= 2;
            goBackTo(index, begun);
            before = Before::Nothing;
        }
        if (state_.abortRequested.load() != 0) {
            state_.cycleMode.store(0);
        }
        fillBlack();
    }

    // A cycling mode grows at the end of a pass; a double Q's 0 (or the -1 left by one during
    // the automatic start) must win, so only a mode that is not 0 is changed, atomically.
    void endPassCycle(std::int32_t pass) {
        if (state_.passLimit > 0 && pass >= state_.passLimit) {
            state_.cycleMode.store(0);
            return;
        }
        std::int32_t mode = state_.cycleMode.load();
        while (mode != 0 && !state_.cycleMode.compare_exchange_weak(mode, mode + 1)) {
        }
    }

    StepOutcome slideStep(std::int32_t index, std::int32_t begun, Before before,
                          std::int32_t first) {
        const auto slotIndex = static_cast<std::size_t>(begun % 2);
        SlideSlot& slot = state_.slots[slotIndex];
        const SlideSlot& other = state_.slots[1 - slotIndex];
        Slide* slide = successor(other.image.slide);
        // Before a pass's first slide the screen is still, so its picture is read and decoded
        // during the pause; while a slide is on screen the pause leaves the processor to its
        // drawing.
        const bool loadInPause = before == Before::StartKey && slide != nullptr;
        if (loadInPause) {
            assignSlide(slot, slide, index + 1);
            slot.image.firstOfPass = index == first;
            clock_.change([&slot] { slot.image.pauseOver = false; });
            startPreparation(slotIndex, Preparation::ImageOnly);
        }
        clock_.sleepMs(slidePauseMs);
        if (loadInPause) {
            clock_.change([&slot] { slot.image.pauseOver = true; });
            startPreparation(slotIndex, Preparation::SoundOnly);
        } else {
            if (slide == nullptr) {
                return StepOutcome::Stopped;
            }
            assignSlide(slot, slide, index + 1);
            slot.image.firstOfPass = index == first;
            startPreparation(slotIndex, Preparation::Both);
        }
        if (before == Before::StartKey && state_.cycleMode.load() == 2) {
            clock_.sleepMs(passAutoStartMs);
            state_.pres(5).post();
            state_.cycleMode.fetch_sub(1);
        }
        bool woke = true;
        if (before == Before::PreviousSlide) {
            woke = state_.pres(2).wait();
        } else if (before == Before::StartKey) {
            woke = state_.pres(5).wait();
        }
        if (woke && state_.abortRequested.load() != 0) {
            signalAbort();
            waitPrepared(slotIndex);
            return StepOutcome::Aborted;
        }
        if (woke && state_.wentBack.exchange(false)) {
            // What was prepared for the slide after is let go; the slide that went back stops
            // as at any change, its sound cut.
            const bool prepared = waitPrepared(slotIndex);
            slot.image.picture = nullptr;
            cutSound(state_);
            return prepared ? StepOutcome::Back : StepOutcome::Stopped;
        }
        armAdvance(slot);
        if (!woke || !waitPrepared(slotIndex)) {
            return StepOutcome::Stopped;
        }
        clearBeforeOf_.at(static_cast<std::size_t>(index)) = slot.image.clearBefore;
        showSlide(slotIndex, *slide);
        return StepOutcome::Shown;
    }

    // The next step prepares slide `index` in the slot of `begun` afresh, as its first showing
    // was prepared: after the slide before it, with the same screen clearing.
    void goBackTo(std::int32_t index, std::int32_t begun) {
        const auto slotIndex = static_cast<std::size_t>(begun % 2);
        assignSlide(state_.slots[1 - slotIndex], slideAt(state_.presentation, index), index);
        state_.lastClearPrevious.store(clearBeforeOf_.at(static_cast<std::size_t>(index)));
    }

    Slide* successor(Slide* position) const {
        return position == nullptr ? state_.presentation.firstSlide.get() : position->next.get();
    }

    static void assignSlide(SlideSlot& slot, Slide* slide, std::int32_t slideNumber) {
        slot.image.slide = slide;
        slot.sound.slide = slide;
        slot.image.slideNumber = slideNumber;
        slot.sound.slideNumber = slideNumber;
    }

    enum class Preparation { Both, ImageOnly, SoundOnly };

    void startPreparation(std::size_t slotIndex, Preparation which) {
        PresenterState& state = state_;
        const bool image = which != Preparation::SoundOnly;
        const bool sound = which != Preparation::ImageOnly;
        clock_.change([&state, slotIndex, image, sound] {
            state.preparationsRunning[slotIndex] += (image ? 1 : 0) + (sound ? 1 : 0);
        });
        if (image) {
            state.threads.start("ImageLoadThread", [&state, slotIndex] {
                ImageLoadThread(state, state.slots[slotIndex].image);
                finishPreparation(state, slotIndex);
            });
        }
        if (sound) {
            state.threads.start("SoundPrepareThread", [&state, slotIndex] {
                SoundPrepareThread(state, state.slots[slotIndex].sound);
                finishPreparation(state, slotIndex);
            });
        }
    }

    static void finishPreparation(PresenterState& state, std::size_t slotIndex) {
        state.services.clock.change(
            [&state, slotIndex] { --state.preparationsRunning[slotIndex]; });
    }

    bool waitPrepared(std::size_t slotIndex) {
        return clock_.waitUntil(
            [this, slotIndex] { return state_.preparationsRunning[slotIndex] == 0; });
    }

    void armAdvance(SlideSlot& slot) {
        const Slide& slide = *slot.image.slide;
        switch (advanceMethodOf(slide)) {
        case TimeSet:
        case EndOfSound:
            postArming(advanceNone, 0);
            setAdvanceFlags(slot, 1);
            break;
        case Keyboard:
            postArming(advanceKeyboard, slide.advanceKey == 0 ? 0 : 1);
            setAdvanceFlags(slot, 0);
            break;
        case Mouse:
            // Any button choice but the left one counts as the right button, as any key but
            // Space counts as Enter.
            postArming(advanceMouse, slide.advanceButton == 0 ? 0 : 1);
            setAdvanceFlags(slot, 0);
            break;
        }
    }

    static void setAdvanceFlags(SlideSlot& slot, std::int32_t byTime) {
        slot.image.advanceByTime = byTime;
        slot.image.timeFromSound = byTime;
        slot.sound.signalEnd = byTime;
    }

    void postArming(std::uint32_t inputClass, std::uint32_t choice) {
        window_.postQueueMessage({UM_SETADVANCE, inputClass, choice});
    }

    void showSlide(std::size_t slotIndex, const Slide& slide) {
        PresenterState& state = state_;
        // A sound thread that outlived its slide may still post PRES4, and a slide without sound
        // leaves its PRES6 posted; this slide's threads must see neither.
        state.pres(4).reset();
        state.pres(6).reset();
        clock_.change([&state] { ++state.showThreadsRunning; });
        state.threads.start("ImageShowThread", [&state, slotIndex] {
            ImageShowThread(state, state.slots[slotIndex].image);
            state.services.clock.change([&state] { --state.showThreadsRunning; });
        });
        if (slide.useSound != 0) {
            startSound(state.slots[slotIndex].sound, slide.soundType != 0);
        } else {
            state.pres(3).post();
        }
    }

    void startSound(SoundJob& slotJob, bool fromFile) {
        {
            std::lock_guard lock(state_.soundDeviceMutex);
            slotJob.generation = retireSoundThreads(1);
            devices_.stop(state_.cdDevice.load(), true);
            devices_.stop(state_.fileDevice.load(), true);
            // A retired sound thread leaves its flag as it was; nothing plays now.
            state_.fileSoundActive.store(0);
            state_.cdSoundActive.store(0);
            state_.discMayPlay.store(0);
        }
        PresenterState& state = state_;
        state.threads.start(
            fromFile ? "FileSoundThread" : "CdSoundThread", [&state, job = slotJob, fromFile] {
                if (fromFile) {
                    FileSoundThread(state, job);
                } else {
                    CdSoundThread(state, job);
                }
                state.services.clock.change([&state] { --state.soundThreadsRunning; });
            });
    }

    // A new generation retires every running sound thread; the bump goes through the clock so
    // that a sound thread sleeping on its generation wakes at once. Holds soundDeviceMutex.
    std::uint64_t retireSoundThreads(std::int32_t threadsStarting) {
        std::uint64_t generation = 0;
        clock_.change([this, &generation, threadsStarting] {
            generation = state_.soundGeneration.fetch_add(1) + 1;
            state_.soundThreadsRunning += threadsStarting;
        });
        return generation;
    }

    void signalAbort() {
        trace_.record("abort");
        beep(state_, abortToneHz, abortToneMs);
    }

    void fillBlack() {
        const platform::Size screen = window_.screenSize();
        window_.fillBlack({0, 0, screen.width, screen.height});
        trace_.record("black");
    }

    void endOfShow() {
        clock_.sleepMs(endOfShowPauseMs);
        closeDevices();
        postArming(advanceKeyboard, 0);
        trace_.record("end");
        state_.pres(5).wait();
        state_.quitPosted.store(true);
        window_.postQueueMessage({platform::WM_QUIT, 0, 0});
        // After a deadlock the list is left to its owner, who frees it once every thread is gone:
        // a step that found the deadlock has not waited for its preparations, which may still
        // be reading their slide.
        if (clock_.waitUntil([this] {
                return state_.soundThreadsRunning == 0 && state_.showThreadsRunning == 0 &&
                       state_.preparationsRunning[0] == 0 && state_.preparationsRunning[1] == 0;
            })) {
            freeSlideList();
        }
    }

    void closeDevices() {
        std::lock_guard lock(state_.soundDeviceMutex);
        retireSoundThreads(0);
        state_.fileSoundActive.store(0);
        state_.cdSoundActive.store(0);
        state_.discMayPlay.store(0);
        const DeviceId fileDevice = state_.fileDevice.exchange(0);
        const DeviceId cdDevice = state_.cdDevice.exchange(0);
        devices_.setMasterVolume(fileDevice, state_.savedMasterVolume);
        trace_.record("volume", {{"value", state_.savedMasterVolume}});
        devices_.close(fileDevice);
        devices_.close(cdDevice);
    }

    void freeSlideList() {
        std::lock_guard lock(state_.slideListMutex);
        state_.slideListFreed = true;
        clearPresentation(state_.presentation);
    }

    PresenterState& state_;
    // The clearing each slide of the pass was first shown with, by its 0-based index.
    std::vector<std::int32_t> clearBeforeOf_;
    platform::Clock& clock_;
    platform::Trace& trace_;
    platform::MediaDevices& devices_;
    platform::PresenterWindow& window_;
};

} // namespace

void SequencerThread(PresenterState& state) {
    Sequencer(state).run();
}

} // namespace marquelle::present

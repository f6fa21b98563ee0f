// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/SlideThreads.h"

#include "marquelle/document/FileNames.h"
#include "marquelle/platform/Bitmap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace marquelle::present {

namespace {

constexpr int missingImageHz = 500;
constexpr int missingImageMs = 500;

// Centre on each axis separately; a picture larger than the screen on an axis starts at 0 there
// and its far part is cut off by the screen's edge. The comparison is unsigned, as the screen's
// extent and the picture's size are both counts of pixels.
std::int32_t centredStart(std::int32_t screenExtent, std::int32_t imageExtent) {
    if (static_cast<std::uint32_t>(screenExtent) < static_cast<std::uint32_t>(imageExtent)) {
        return 0;
    }
    return screenExtent / 2 - imageExtent / 2;
}

platform::Point centredOrigin(const platform::Rect& screen, platform::Size picture) {
    return {centredStart(screen.right, picture.width), centredStart(screen.top, picture.height)};
}

// A slide takes its own delay and advance time even when its picture cannot be shown, so that
// nothing of the slot's earlier slide decides how long it stays.
void takeSlideTimes(ImageJob& job, const Slide& slide) {
    job.delayed = slide.delayImage != 0 ? 1 : 0;
    if (job.delayed != 0) {
        job.delayMs = imageDelayMs(slide);
    }
    job.advanceMs = advanceTimeMs(slide);
}

void reportMissingImage(PresenterState& state, const ImageJob& job, const std::string& reason) {
    state.services.trace.record(
        "image_missing",
        {{"slide", job.slideNumber}, {"file", job.slide->imageFile.view()}, {"reason", reason}});
    beep(state, missingImageHz, missingImageMs);
}

void clearScreenIfAsked(PresenterState& state, const ImageJob& job) {
    // Our screen has no palette to realise, so every picture counts as changing the colours.
    if (job.picture == nullptr || job.clearBefore == 0) {
        return;
    }
    state.services.window.repaintBlack();
    state.services.trace.record("clear", {{"slide", job.slideNumber}});
}

// The screen keeps the picture once it is drawn, so the job lets go of it at once.
void drawPicture(PresenterState& state, ImageJob& job) {
    if (job.picture == nullptr) {
        return; // the previous picture stays
    }
    state.services.window.drawPicture(*job.picture);
    job.picture = nullptr;
    platform::Trace& trace = state.services.trace;
    if (job.slide->fitToScreen != 0) {
        const platform::Rect& target = job.screenRect;
        trace.record("draw", {{"slide", job.slideNumber},
                              {"x", target.left},
                              {"y", target.bottom},
                              {"width", target.right - target.left},
                              {"height", target.top - target.bottom},
                              {"mode", "fitted"}});
        return;
    }
    trace.record("draw", {{"slide", job.slideNumber},
                          {"x", job.origin.x},
                          {"y", job.origin.y},
                          {"width", job.imageSize.width},
                          {"height", job.imageSize.height},
                          {"mode", "centred"}});
}

// The sound starts with the picture, or at the start of the picture's delay.
void showPictureAndStartSound(PresenterState& state, ImageJob& job) {
    if (job.delayed != 0) {
        state.pres(6).post();
        state.services.clock.sleepMs(job.delayMs);
        drawPicture(state, job);
        return;
    }
    drawPicture(state, job);
    state.pres(6).post();
}

const char* advanceCause(const ImageJob& job, bool soundPlays) {
    const Slide& slide = *job.slide;
    if (job.advanceByTime != 0) {
        return slide.advanceMethod == EndOfSound && soundPlays ? "sound" : "time";
    }
    return slide.advanceMethod == Mouse ? "button" : "key";
}

enum class Held { Advanced, Back, Deadlocked };

// Holds the picture until the slide's advance, or until a back key, whichever comes first.
Held holdPicture(PresenterState& state, const ImageJob& job) {
    using platform::EventSemaphore;
    // Under the clock's lock. On the first slide of a pass a back key is dropped.
    const auto backTaken = [&state, &job] {
        if (!state.backPending) {
            return false;
        }
        state.backPending = false;
        return !job.firstOfPass;
    };
    const auto held = [](EventSemaphore::WaitOutcome outcome) {
        switch (outcome) {
        case EventSemaphore::WaitOutcome::Posted:
            return Held::Advanced;
        case EventSemaphore::WaitOutcome::Cancelled:
            return Held::Back;
        case EventSemaphore::WaitOutcome::Deadlocked:
            break;
        }
        return Held::Deadlocked;
    };
    if (job.advanceByTime == 0) {
        return held(state.pres(5).waitUnless(backTaken));
    }
    platform::Clock& clock = state.services.clock;
    if (clock.waitUntilOrTimeout(backTaken, clock.nowMs() + job.advanceMs)) {
        return Held::Back;
    }
    if (clock.deadlocked()) {
        return Held::Deadlocked;
    }
    if (!slideEndsWithSound(*job.slide)) {
        return Held::Advanced;
    }
    return held(state.pres(4).waitUnless(backTaken));
}

} // namespace

void ImageLoadThread(PresenterState& state, ImageJob& job) {
    const Slide& slide = *job.slide;
    const platform::Size screen = state.services.window.screenSize();
    job.screenRect = {0, 0, screen.width, screen.height};
    takeSlideTimes(job, slide);

    job.picture = nullptr;
    // Scaling and converting for the screen happen here, while the previous slide is shown; the
    // slot then holds at most a screen's worth of pixels.
    const auto place = [&job, &slide](platform::Size picture) {
        if (slide.fitToScreen != 0) {
            return job.screenRect;
        }
        job.origin = centredOrigin(job.screenRect, picture);
        return platform::Rect{job.origin.x, job.origin.y, job.origin.x + picture.width,
                              job.origin.y + picture.height};
    };
    platform::ScreenPictureLoad loaded = state.services.window.loadPicture(
        findInFolder(slide.imageFile.view(), state.namesFolder), place);
    if (!state.services.clock.waitUntil([&job] { return job.pauseOver; })) {
        return;
    }
    // Handed on whether or not the file could be read, so a slide whose picture is missing
    // still passes its "Clear Previous Image" on to the slide after it.
    job.clearBefore = state.lastClearPrevious.exchange(slide.clearPrevious);
    if (!loaded.ok) {
        reportMissingImage(state, job, loaded.error);
        return;
    }
    job.bitCount = loaded.bitCount;
    job.imageSize = loaded.size;
    state.services.trace.record("slide_loaded", {{"slide", job.slideNumber},
                                                 {"width", loaded.size.width},
                                                 {"height", loaded.size.height},
                                                 {"bits", unsigned{loaded.bitCount}}});
    if (!loaded.warning.empty()) {
        state.services.trace.record("image_warning", {{"slide", job.slideNumber},
                                                      {"file", job.slide->imageFile.view()},
                                                      {"warning", loaded.warning}});
    }
    job.picture = std::make_shared<const platform::ScreenPicture>(std::move(loaded.picture));
}

void ImageShowThread(PresenterState& state, ImageJob& job) {
    const Slide& slide = *job.slide;
    if (!state.pres(3).wait()) {
        return;
    }
    // Read now: the next slide's sound thread rewrites it, but only after this slide ends.
    const bool soundPlays = slide.useSound != 0 && state.slideSoundPlays.load() != 0;
    if (job.timeFromSound != 0 && slideEndsWithSound(slide)) {
        job.advanceMs =
            static_cast<std::int32_t>(state.slideSoundTime.load() / platform::mmtimePerMillisecond);
    }
    clearScreenIfAsked(state, job);
    state.slideOnScreen.store(job.slideNumber);
    showPictureAndStartSound(state, job);
    switch (holdPicture(state, job)) {
    case Held::Deadlocked:
        return;
    case Held::Back:
        state.services.trace.record("back", {{"slide", job.slideNumber}});
        state.wentBack.store(true);
        std::atomic_ref<std::int32_t>(state.presentation.currentSlide).fetch_sub(1);
        break;
    case Held::Advanced:
        state.services.trace.record(
            "advance", {{"slide", job.slideNumber}, {"by", advanceCause(job, soundPlays)}});
        std::atomic_ref<std::int32_t>(state.presentation.currentSlide).fetch_add(1);
        break;
    }
    state.pres(2).post();
}

} // namespace marquelle::present

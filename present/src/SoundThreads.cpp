// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/SlideThreads.h"

#include "marquelle/document/FileNames.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

namespace marquelle::present {

namespace {

using platform::DeviceId;
using platform::MediaOk;
using platform::mmtimePerMillisecond;

constexpr int fadeStepCount = 20;
constexpr int failedLoadHz = 1000;
constexpr int failedLoadMs = 500;
constexpr int failedLoadPauseMs = 100;
constexpr int noDiscDeviceToneMs = 100;

// The volume as the slide holds it now: Backspace may set it to 0 while the sound plays.
std::int32_t currentVolume(Slide& slide) {
    return std::atomic_ref<std::int32_t>(slide.volume).load();
}

// A timed slide whose sound ends with the picture plays for the picture's time; every other
// sound plays for its own length.
bool playsForImageTime(const Slide& slide) {
    return slide.advanceMethod == TimeSet && slide.endWithImage != 0;
}

std::uint32_t imageTimeMmtime(const SoundJob& job) {
    return static_cast<std::uint32_t>(std::max(job.imageTimeMs, 0)) * mmtimePerMillisecond;
}

// What a sound that cannot play leaves the display thread: the slide's own time.
std::uint32_t ownTimeMmtime(const SoundJob& job) {
    const Slide& slide = *job.slide;
    if (playsForImageTime(slide)) {
        return imageTimeMmtime(job);
    }
    return static_cast<std::uint32_t>(advanceTimeMs(slide)) * mmtimePerMillisecond;
}

struct PlayPlan {
    std::int64_t middleMs = 0;
    bool fadesIn = false;
    bool fadesOut = false;
    std::int32_t fadeInStepMs = 0;
    std::int32_t fadeOutStepMs = 0;
    std::int32_t volumeStep = 0;
};

PlayPlan planPlay(Slide& slide, std::uint32_t soundTimeMmtime) {
    const std::int64_t playMs = soundTimeMmtime / mmtimePerMillisecond;
    const std::int32_t fadeInMs =
        slide.fadeIn != 0 ? slideTimeMs(slide.fadeInMin, slide.fadeInSec, slide.fadeInTenths) : 0;
    const std::int32_t fadeOutMs =
        slide.fadeOut != 0 ? slideTimeMs(slide.fadeOutMin, slide.fadeOutSec, slide.fadeOutTenths)
                           : 0;
    PlayPlan plan;
    // Fades longer than the sound leave no middle; they still run their full course.
    plan.middleMs = std::max<std::int64_t>(0, playMs - fadeInMs - fadeOutMs);
    plan.fadesIn = fadeInMs != 0;
    plan.fadesOut = fadeOutMs != 0;
    plan.fadeInStepMs = fadeInMs / fadeStepCount;
    plan.fadeOutStepMs = fadeOutMs / fadeStepCount;
    plan.volumeStep = currentVolume(slide) / fadeStepCount;
    return plan;
}

// Runs `request` on the devices unless a later slide's sound has taken over; the lock makes the
// check and the request one step against the sequencer's retiring of this thread.
template <typename Request>
bool whileCurrent(PresenterState& state, const SoundJob& job, Request&& request) {
    std::lock_guard lock(state.soundDeviceMutex);
    if (state.soundGeneration.load() != job.generation) {
        return false;
    }
    request();
    return true;
}

enum class Sleep { Slept, Cut, Retired };

// Sleeps on the show's clock, waking at once when a later sound retires this thread (the
// sequencer bumps the generation inside the clock's change()), or, where `cuttable`, when a back
// key cuts this sound short.
Sleep sleepWhileCurrent(PresenterState& state, const SoundJob& job, std::int64_t sleepMs,
                        bool cuttable) {
    Sleep outcome = Sleep::Slept;
    const auto interrupted = [&] {
        if (state.soundGeneration.load() != job.generation) {
            outcome = Sleep::Retired;
        } else if (cuttable && state.soundCutGeneration == job.generation) {
            outcome = Sleep::Cut;
        }
        return outcome != Sleep::Slept;
    };
    platform::Clock& clock = state.services.clock;
    if (sleepMs <= 0) {
        clock.change([&] { interrupted(); });
        return outcome;
    }
    clock.waitUntilOrTimeout(interrupted, clock.nowMs() + sleepMs);
    return outcome;
}

bool setVolume(PresenterState& state, const SoundJob& job, std::int32_t volume) {
    return whileCurrent(state, job, [&] {
        state.services.devices.setMasterVolume(state.fileDevice.load(),
                                               static_cast<std::uint32_t>(volume));
        state.services.trace.record("volume", {{"value", volume}});
    });
}

Sleep fadeIn(PresenterState& state, const SoundJob& job, const PlayPlan& plan) {
    if (!plan.fadesIn) {
        return Sleep::Slept;
    }
    for (int step = 0; step < fadeStepCount; ++step) {
        if (!setVolume(state, job, step * plan.volumeStep)) {
            return Sleep::Retired;
        }
        if (const Sleep slept = sleepWhileCurrent(state, job, plan.fadeInStepMs, true);
            slept != Sleep::Slept) {
            return slept;
        }
    }
    return Sleep::Slept;
}

// Once begun, a fade-out runs its course, even when a back key cuts its sound.
bool fadeOut(PresenterState& state, const SoundJob& job, const PlayPlan& plan) {
    for (int step = fadeStepCount; step >= 1; --step) {
        if (!setVolume(state, job, step * plan.volumeStep) ||
            sleepWhileCurrent(state, job, plan.fadeOutStepMs, false) != Sleep::Slept) {
            return false;
        }
    }
    return true;
}

enum class SoundKind { File, CompactDisc };
enum class Played { ToItsEnd, Cut, Retired };

// From the play request to the end of the fade-out. A cut sound goes straight to its fade-out
// (when it has one), and is stopped after it, with the volume put back, whatever its kind.
Played playWithFades(PresenterState& state, const SoundJob& job, const PlayPlan& plan,
                     SoundKind kind) {
    Slide& slide = *job.slide;
    Sleep slept = fadeIn(state, job, plan);
    if (slept == Sleep::Slept) {
        if (!setVolume(state, job, currentVolume(slide))) {
            return Played::Retired;
        }
        slept = sleepWhileCurrent(state, job, plan.middleMs, true);
    }
    if (slept == Sleep::Retired) {
        return Played::Retired;
    }
    const bool cut = slept == Sleep::Cut;
    if (!plan.fadesOut && !cut) {
        return Played::ToItsEnd;
    }
    if (plan.fadesOut && !fadeOut(state, job, plan)) {
        return Played::Retired;
    }
    // A disc keeps the last step's volume; a file is stopped and the volume put back for the
    // next sound.
    if (kind == SoundKind::CompactDisc && !cut) {
        return Played::ToItsEnd;
    }
    const DeviceId device =
        kind == SoundKind::File ? state.fileDevice.load() : state.cdDevice.load();
    if (!whileCurrent(state, job,
                      [&] {
                          state.services.devices.stop(device, kind == SoundKind::CompactDisc);
                          if (kind == SoundKind::CompactDisc) {
                              state.discMayPlay.store(0);
                          }
                      }) ||
        !setVolume(state, job, currentVolume(slide))) {
        return Played::Retired;
    }
    return cut ? Played::Cut : Played::ToItsEnd;
}

// Hands the play time to the display thread and waits until the picture is up. False when the
// clock found the show deadlocked.
bool meetDisplay(PresenterState& state, std::uint32_t soundTimeMmtime, bool plays) {
    state.slideSoundTime.store(soundTimeMmtime);
    state.slideSoundPlays.store(plays ? 1 : 0);
    state.pres(3).post();
    return state.pres(6).wait();
}

void finishSound(PresenterState& state, const SoundJob& job, std::atomic<std::int32_t>& active) {
    whileCurrent(state, job, [&] {
        active.store(0);
        if (job.signalEnd != 0 && slideEndsWithSound(*job.slide)) {
            state.pres(4).post();
        }
    });
}

// A sound that cannot play still keeps the handshake with the display thread, which then
// holds the slide for the slide's own time.
void runSilently(PresenterState& state, const SoundJob& job, std::atomic<std::int32_t>& active) {
    if (meetDisplay(state, ownTimeMmtime(job), false)) {
        finishSound(state, job, active);
    }
}

void recordSoundEnd(PresenterState& state, const SoundJob& job) {
    state.services.trace.record("sound_end", {{"slide", job.slideNumber}});
}

std::optional<std::uint32_t> loadFileSound(PresenterState& state, const SoundJob& job) {
    Slide& slide = *job.slide;
    platform::MediaDevices& devices = state.services.devices;
    const DeviceId device = state.fileDevice.load();
    std::optional<std::uint32_t> lengthMmtime;
    whileCurrent(state, job, [&] {
        const std::string file = findInFolder(slide.soundFile.view(), state.namesFolder);
        if (devices.load(device, file, job.isMidi == 0) != MediaOk) {
            return;
        }
        std::uint32_t length = 0;
        if (!playsForImageTime(slide)) {
            devices.statusLength(device, length);
        }
        lengthMmtime = length;
    });
    return lengthMmtime;
}

std::uint32_t trackStart(PresenterState& state, DeviceId device, std::int32_t track) {
    std::uint32_t startMmtime = 0;
    state.services.devices.statusTrackPosition(device, track, startMmtime);
    return startMmtime;
}

std::uint32_t littleEndian32(const platform::DiscIdentifier& identifier, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < 4; ++byte) {
        value |= static_cast<std::uint32_t>(identifier[offset + byte]) << (8 * byte);
    }
    return value;
}

// Seeks the disc to the sound's start and answers the length from there to the end of the
// track (of the disc, for its last track). Empty when the disc has no such track: seeking from
// a start the device does not know would play the whole disc from its beginning.
std::optional<std::uint32_t> positionDisc(PresenterState& state, const SoundJob& job,
                                          DeviceId device) {
    platform::MediaDevices& devices = state.services.devices;
    std::optional<std::uint32_t> lengthMmtime;
    whileCurrent(state, job, [&] {
        platform::DiscIdentifier identifier{};
        devices.discIdentifier(device, identifier);
        std::uint32_t trackStartMmtime = 0;
        if (devices.statusTrackPosition(device, job.track, trackStartMmtime) != MediaOk) {
            return;
        }
        const auto cdStart = static_cast<std::uint32_t>(job.cdStart);
        devices.seek(device, cdStart + trackStartMmtime);
        const std::uint32_t startMmtime = cdStart + trackStart(state, device, job.track);
        const std::uint32_t nextTrackMmtime = trackStart(state, device, job.track + 1);
        const auto lastTrack = static_cast<std::int8_t>(identifier[3]);
        const std::uint32_t endMmtime =
            lastTrack == job.track ? littleEndian32(identifier, 4) : nextTrackMmtime;
        // A start beyond the end (a position past the track) leaves nothing to play.
        lengthMmtime = endMmtime > startMmtime ? endMmtime - startMmtime : 0U;
    });
    return lengthMmtime;
}

void beepFailedLoad(PresenterState& state) {
    beep(state, failedLoadHz, failedLoadMs);
    state.services.clock.sleepMs(failedLoadPauseMs);
    beep(state, failedLoadHz, failedLoadMs);
}

void beepNoDiscDevice(PresenterState& state) {
    for (const int frequencyHz : {1000, 500, 100}) {
        beep(state, frequencyHz, noDiscDeviceToneMs);
    }
}

} // namespace

void SoundPrepareThread(PresenterState& /*state*/, SoundJob& job) {
    const Slide& slide = *job.slide;
    if (slide.advanceMethod == TimeSet) {
        const std::int64_t imageTimeMs =
            std::int64_t{advanceTimeMs(slide)} + std::int64_t{imageDelayMs(slide)};
        job.imageTimeMs = static_cast<std::int32_t>(
            std::min<std::int64_t>(imageTimeMs, std::numeric_limits<std::int32_t>::max()));
    }
    if (slide.soundType == 0) {
        job.track = slide.cdTrack;
        job.cdStart =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(slideTimeMs(
                                          slide.fromMin, slide.fromSec, slide.fromTenths)) *
                                      mmtimePerMillisecond);
        return;
    }
    // Only these exact spellings count; any other ending keeps the slot's earlier kind.
    const std::string_view name = slide.soundFile.view();
    if (name.size() < 3) {
        return;
    }
    const std::string_view ending = name.substr(name.size() - 3);
    if (ending == "WAV" || ending == "wav") {
        job.isMidi = 0;
    } else if (ending == "MID" || ending == "mid") {
        job.isMidi = 1;
    }
}

void FileSoundThread(PresenterState& state, SoundJob job) {
    Slide& slide = *job.slide;
    state.fileSoundActive.store(1);
    const std::optional<std::uint32_t> lengthMmtime = loadFileSound(state, job);
    if (!lengthMmtime) {
        // Nothing is cued or played: the device may still hold an earlier sound.
        beepFailedLoad(state);
        runSilently(state, job, state.fileSoundActive);
        return;
    }
    const std::uint32_t soundTimeMmtime =
        playsForImageTime(slide) ? imageTimeMmtime(job) : *lengthMmtime;
    const PlayPlan plan = planPlay(slide, soundTimeMmtime);
    const DeviceId device = state.fileDevice.load();
    platform::MediaDevices& devices = state.services.devices;
    if (!setVolume(state, job, 0) || !whileCurrent(state, job, [&] { devices.cue(device); }) ||
        !meetDisplay(state, soundTimeMmtime, true)) {
        return;
    }
    const bool playing = whileCurrent(state, job, [&] {
        devices.play(device, false);
        state.services.trace.record("sound_start",
                                    {{"slide", job.slideNumber}, {"file", slide.soundFile.view()}});
    });
    if (!playing || playWithFades(state, job, plan, SoundKind::File) == Played::Retired) {
        return;
    }
    if (whileCurrent(state, job, [&] {
            devices.stop(device, false);
            recordSoundEnd(state, job);
        })) {
        finishSound(state, job, state.fileSoundActive);
    }
}

void CdSoundThread(PresenterState& state, SoundJob job) {
    Slide& slide = *job.slide;
    state.cdSoundActive.store(1);
    const DeviceId device = state.cdDevice.load();
    if (device == 0) {
        beepNoDiscDevice(state);
        runSilently(state, job, state.cdSoundActive);
        return;
    }
    const std::optional<std::uint32_t> lengthMmtime = positionDisc(state, job, device);
    if (!lengthMmtime) {
        // A track the disc does not have cannot play, like a file that cannot be loaded.
        beepFailedLoad(state);
        runSilently(state, job, state.cdSoundActive);
        return;
    }
    const std::uint32_t soundTimeMmtime =
        playsForImageTime(slide) ? imageTimeMmtime(job) : *lengthMmtime;
    const PlayPlan plan = planPlay(slide, soundTimeMmtime);
    if (!meetDisplay(state, soundTimeMmtime, true)) {
        return;
    }
    platform::MediaDevices& devices = state.services.devices;
    const bool playing = whileCurrent(state, job, [&] {
        devices.play(device, false);
        state.discMayPlay.store(1);
        state.services.trace.record("sound_start",
                                    {{"slide", job.slideNumber}, {"track", job.track}});
    });
    if (!playing) {
        return;
    }
    const Played played = playWithFades(state, job, plan, SoundKind::CompactDisc);
    if (played == Played::Retired) {
        return;
    }
    // A disc of a key or button slide plays on past its time until a later sound stops it.
    if (whileCurrent(state, job, [&] {
            if (job.signalEnd != 0 && played == Played::ToItsEnd) {
                devices.stop(device, true);
                state.discMayPlay.store(0);
            }
            recordSoundEnd(state, job);
        })) {
        finishSound(state, job, state.cdSoundActive);
    }
}

void muteShow(PresenterState& state) {
    bool stopsFile = false;
    bool stopsDisc = false;
    {
        std::lock_guard lock(state.soundDeviceMutex);
        platform::MediaDevices& devices = state.services.devices;
        stopsFile = state.fileSoundActive.load() != 0;
        // A disc of a key or button slide plays on after its thread has ended.
        stopsDisc = state.cdSoundActive.load() != 0 || state.discMayPlay.load() != 0;
        if (stopsFile) {
            devices.stop(state.fileDevice.load(), true);
        }
        if (stopsDisc) {
            devices.stop(state.cdDevice.load(), true);
            state.discMayPlay.store(0);
        }
    }
    {
        // The sequencer frees the list at the very end of the show, while a Backspace may
        // still arrive.
        std::lock_guard lock(state.slideListMutex);
        if (!state.slideListFreed) {
            Slide* slide = state.presentation.firstSlide.get();
            for (std::int32_t index = 0; index < state.presentation.slideCount && slide != nullptr;
                 ++index) {
                std::atomic_ref<std::int32_t>(slide->volume).store(0);
                slide = slide->next.get();
            }
        }
    }
    state.services.trace.record("mute", {{"file", stopsFile ? 1 : 0}, {"disc", stopsDisc ? 1 : 0}});
}

void cutSound(PresenterState& state) {
    platform::Clock& clock = state.services.clock;
    clock.change([&state] { state.soundCutGeneration = state.soundGeneration.load(); });
    // Older sound threads have been retired and end at once; the newest ends after its fade-out.
    if (!clock.waitUntil([&state] { return state.soundThreadsRunning == 0; })) {
        return;
    }
    // What a key or button slide's disc plays on by itself, or a sound with no thread left.
    std::lock_guard lock(state.soundDeviceMutex);
    if (state.discMayPlay.exchange(0) != 0) {
        state.services.devices.stop(state.cdDevice.load(), true);
    }
}

void beep(PresenterState& state, int frequencyHz, int toneMs) {
    state.services.tones.tone(frequencyHz, toneMs);
}

} // namespace marquelle::present

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/PresenterState.h"

#include <algorithm>

namespace marquelle::present {

// A time from a slide's minute, second and tenth fields. A damaged or hand-edited file may give
// a negative one, which counts as 0: no time may wrap into days through an unsigned conversion.
inline std::int32_t slideTimeMs(std::int32_t minutes, std::int32_t seconds, std::int32_t tenths) {
    return std::max(durationMs(minutes, seconds, tenths), 0);
}

// A timed slide's own advance time and image delay (0 when the delay is off).
inline std::int32_t advanceTimeMs(const Slide& slide) {
    return slideTimeMs(slide.advanceMin, slide.advanceSec, slide.advanceTenths);
}
inline std::int32_t imageDelayMs(const Slide& slide) {
    return slide.delayImage != 0 ? slideTimeMs(slide.delayMin, slide.delaySec, slide.delayTenths)
                                 : 0;
}

// How the show moves on from a slide. A method the editor never writes (a damaged or
// hand-edited file) counts as Keyboard with the slide's key, so that every slide arms an input
// and no file can leave a show that nothing moves on.
inline std::int32_t advanceMethodOf(const Slide& slide) {
    switch (slide.advanceMethod) {
    case TimeSet:
    case Keyboard:
    case Mouse:
    case EndOfSound:
        return slide.advanceMethod;
    default:
        return Keyboard;
    }
}

// Whether a slide that advances by time takes its time from its sound and then waits for the
// sound's end (PRES4): a sound that ends with the picture, or any sound of an End of Sound slide.
// Only these sounds post PRES4, so no post is left pending for a later slide.
inline bool slideEndsWithSound(const Slide& slide) {
    return slide.useSound != 0 && (slide.endWithImage != 0 || slide.advanceMethod == EndOfSound);
}

// The per-slide threads of a show. The sequencer starts them with the jobs of the slide's slot
// and starts the display and sound threads only after loading and preparation have finished.
// Every sleep and wait goes through the show's clock, so a show runs the same on the virtual
// clock as on the real one.

// Reads the slide's picture while the previous slide is on screen, makes it ready for the
// screen (scaled or cut to what shows, in the screen's own pixel layout), works out where it goes
// and how long the slide lasts. A picture that cannot be read or decoded sounds one 500 Hz
// beep and leaves `job.picture` null: the slide then draws nothing, but keeps its own times.
void ImageLoadThread(PresenterState& state, ImageJob& job);

// Waits until the slide's sound is ready (PRES3), draws the picture, lets the sound start
// (PRES6), holds the picture for its time or until the armed input (PRES5, or the sound's end
// PRES4), then counts the slide as shown and tells the sequencer (PRES2).
void ImageShowThread(PresenterState& state, ImageJob& job);

// Works out the sound's kind (wave or MIDI), a timed slide's image time and the compact-disc
// track and start position.
void SoundPrepareThread(PresenterState& state, SoundJob& job);

// Plays a wave or MIDI file on the file device with its fades. Takes its own copy of the job,
// since the slot is refilled while a sound that outlives its slide still plays.
void FileSoundThread(PresenterState& state, SoundJob job);

// Plays a compact-disc track from the slide's start position with its fades.
void CdSoundThread(PresenterState& state, SoundJob job);

// Backspace: stops whatever sound plays and sets every slide's volume to 0 for the rest of the
// run, fades included.
void muteShow(PresenterState& state);

// On the window thread. P, B and the full stop: the show's clock stands still, and with it every
// slide's time, delay and fade; the sound holds where it is. A black pause also covers the
// screen. Resuming goes on exactly where the show stopped.
void pauseShow(PresenterState& state, ShowPause kind);
void resumeShow(PresenterState& state);

// On the window thread. A back key: the slide on screen ends as soon as it holds its picture,
// and the one before it is shown again from its start.
void requestBack(PresenterState& state);

// The sequencer, for a back key: the sound that plays fades out (if its slide has a fade-out)
// and stops; returns once it has.
void cutSound(PresenterState& state);

// A tone of the show's tone output; returns when it has sounded.
void beep(PresenterState& state, int frequencyHz, int toneMs);

} // namespace marquelle::present

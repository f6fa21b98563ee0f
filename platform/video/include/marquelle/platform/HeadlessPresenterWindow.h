// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/FrameSink.h"
#include "marquelle/platform/PresenterWindow.h"

#include <memory>

namespace marquelle::platform {

// A window without pixels for dry runs and tests of the show: drawing does nothing, input
// arrives only as posted messages. The message loop waits on `clock`, so the thread running it
// must take part in the clock (ClockParticipant) for the whole loop; the loop also ends when the
// virtual clock finds the show deadlocked. Message boxes go to stderr as "title: text".
// A picture is decoded to the last row, as the show needs to know it can be shown, unless
// `declaredSizesOnly`: then only its headers are read, for a rehearsal that must only learn the
// show's length (a picture damaged after its headers then passes).
std::unique_ptr<PresenterWindow> makeHeadlessPresenterWindow(Clock& clock, Size screen,
                                                             bool declaredSizesOnly = false);

// The same window with pixels, for a render: pictures are made ready for the screen as the live
// window's load thread makes them (scaled, placed), composed onto a black screen of `screen`,
// and every drawing hands the changed screen to `frames`.
std::unique_ptr<PresenterWindow> makeComposingPresenterWindow(Clock& clock, Size screen,
                                                              FrameSink& frames);

} // namespace marquelle::platform

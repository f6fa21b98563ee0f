// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"
#include "marquelle/platform/PresenterWindow.h"

#include <memory>

namespace marquelle::platform {

// A window without pixels for dry runs and tests of the show: drawing does nothing, input
// arrives only as posted messages. The message loop waits on `clock`, so the thread running it
// must take part in the clock (ClockParticipant) for the whole loop; the loop also ends when the
// virtual clock finds the show deadlocked. Message boxes go to stderr as "title: text".
std::unique_ptr<PresenterWindow> makeHeadlessPresenterWindow(Clock& clock, Size screen);

} // namespace marquelle::platform

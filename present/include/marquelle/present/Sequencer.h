// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/PresenterState.h"

namespace marquelle::present {

// The show on a thread of its own: reads the presentation, opens the sound devices, plays the
// slides in passes with two slots taking turns (one slide prepared while the other is shown),
// carries out cycling and the abort request, and ends the show with a black screen, the master
// volume restored, the devices closed and a wait for Space before it posts WM_QUIT.
void SequencerThread(PresenterState& state);

} // namespace marquelle::present

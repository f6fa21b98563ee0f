// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Messages.h"
#include "marquelle/present/PresenterState.h"

#include <cstdint>

namespace marquelle::present {

// The presenter window's procedure, called on the window thread for every message: turns the
// armed key or button into the advance signal (PRES5), applies UM_SETADVANCE, and handles the
// special keys (Backspace mutes, Escape requests an abort, a double G or Q is acknowledged, a
// double Q ends cycling). Handled messages answer 0; the rest get the window's default
// processing.
std::uint32_t PresentWndProc(PresenterState& state, const platform::Message& message);

// Three rising tones, 800 ms in all; the window thread is blocked while they sound.
void acknowledgementSignal(PresenterState& state);

} // namespace marquelle::present

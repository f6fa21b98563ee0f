// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Messages.h"

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace marquelle::platform {

// The message a key or mouse button event becomes: WM_CHAR for every key press and release
// (auto-repeats included), WM_BUTTON1DOWN to WM_BUTTON3DOWN for the left, right and middle
// buttons with the pointer position (origin lower left, x in the low word of mp1, y in the high
// word). Nothing for any other event.
std::optional<Message> translateInput(const SDL_Event& event, std::int32_t screenHeight);

} // namespace marquelle::platform

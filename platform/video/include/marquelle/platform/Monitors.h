// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Monitor.h"

#include <optional>
#include <vector>

namespace marquelle::platform {

// The monitors of the display a window would open on, numbered from 1. An X server is asked
// both for its RandR monitors and its Xinerama heads, and the answer that tells more monitors
// apart is taken (a nested or virtual server may know its heads only through Xinerama); another
// display goes through SDL's displays. Empty when there is no display.
std::vector<Monitor> listMonitors();

// Where the mouse pointer is on the display, if it can be told.
std::optional<PointerPosition> pointerPosition();

} // namespace marquelle::platform

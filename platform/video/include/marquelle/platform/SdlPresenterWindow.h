// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Monitors.h"
#include "marquelle/platform/PresenterWindow.h"

#include <memory>
#include <optional>
#include <string>

namespace marquelle::platform {

// The presenter's window on SDL2. The thread that calls create() is the window thread: it must
// also run the message loop and destroy the window. Drawing from other threads waits until the
// window thread has done it; before create() it does nothing, after the loop has ended it
// returns at once. The screen's content is kept in a texture of our own, so an exposed window
// shows what was drawn last (no WM_PAINT reaches the procedure). The window covers `monitor`
// exactly, or the first display when none is given.
std::unique_ptr<PresenterWindow> makeSdlPresenterWindow(std::string title = "Presentation",
                                                        std::optional<Monitor> monitor = {});

// Whether SDL's video can show a window on a display (a driver named in SDL_VIDEODRIVER counts
// as one). Without one, SDL would only draw into memory.
bool sdlDisplayAvailable();

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <string>

namespace marquelle::platform {

// How the presenter's window is made: which of SDL's renderers draws it, and the window flags
// it needs from the start (SDL would otherwise destroy the window and make it again to suit the
// renderer, or wait for a window manager that is not there).
struct WindowSetup {
    std::string rendererName; // empty: SDL's first that works
    Uint32 windowFlags = 0;
};

// After SDL's video has started, before the window is made. A renderer named by the user
// (SDL_RENDER_DRIVER) is taken as it is. Otherwise OpenGL where it can reach a graphics card:
// an X server without direct rendering (a virtual one, or a remote display) would run OpenGL
// in software, which is slower than SDL's own software renderer and loads far more code.
// Full screen is asked of a window manager; without one, SDL would wait in vain for it to agree,
// and a borderless window the size of the display covers it anyway.
WindowSetup chooseWindowSetup();

} // namespace marquelle::platform

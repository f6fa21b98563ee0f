#pragma once

#include <SDL.h>

#include <string>

namespace marquelle::platform {

// Which of SDL's renderers the presenter's window draws with, and the window flags that renderer
// needs from the start (SDL would otherwise destroy the window and make it again).
struct RendererChoice {
    std::string driverName; // empty: SDL's first that works
    Uint32 windowFlags = 0;
};

// After SDL's video has started, before the window is made. A renderer named by the user
// (SDL_RENDER_DRIVER) is taken as it is. Otherwise OpenGL where it can reach a graphics card:
// an X server without direct rendering (a virtual one, or a remote display) would run OpenGL
// in software, which is slower than SDL's own software renderer and loads far more code.
RendererChoice chooseRenderer();

} // namespace marquelle::platform

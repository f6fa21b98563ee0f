/*
 * Picks the SDL renderer and the window flags for the presenter's window. A render-driver hint set
 * by the user wins. Otherwise OpenGL is chosen on Wayland, or on X when the server offers DRI3 or
 * DRI2. In every other case SDL's software renderer is used.
 */
#include "RendererChoice.h"

#include <cstring>

#ifdef MARQUELLE_HAVE_XLIB
#include <X11/Xlib.h>
#endif

namespace marquelle::platform {
namespace {

bool namesOpenGl(const std::string& driverName) {
    // This is a prefix match, so "opengles2" counts as OpenGL just as "opengl" does.
    return driverName.rfind("opengl", 0) == 0;
}

bool videoDriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, name) == 0;
}

// Whether the X server offers direct rendering, the way OpenGL reaches a graphics card. Without
// Xlib to ask, assume it does.
bool xServerRendersDirectly() {
#ifdef MARQUELLE_HAVE_XLIB
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // No X connection counts as no direct rendering, which leads to the software renderer.
        return false;
    }
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    const bool direct = XQueryExtension(display, "DRI3", &opcode, &firstEvent, &firstError) ||
                        XQueryExtension(display, "DRI2", &opcode, &firstEvent, &firstError);
    XCloseDisplay(display);
    return direct;
#else
    return true;
#endif
}

} // namespace

RendererChoice chooseRenderer() {
    if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named != nullptr && *named) {
        return {named, namesOpenGl(named) ? Uint32{SDL_WINDOW_OPENGL} : 0};
    }
    if (videoDriverIs("wayland") || (videoDriverIs("x11") && xServerRendersDirectly())) {
        return {"", SDL_WINDOW_OPENGL};
    }
    return {"software", 0};
}

} // namespace marquelle::platform

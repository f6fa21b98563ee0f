// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSetup.h"

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace marquelle::platform {
namespace {

bool namesOpenGl(const std::string& rendererName) {
    return rendererName.rfind("opengl", 0) == 0;
}

bool videoDriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, name) == 0;
}

// What an X server offers. A server that cannot be asked is taken to have a graphics card and a
// window manager, which costs time where they are missing but never a picture.
struct XServerTraits {
    bool rendersDirectly = true;
    bool hasWindowManager = true;
};

bool hasExtension(Display* display, const char* name) {
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    return XQueryExtension(display, name, &opcode, &firstEvent, &firstError) != 0;
}

// A window manager that follows the desktop conventions names its own window on the root.
bool hasWindowManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &value);
    if (value != nullptr) {
        XFree(value);
    }
    return status == Success && type == XA_WINDOW && count == 1;
}

XServerTraits askXServer() {
    XServerTraits traits;
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        traits.rendersDirectly = hasExtension(display, "DRI3") || hasExtension(display, "DRI2");
        traits.hasWindowManager = hasWindowManager(display);
        XCloseDisplay(display);
    }
    return traits;
}

} // namespace

WindowSetup chooseWindowSetup() {
    WindowSetup setup{"", SDL_WINDOW_FULLSCREEN_DESKTOP};
    XServerTraits server;
    if (videoDriverIs("x11")) {
        server = askXServer();
        if (!server.hasWindowManager) {
            setup.windowFlags = 0;
        }
    }
    if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named != nullptr && *named) {
        setup.rendererName = named;
        setup.windowFlags |= namesOpenGl(named) ? Uint32{SDL_WINDOW_OPENGL} : 0;
    } else if (videoDriverIs("wayland") || (videoDriverIs("x11") && server.rendersDirectly)) {
        setup.windowFlags |= SDL_WINDOW_OPENGL;
    } else {
        setup.rendererName = "software";
    }
    return setup;
}

} // namespace marquelle::platform

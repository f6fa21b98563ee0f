// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Monitors.h"

#include <SDL.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

namespace marquelle::platform {
namespace {

// Lets a DisplayHandle close its X connection when it goes out of scope, on every return path of
// the functions below.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

DisplayHandle openX() {
    // An unset or empty SDL_VIDEODRIVER still asks X. Any driver other than x11, such as wayland,
    // gives no handle, so the caller falls back to SDL's own display list.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0' && SDL_strcmp(driver, "x11") != 0) {
        return nullptr;
    }
    return DisplayHandle(XOpenDisplay(nullptr));
}

std::vector<Monitor> randrMonitors(Display* display) {
    std::vector<Monitor> monitors;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors needs RandR 1.5, so an older server yields no monitors here, and Xinerama
    // must answer instead.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 5)) {
        return monitors;
    }
    int count = 0;
    // True asks for active monitors only. The info array is freed only after each name atom has
    // been turned into a string.
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int index = 0; index < count; ++index) {
        Monitor monitor;
        if (char* name = XGetAtomName(display, info[index].name); name != nullptr) {
            monitor.name = name;
            XFree(name);
        }
        monitor.x = info[index].x;
        monitor.y = info[index].y;
        monitor.width = info[index].width;
        monitor.height = info[index].height;
        monitor.primary = info[index].primary != 0;
        monitors.push_back(monitor);
    }
    if (info != nullptr) {
        XRRFreeMonitors(info);
    }
    return monitors;
}

// Xinerama's heads have no names; the first is where the server puts things first.
std::vector<Monitor> xineramaMonitors(Display* display) {
    std::vector<Monitor> monitors;
    if (!XineramaIsActive(display)) {
        return monitors;
    }
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    for (int index = 0; index < count; ++index) {
        Monitor monitor;
        monitor.name = "head-" + std::to_string(index + 1);
        monitor.x = heads[index].x_org;
        monitor.y = heads[index].y_org;
        monitor.width = heads[index].width;
        monitor.height = heads[index].height;
        monitor.primary = index == 0;
        monitors.push_back(monitor);
    }
    if (heads != nullptr) {
        XFree(heads);
    }
    return monitors;
}

std::vector<Monitor> sdlMonitors() {
    std::vector<Monitor> monitors;
    // Starts SDL's video only for this query and stops it again before returning. A failed start
    // gives an empty list.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return monitors;
    }
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
        SDL_Rect bounds{};
        // A display whose bounds cannot be read is left out, and later displays move up. Numbers
        // are given afterwards, in the final order.
        if (SDL_GetDisplayBounds(index, &bounds) != 0) {
            continue;
        }
        Monitor monitor;
        const char* name = SDL_GetDisplayName(index);
        monitor.name = name != nullptr ? name : "display-" + std::to_string(index + 1);
        monitor.x = bounds.x;
        monitor.y = bounds.y;
        monitor.width = bounds.w;
        monitor.height = bounds.h;
        monitor.primary = index == 0;
        monitors.push_back(monitor);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return monitors;
}

// Numbers are 1-based positions in the returned order, so the third entry gets 3.
void numberFromOne(std::vector<Monitor>& monitors) {
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        monitors[index].number = static_cast<std::int32_t>(index + 1);
    }
}

} // namespace

std::vector<Monitor> listMonitors() {
    std::vector<Monitor> monitors;
    // Under X both lists are taken and the longer one wins. For example, two RandR monitors
    // against three Xinerama heads gives the three heads. On a tie RandR's list is kept, since its
    // monitors carry real names.
    if (DisplayHandle display = openX()) {
        monitors = randrMonitors(display.get());
        std::vector<Monitor> heads = xineramaMonitors(display.get());
        if (heads.size() > monitors.size()) {
            monitors = std::move(heads);
        }
    } else {
        monitors = sdlMonitors();
    }
    numberFromOne(monitors);
    return monitors;
}

std::optional<PointerPosition> pointerPosition() {
    // Opens a fresh X connection on each call and closes it on return. Without X (another SDL
    // driver, or no server) there is no position.
    DisplayHandle display = openX();
    if (!display) {
        return std::nullopt;
    }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display.get(), DefaultRootWindow(display.get()), &root, &child, &rootX,
                       &rootY, &windowX, &windowY, &buttons)) {
        return std::nullopt;
    }
    // Root-window coordinates, the same space as the monitors' x and y.
    return PointerPosition{rootX, rootY};
}

} // namespace marquelle::platform

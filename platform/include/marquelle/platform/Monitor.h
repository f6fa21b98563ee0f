// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {

// One monitor of the display, in the display's pixels (origin at its upper left).
struct Monitor {
    std::int32_t number = 0; // from 1, in the order the display lists them
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool primary = false;

    [[nodiscard]] bool contains(std::int32_t pointX, std::int32_t pointY) const {
        return pointX >= x && pointX < x + width && pointY >= y && pointY < y + height;
    }
};

// The position of the mouse pointer on the display.
struct PointerPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The monitor a show covers unless told: the only one; with two or more, the first that the
// pointer is not on (a show started from a laptop goes to its projector), the first when the
// pointer's place is not known. Nothing when there are no monitors.
inline std::optional<Monitor> defaultMonitor(const std::vector<Monitor>& monitors,
                                             std::optional<PointerPosition> pointer) {
    if (monitors.empty()) {
        return std::nullopt;
    }
    if (monitors.size() > 1 && pointer) {
        for (const Monitor& monitor : monitors) {
            if (!monitor.contains(pointer->x, pointer->y)) {
                return monitor;
            }
        }
    }
    return monitors.front();
}

// "2: HDMI-1 1280x720+1024+0 primary", as `present --list-monitors` prints it.
inline std::string describeMonitor(const Monitor& monitor) {
    std::string text = std::to_string(monitor.number) + ": " + monitor.name + " " +
                       std::to_string(monitor.width) + "x" + std::to_string(monitor.height) + "+" +
                       std::to_string(monitor.x) + "+" + std::to_string(monitor.y);
    if (monitor.primary) {
        text += " primary";
    }
    return text;
}

} // namespace marquelle::platform

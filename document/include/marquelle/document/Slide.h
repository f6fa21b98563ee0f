// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/SlideSettings.h"

#include <cstdint>
#include <memory>

namespace marquelle {

// One slide: its settings (fields in file order, see SlideSettings) and the link to the next.
struct Slide : SlideSettings {
    std::unique_ptr<Slide> next; // not copied with the settings

    Slide() = default;
    Slide(const Slide&) = delete;
    Slide& operator=(const Slide&) = delete;
    // Long lists are freed by a loop, not by recursing down the chain of `next`.
    ~Slide();
};

// Copies every setting of `from` into `to`, leaving `to.next` alone.
void copySettings(Slide& to, const Slide& from);

// Settings equal field for field; `next` is not compared.
bool sameSettings(const Slide& a, const Slide& b);

// Milliseconds of a minutes / seconds / tenths triple. A file may hold any values, so the sum
// wraps in 32 bits like the program's other integer arithmetic instead of overflowing.
constexpr std::int32_t durationMs(std::int32_t minutes, std::int32_t seconds, std::int32_t tenths) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(minutes) * 60000u +
                                     static_cast<std::uint32_t>(seconds) * 1000u +
                                     static_cast<std::uint32_t>(tenths) * 100u);
}

} // namespace marquelle

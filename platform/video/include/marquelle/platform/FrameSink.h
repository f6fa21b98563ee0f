// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/ScreenPicture.h"

#include <cstdint>
#include <span>

namespace marquelle::platform {

// Where a composing window hands the screen each time a drawing changes it: the whole screen,
// rows top-down, 0xFFRRGGBB, stamped with the clock's millisecond. Called on the drawing
// thread, inside the drawing call, so the show's time stands still until the sink returns; the
// pixels are only valid during the call. Several frames may carry the same millisecond: the
// last one is what the screen showed then.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void frame(std::int64_t atMs, std::span<const std::uint32_t> pixels) = 0;
};

} // namespace marquelle::platform

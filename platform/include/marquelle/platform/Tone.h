// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marquelle::platform {

// A tone of the given frequency; the call returns when `durationMs` has passed on the clock.
class ToneOutput {
  public:
    virtual ~ToneOutput() = default;
    virtual void tone(int frequencyHz, int durationMs) = 0;
};

} // namespace marquelle::platform

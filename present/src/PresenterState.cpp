// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/PresenterState.h"

#include <string>

namespace marquelle::present {

// The services and the semaphores get `showClock`, while the threads get the given clock itself.
PresenterState::PresenterState(ShowServices showServices)
    : showClock(showServices.clock), services{showClock, showServices.trace, showServices.window,
                                              showServices.devices, showServices.tones},
      threads(showServices.clock) {
    // Names count from 1, so the semaphore at index 0 is named PRES1.
    for (std::size_t index = 0; index < semaphores.size(); ++index) {
        semaphores[index] = std::make_unique<platform::EventSemaphore>(
            services.clock, "\\SEM32\\PRES" + std::to_string(index + 1));
    }
}

} // namespace marquelle::present

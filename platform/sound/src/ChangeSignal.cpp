// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeSignal.h"

namespace marquelle::platform {

// One signal serves the whole process; it is built on first use, and C++ makes that construction
// thread-safe.
ChangeSignal& ChangeSignal::instance() {
    static ChangeSignal signal;
    return signal;
}

} // namespace marquelle::platform

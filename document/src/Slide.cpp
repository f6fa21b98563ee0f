// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/Slide.h"

#include <utility>

namespace marquelle {

Slide::~Slide() {
    // Detach the rest of the chain first so that each node dies with a null `next`.
    std::unique_ptr<Slide> rest = std::move(next);
    while (rest) {
        rest = std::move(rest->next);
    }
}

void copySettings(Slide& to, const Slide& from) {
    static_cast<SlideSettings&>(to) = static_cast<const SlideSettings&>(from);
}

bool sameSettings(const Slide& a, const Slide& b) {
    return static_cast<const SlideSettings&>(a) == static_cast<const SlideSettings&>(b);
}

} // namespace marquelle

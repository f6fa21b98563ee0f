// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Sessions.h"

#include <vector>

namespace marquelle::test {

// Records the sessions the editor starts, starting none (or failing them all).
class RecordingSessions final : public platform::Sessions {
  public:
    std::vector<platform::SessionRequest> started;
    bool fail = false;

    platform::SessionResult startSession(const platform::SessionRequest& request) override {
        started.push_back(request);
        if (fail) {
            return {false, "No such file or directory"};
        }
        return {true, {}, 0};
    }
};

} // namespace marquelle::test

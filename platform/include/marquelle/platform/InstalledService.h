// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

namespace marquelle::platform {

// A process-wide service that the program uses unless another one is installed in its place
// (tests install scripted or recording ones). Window thread only.
template <class Service> class InstalledService {
  public:
    // The installed service, or `fallback` when none is.
    Service& get(Service& fallback) const { return mInstalled != nullptr ? *mInstalled : fallback; }
    [[nodiscard]] Service* installed() const { return mInstalled; }
    // Installs `replacement` (nullptr: the fallback again) and returns what was installed.
    Service* install(Service* replacement) { return std::exchange(mInstalled, replacement); }

  private:
    Service* mInstalled = nullptr;
};

} // namespace marquelle::platform

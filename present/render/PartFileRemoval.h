// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marquelle::present::render {

// A render that is stopped (SIGINT, SIGTERM, SIGHUP) leaves no half movie: the part file at
// `partPath` goes with the process, which then ends as the signal ends it. A signal the render
// was started with ignored stays ignored.
void removePartWhenStopped(const std::string& partPath);

} // namespace marquelle::present::render

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace marquelle::platform {

// Runs `body`; an exception it throws is written to standard error with `what` and goes no
// further, so that a failing thread body or scheduled action ends alone instead of the process.
void runReportingErrors(std::string_view what, const std::function<void()>& body);

} // namespace marquelle::platform

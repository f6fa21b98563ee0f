// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace marquelle::platform {

// What `PROGRAM --version` prints: the program, the package and its version, then the copyright
// and the licence as GNU programs word them.
std::string versionText(std::string_view program);

// The last line of a command line's refusal, in place of the whole usage:
// "Try 'PROGRAM --help' for more information."
std::string tryHelpLine(std::string_view program);

} // namespace marquelle::platform

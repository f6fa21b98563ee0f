// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/ProgramVersion.h"

#ifndef MARQUELLE_VERSION
#define MARQUELLE_VERSION "unknown"
#endif

namespace marquelle::platform {

std::string versionText(std::string_view program) {
    return std::string(program) + " (Marquelle) " + MARQUELLE_VERSION +
           "\n"
           "Copyright (C) 2026 the Marquelle developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string tryHelpLine(std::string_view program) {
    return "Try '" + std::string(program) + " --help' for more information.";
}

} // namespace marquelle::platform

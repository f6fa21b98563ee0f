// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/CommandLine.h"

namespace marquelle::present::program {

// The program reads the show more than once (to know it, then to play it); a show
// given through a pipe (/dev/stdin, <(...)) can be read only once. Such a show is read here,
// whole, into a file of the process's own, and FILE (in `commandLine` and in `arguments`, which
// a render runs its part with) names that file from then on. A regular file is left as it is.
void readPipedShowOnce(CommandLine& commandLine, int argumentCount, char** arguments);

} // namespace marquelle::present::program

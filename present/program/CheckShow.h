// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/CommandLine.h"

namespace marquelle::present::program {

// --check: one line per problem of the show's files, or a summary; nothing shown or played.
int checkShow(const CommandLine& commandLine);

} // namespace marquelle::present::program

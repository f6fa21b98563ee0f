// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShowOutput.h"
#include "marquelle/present/CommandLine.h"

namespace marquelle::present::program {

// The show on the display, with real sound and the real clock.
int liveShow(CommandLine& commandLine, TraceOutput& output);

} // namespace marquelle::present::program

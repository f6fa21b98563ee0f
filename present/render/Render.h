// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../program/ShowOutput.h"
#include "marquelle/present/CommandLine.h"

namespace marquelle::present::render {

// The show on the virtual clock, as a dry run plays it, with its screen and sound going into the
// movie `commandLine.renderFile` names instead of nowhere.
int render(CommandLine& commandLine, program::TraceOutput& output);

} // namespace marquelle::present::render

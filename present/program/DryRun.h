// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShowOutput.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/present/CommandLine.h"

#include <string>

namespace marquelle::present::program {

// Whether any slide of the show plays a compact-disc track (false when it cannot be read).
bool playsFromDisc(const std::string& file);

// The recording devices' answers for a dry run: sound lengths as the devices would play them,
// so that a dry run and a render of the same show agree, and the disc a render or the live show
// would hear for a show that plays from one (other shows leave the drive alone).
platform::MediaScript dryRunScript(const CommandLine& commandLine);

// The show on the virtual clock with recording devices and a headless window, its trace to
// `output`.
int dryRun(CommandLine& commandLine, TraceOutput& output);

} // namespace marquelle::present::program

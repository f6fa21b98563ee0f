// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/present/CommandLine.h"
#include "marquelle/present/Show.h"

#include <fstream>
#include <ostream>
#include <string>

namespace marquelle::present::program {

constexpr int exitFinished = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitDeadlocked = 3;

// Where the trace goes: --trace or MARQUELLE_TRACE, else standard output for a dry run.
class TraceOutput {
  public:
    explicit TraceOutput(const CommandLine& commandLine);

    [[nodiscard]] std::ostream* stream() { return stream_; }
    void flush();

  private:
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
};

// The program's exit status for how the show ended, with the line that says why it failed.
int exitCodeOf(ShowEnd end, const std::string& file);

} // namespace marquelle::present::program

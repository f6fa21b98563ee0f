// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace marquelle::platform {

// A program started as a session of its own: it inherits the environment and the current
// folder, and nobody waits for it.
struct SessionRequest {
    std::string title; // for the user's eyes only
    std::string program;
    std::vector<std::string> arguments; // without the program's own name
};

struct SessionResult {
    bool started = false;
    std::string error; // why not, when not started
    int processId = 0;
};

class Sessions {
  public:
    virtual ~Sessions() = default;
    virtual SessionResult startSession(const SessionRequest& request) = 0;
};

// Starts programs with posix_spawn and an argument vector (no shell). A bare program name is
// looked for beside the running executable first, then on PATH. Children are reaped in the
// background so that none is left behind as a zombie.
class SpawnedSessions final : public Sessions {
  public:
    SessionResult startSession(const SessionRequest& request) override;
};

// Where the program to start lives: beside `executableFolder` when it is there and executable,
// else the bare name for a search of PATH.
std::string locateProgram(const std::string& program, const std::string& executableFolder);

} // namespace marquelle::platform

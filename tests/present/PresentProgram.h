// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The built `present`, run as a user would: PRESENT_PROGRAM names it.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace marquelle::present_test {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built `present` in the current directory, which also takes its output (no shell
// quoting needed: the arguments are plain words), with `environment` ("NAME=VALUE ...") added
// to its environment.
inline ProgramRun runPresent(const std::string& arguments, const std::string& environment = "") {
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") +
                                std::string(PRESENT_PROGRAM) + " " + arguments +
                                " > present.out 2> present.err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWhole("present.out"),
            readWhole("present.err")};
}

} // namespace marquelle::present_test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The built `present`, run as a user would: PRESENT_PROGRAM names it.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

extern "C" char** environ;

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
// to its environment and `before` ("cat show.PRS |") ahead of it in the shell's line.
inline ProgramRun runPresent(const std::string& arguments, const std::string& environment = "",
                             const std::string& before = "") {
    const std::string command = before + (environment.empty() ? "" : "env " + environment + " ") +
                                std::string(PRESENT_PROGRAM) + " " + arguments +
                                " > present.out 2> present.err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWhole("present.out"),
            readWhole("present.err")};
}

// Starts the program in the current folder, its output into present.out and present.err.
inline pid_t startPresent(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(PRESENT_PROGRAM)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "present.out",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "present.err",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, PRESENT_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status within `limit`, or nothing (the program is then killed).
inline std::optional<int> statusWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

} // namespace marquelle::present_test

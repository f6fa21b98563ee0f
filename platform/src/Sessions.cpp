// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Sessions.h"
#include "marquelle/platform/DataFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to the child so it inherits this process's environment.
extern char** environ;

namespace marquelle::platform {
namespace {

// A detached thread waits for the child so it does not linger as a zombie; waitpid is retried when
// a signal interrupts it.
void reapInBackground(pid_t child) {
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

// A name with a slash, or no known folder, is returned unchanged. Otherwise an executable file
// beside the program wins over PATH: "viewer" with "/opt/m/bin" gives "/opt/m/bin/viewer" when
// that file exists and is executable.
std::string locateProgram(const std::string& program, const std::string& executableFolder) {
    if (program.find('/') != std::string::npos || executableFolder.empty()) {
        return program;
    }
    const std::string beside = (std::filesystem::path(executableFolder) / program).string();
    if (::access(beside.c_str(), X_OK) == 0 && !std::filesystem::is_directory(beside)) {
        return beside;
    }
    return program;
}

SessionResult SpawnedSessions::startSession(const SessionRequest& request) {
    const auto programDirectory = runningProgramDirectory();
    const std::string path =
        locateProgram(request.program, programDirectory ? programDirectory->string() : "");
    // argv points into the strings of `words`, so `words` must outlive the spawn call and not grow
    // after argv is built.
    std::vector<std::string> words;
    words.push_back(path);
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // A bare name left over means "search PATH"; a path is started as it is.
    const int error =
        path.find('/') == std::string::npos
            ? ::posix_spawnp(&child, path.c_str(), nullptr, nullptr, argv.data(), environ)
            : ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns an error number instead of setting errno, so strerror gets it directly.
    if (error != 0) {
        return {false, std::strerror(error)};
    }
    reapInBackground(child);
    // On success the child's process id goes into the result.
    return {true, {}, static_cast<int>(child)};
}

} // namespace marquelle::platform

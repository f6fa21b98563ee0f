// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/DataFiles.h"

#include "marquelle/document/FileNames.h"

#include <array>
#include <cstdlib>
#include <system_error>

namespace marquelle::platform {

namespace {

namespace fs = std::filesystem;

// An empty path counts as no directory, so an unset data directory is never searched; the
// error_code overload turns a failing status check into false instead of an exception.
bool isDirectory(const fs::path& directory) {
    std::error_code error;
    return !directory.empty() && fs::is_directory(directory, error);
}

// Empty when the directory is missing; otherwise whatever a case-insensitive search for `name`
// inside it finds.
std::optional<fs::path> findInDirectory(const fs::path& directory, std::string_view name) {
    if (!isDirectory(directory)) {
        return std::nullopt;
    }
    return findFileIgnoringCase(directory, name);
}

} // namespace

// On Linux /proc/self/exe links to the running executable; where that link cannot be read the
// result is empty, and callers then fall back to other places.
std::optional<fs::path> runningProgramDirectory() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) {
        return std::nullopt;
    }
    return program.parent_path();
}

std::optional<fs::path> dataDirectoryBeside(const fs::path& programDirectory) {
    // The installed layout first: its folder is our own by name, while a "data" folder beside
    // an installed bin/ may belong to anything. A build tree never has the installed layout.
    const std::array<fs::path, 2> candidates{
        programDirectory / MARQUELLE_DATA_FROM_PROGRAM_DIR,
        programDirectory / ".." / "data",
    };
    // The first existing candidate wins and is normalised, so "/opt/m/bin/../data" comes back as
    // "/opt/m/data".
    for (const fs::path& candidate : candidates) {
        if (isDirectory(candidate)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

// A non-empty MARQUELLE_DATA_DIR is returned without checking that it exists; otherwise the folder
// beside the program, or an empty path when none is found.
fs::path dataDirectory() {
    const char* fromEnvironment = std::getenv("MARQUELLE_DATA_DIR");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    if (const auto programDirectory = runningProgramDirectory()) {
        return dataDirectoryBeside(*programDirectory).value_or(fs::path());
    }
    return {};
}

// The working directory is searched before the data directory, so a file of the same name there
// takes precedence; if the working directory cannot be read, only the data directory is tried.
std::optional<fs::path> findDataFile(std::string_view name) {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error) {
        if (auto found = findInDirectory(current, name)) {
            return found;
        }
    }
    return findInDirectory(dataDirectory(), name);
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderHandOver.h"

#include "ShowOutput.h"
#include "marquelle/platform/DataFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace marquelle::present::program {
namespace {

namespace fs = std::filesystem;

constexpr const char* renderPartName = "present-render";

// Beside the program as its data folder is: the install's own folder for helper programs, or
// the same place in a build tree.
fs::path renderPartPath(const fs::path& programDirectory) {
    const fs::path installed =
        programDirectory / MARQUELLE_RENDER_FROM_PROGRAM_DIR / renderPartName;
    std::error_code error;
    if (fs::exists(installed, error)) {
        return installed.lexically_normal();
    }
    return (programDirectory / ".." / "libexec" / "marquelle" / renderPartName).lexically_normal();
}

} // namespace

int handOverToRender(char** arguments) {
    const auto programDirectory = platform::runningProgramDirectory();
    if (!programDirectory) {
        std::cerr << "present: cannot render: the folder of the present program cannot be "
                     "told, so its render part cannot be found\n";
        return exitFailed;
    }
    const fs::path part = renderPartPath(*programDirectory);
    // The part lives elsewhere than the program, so it is told where the program's data is.
    if (const char* named = std::getenv("MARQUELLE_DATA_DIR"); named == nullptr || *named == '\0') {
        if (const auto data = platform::dataDirectoryBeside(*programDirectory)) {
            ::setenv("MARQUELLE_DATA_DIR", data->c_str(), 1);
        }
    }
    ::execv(part.c_str(), arguments);
    const int error = errno;
    std::cerr << "present: cannot render: its part " << part.string()
              << (error == ENOENT ? " is not installed" : std::string(" cannot run: ") +
                                                              std::strerror(error))
              << "\n";
    return exitFailed;
}

} // namespace marquelle::present::program

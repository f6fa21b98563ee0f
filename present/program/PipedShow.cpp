// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipedShow.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle::present::program {
namespace {

// Far beyond any show; what is longer is left to the show's reader to refuse.
constexpr std::size_t largestPipedShowBytes = 64u << 20;

// The options whose value is the next argument, so that FILE is not taken for one of them.
bool takesValue(std::string_view option) {
    // An argument that directly follows one of these options is its value, never FILE.
    constexpr std::array<std::string_view, 6> options{"--render", "--trace", "--inputs",
                                                      "--press-after", "--screen", "--passes"};
    for (const std::string_view known : options) {
        if (option == known) {
            return true;
        }
    }
    return false;
}

} // namespace

void readPipedShowOnce(CommandLine& commandLine, int argumentCount, char** arguments) {
    const std::string& file = commandLine.show.file;
    struct stat status {};
    // Only a path that can be stat'ed and is neither a regular file nor a directory (a pipe or a
    // character device, say) is copied. Everything else is left for the show's reader to report.
    if (::stat(file.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        return;
    }
    const int source = ::open(file.c_str(), O_RDONLY);
    if (source < 0) {
        return;
    }
    // Created without a close-on-exec flag, so the descriptor stays open for the process's life
    // and through `execv`. The render part can therefore open the same `/proc/self/fd/N`.
    const int copy = ::memfd_create("show", 0);
    if (copy < 0) {
        ::close(source);
        return;
    }
    std::array<char, 65536> buffer{};
    std::size_t total = 0;
    // The loop stops at end of input, on a read error, or on a short write. The size is checked
    // before each write, so the copy can pass the limit by at most one 65536-byte buffer.
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got <= 0 || total > largestPipedShowBytes ||
            ::write(copy, buffer.data(), static_cast<std::size_t>(got)) != got) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    ::close(source);
    // Static so that the pointer stored into `arguments` stays valid after this returns.
    static std::string copyName;
    copyName = "/proc/self/fd/" + std::to_string(copy);
    // The search goes backward and skips index 0. In `present --trace /dev/stdin /dev/stdin`, only
    // the last argument is replaced.
    for (int index = argumentCount - 1; index > 0; --index) {
        if (file == arguments[index] && !takesValue(arguments[index - 1])) {
            arguments[index] = copyName.data();
            break;
        }
    }
    // Assigned last, because `file` refers to this very string and the search above compares
    // against it.
    commandLine.show.file = copyName;
}

} // namespace marquelle::present::program

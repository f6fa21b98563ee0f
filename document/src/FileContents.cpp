// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileContents.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle {

namespace {

// Closes the descriptor when it leaves scope, so every early return below releases the file. A
// negative value from a failed open is never closed.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    [[nodiscard]] int get() const { return descriptor_; }

  private:
    int descriptor_;
};

// Retries on EINTR and fails on any other read error. The loop stops once more than `mostBytes`
// bytes are held, so the last read can add up to one buffer past the limit; the caller then
// refuses that result.
bool appendAll(int descriptor, std::string& contents, std::size_t mostBytes) {
    char buffer[65536];
    while (contents.size() <= mostBytes) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0) {
            return true;
        }
        if (count < 0 && errno != EINTR) {
            return false;
        }
        if (count > 0) {
            contents.append(buffer, static_cast<std::size_t>(count));
        }
    }
    return true;
}

} // namespace

// The limit is almost the largest string size, so in practice only an open or read failure gives
// nothing, and `tooLarge` is discarded.
std::optional<std::string> readFileContents(const std::filesystem::path& file) {
    bool tooLarge = false;
    return readFileContents(file, std::string().max_size() - 1, tooLarge);
}

std::optional<std::string> readFileContents(const std::filesystem::path& file,
                                            std::size_t mostBytes, bool& tooLarge) {
    tooLarge = false;
    const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0 ||
        S_ISDIR(status.st_mode)) {
        return std::nullopt;
    }
    // A regular file's size is checked before any read. Pipes and devices have no reliable size
    // and are bounded by the read loop instead.
    if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > mostBytes) {
        tooLarge = true;
        return std::nullopt;
    }
    std::string contents;
    if (S_ISREG(status.st_mode)) {
        contents.reserve(static_cast<std::size_t>(status.st_size));
    }
    if (!appendAll(descriptor.get(), contents, mostBytes)) {
        return std::nullopt;
    }
    // Also catches a regular file that grew after fstat.
    if (contents.size() > mostBytes) {
        tooLarge = true;
        return std::nullopt;
    }
    return contents;
}

} // namespace marquelle

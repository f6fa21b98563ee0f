// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Bitmap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle::platform {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return descriptor_; }

  private:
    int descriptor_;
};

// Why a file is not read as a picture, or empty when it may be.
std::string refusal(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        return std::strerror(EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        return "not a regular file";
    }
    if (status.st_size > maximumPictureFileBytes) {
        return "file of " + std::to_string(status.st_size) + " bytes is larger than " +
               std::to_string(maximumPictureFileBytes) + " bytes";
    }
    return {};
}

// Reads at most `size` bytes, the size the file had when it was opened: a file that grows
// meanwhile cannot make us read more. False with errno set on a read error.
bool readUpTo(int descriptor, std::size_t size, std::vector<std::byte>& contents) {
    contents.resize(size);
    std::size_t length = 0;
    while (length < size) {
        const ssize_t got = ::read(descriptor, contents.data() + length, size - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    contents.resize(length);
    return true;
}

DecodeResult cannotOpen(const std::string& path, const std::string& reason) {
    DecodeResult result;
    result.error = "cannot open " + path + ": " + reason;
    return result;
}

} // namespace

DecodeResult loadImageFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        return cannotOpen(path, std::strerror(errno));
    }
    if (const std::string reason = refusal(status); !reason.empty()) {
        return cannotOpen(path, reason);
    }
    std::vector<std::byte> contents;
    try {
        if (!readUpTo(file.get(), static_cast<std::size_t>(status.st_size), contents)) {
            return cannotOpen(path, std::strerror(errno));
        }
    } catch (const std::bad_alloc&) {
        return cannotOpen(path, std::strerror(ENOMEM));
    }
    DecodeResult result = decodeImage(contents);
    if (!result.ok) {
        result.error = path + ": " + result.error;
    }
    return result;
}

} // namespace marquelle::platform

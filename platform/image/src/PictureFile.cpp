// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include "marquelle/platform/Bitmap.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle::platform {

std::unique_ptr<PictureFile> PictureFile::open(const std::string& path) {
    // The constructor is private, so make_unique cannot reach it. The descriptor is stored before
    // any check so the destructor closes it on every early return.
    auto file = std::unique_ptr<PictureFile>(new PictureFile());
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    file->descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    // Directories, other non-regular files, empty files (a zero-length mmap fails) and oversized
    // files all give null with no reason.
    if (file->descriptor_ < 0 || fstat(file->descriptor_, &status) != 0 ||
        !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        status.st_size > maximumPictureFileBytes) {
        return nullptr;
    }
    file->size_ = static_cast<std::size_t>(status.st_size);
    // The whole file is mapped read-only and private; a failed mapping gives null.
    void* mapped = mmap(nullptr, file->size_, PROT_READ, MAP_PRIVATE, file->descriptor_, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    file->mapped_ = mapped;
    return file;
}

PictureFile::~PictureFile() {
    unmap();
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::span<const std::byte> PictureFile::bytes() const {
    // Once unmapped, the span has length 0, though size_ is kept.
    return {static_cast<const std::byte*>(mapped_), mapped_ != nullptr ? size_ : 0};
}

void PictureFile::unmap() {
    if (mapped_ != nullptr) {
        munmap(mapped_, size_);
        mapped_ = nullptr;
    }
}

bool PictureFile::read(std::size_t offset, std::size_t length, void* into) const {
    auto* target = static_cast<char*>(into);
    while (length > 0) {
        const ssize_t got = pread(descriptor_, target, length, static_cast<off_t>(offset));
        // A result of 0 is end of file, given EIO so the caller sees an errno; a negative result
        // keeps pread's own.
        if (got <= 0) {
            if (got == 0) {
                errno = EIO; // the file ended early: it shrank after it was checked
            }
            return false;
        }
        // Partial reads advance the target and offset until `length` is used up.
        target += got;
        offset += static_cast<std::size_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace marquelle::platform

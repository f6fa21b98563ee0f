// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSource.h"

#include "marquelle/platform/Bitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle::platform {

std::unique_ptr<PictureSource> PictureSource::open(const std::string& path, std::string& error) {
    // The descriptor is stored on the object before any check, so every early return closes it.
    auto source = std::unique_ptr<PictureSource>(new PictureSource());
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    source->descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (source->descriptor_ < 0 || ::fstat(source->descriptor_, &status) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // A directory is tested before the regular-file check so it reports the system's EISDIR text.
    if (S_ISDIR(status.st_mode)) {
        error = std::strerror(EISDIR);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return nullptr;
    }
    // A zero-byte file opens here; loadKnown and readDeclaredSize report it as empty.
    if (status.st_size > maximumPictureFileBytes) {
        error = "file of " + std::to_string(status.st_size) + " bytes is larger than " +
                std::to_string(maximumPictureFileBytes) + " bytes";
        return nullptr;
    }
    source->size_ = static_cast<std::uint64_t>(status.st_size);
    return source;
}

std::unique_ptr<PictureSource> PictureSource::inMemory(std::span<const std::byte> bytes) {
    auto source = std::unique_ptr<PictureSource>(new PictureSource());
    // The bytes are not copied: the caller keeps them alive as long as the source. A descriptor of
    // -1 selects memory in read, head and whole.
    source->memory_ = bytes;
    source->size_ = bytes.size();
    return source;
}

PictureSource::~PictureSource() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::size_t PictureSource::read(std::uint64_t offset, std::size_t length, void* into) const {
    // Size 100, offset 90, length 20: clamped below to 10 bytes; an offset of 100 or more gives 0.
    if (offset >= size_) {
        return 0;
    }
    // Never past the size the file had when it was checked: a file that grows meanwhile
    // cannot make us read more.
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    if (descriptor_ < 0) {
        std::memcpy(into, memory_.data() + offset, length);
        return length;
    }
    auto* target = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(descriptor_, target + done, length - done, static_cast<off_t>(offset + done));
        // An interrupted read is retried; an error or end of file stops with the bytes read so
        // far, and the caller sees the short count.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::span<const std::byte> PictureSource::head(std::size_t length) {
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_));
    if (descriptor_ < 0) {
        return memory_.first(length);
    }
    // held_ is shared with whole(), so an earlier span from either is invalid after this call; the
    // size is cut to the bytes actually read.
    held_.resize(length);
    held_.resize(read(0, length, held_.data()));
    return held_;
}

std::span<const std::byte> PictureSource::whole() {
    if (descriptor_ < 0) {
        return memory_;
    }
    try {
        // The whole file must fit in memory; if the allocation fails, the result is empty.
        held_.resize(static_cast<std::size_t>(size_));
    } catch (const std::bad_alloc&) {
        held_.clear();
        return {};
    }
    // A short read empties the buffer, so a partial file is never returned as whole.
    if (read(0, held_.size(), held_.data()) != held_.size()) {
        held_.clear();
    }
    return held_;
}

} // namespace marquelle::platform

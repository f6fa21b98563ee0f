// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace marquelle::platform {

// A picture's bytes: an open regular file, read with read() and pread() as they are needed, or
// bytes already in memory. A file is never mapped, so one that shrinks while it is read is an
// error for that picture (fewer bytes than asked), never a signal.
class PictureSource {
  public:
    // Only a regular file of at most maximumPictureFileBytes opens; otherwise `error` says why
    // ("not a regular file", a size, or the system's reason).
    static std::unique_ptr<PictureSource> open(const std::string& path, std::string& error);
    static std::unique_ptr<PictureSource> inMemory(std::span<const std::byte> bytes);
    ~PictureSource();
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // The size the file had when it was opened.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    // Reads up to `length` bytes from `offset`; fewer only where the data ends (or the file
    // shrank, or could not be read).
    std::size_t read(std::uint64_t offset, std::size_t length, void* into) const;
    // The first `length` bytes (fewer if the data is shorter), kept until the next call.
    std::span<const std::byte> head(std::size_t length);
    // Every byte; empty when the file cannot be read whole (it shrank or failed).
    std::span<const std::byte> whole();

  private:
    PictureSource() = default;

    int descriptor_ = -1;
    std::span<const std::byte> memory_;
    std::uint64_t size_ = 0;
    std::vector<std::byte> held_;
};

} // namespace marquelle::platform

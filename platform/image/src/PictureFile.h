// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace marquelle::platform {

// An open picture file, mapped so that the headers can be checked against the whole file
// without reading it; pixels are read from it a band at a time. Only regular files of at most
// maximumPictureFileBytes open: anything else takes the checked way, which says why it refuses.
class PictureFile {
  public:
    static std::unique_ptr<PictureFile> open(const std::string& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Empty once unmapped.
    [[nodiscard]] std::span<const std::byte> bytes() const;
    // The pages read through the mapping count as the program's memory until it is gone.
    void unmap();
    // Reads `length` bytes from `offset` into `into`; false (errno set) when it cannot.
    bool read(std::size_t offset, std::size_t length, void* into) const;

  private:
    PictureFile() = default;

    int descriptor_ = -1;
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace marquelle::platform

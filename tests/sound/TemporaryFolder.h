// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace marquelle::testing {

// A fresh, empty folder for one test, removed with everything in it afterwards.
class TemporaryFolder {
  public:
    // The pattern string doubles as the writable buffer that mkdtemp needs: it replaces the
    // trailing XXXXXX in place, so afterwards the string holds the name of the folder it created.
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marquelle-sound-XXXXXX").string();
        // A null return means no folder was made, so the constructor throws rather than leave an
        // object with no path.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        path_ = pattern;
    }
    // Copying is deleted because each copy's destructor would remove the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        // This overload of remove_all reports failure through the error code instead of throwing
        // out of the destructor, and that failure is then ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // Only builds a path inside the folder; no file is created.
    [[nodiscard]] std::string file(const std::string& name) const {
        return (path_ / name).string();
    }
    [[nodiscard]] std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

} // namespace marquelle::testing

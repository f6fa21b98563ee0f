// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/FileNames.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle {

namespace fs = std::filesystem;

namespace {

char lowerAscii(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a')
                                                  : character;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool writeAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t count = ::write(descriptor, contents.data(), contents.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Writes land where a symbolic link points, so the link itself survives the rename.
fs::path resolveLink(const fs::path& target) {
    std::error_code error;
    if (!fs::is_symlink(target, error)) {
        return target;
    }
    fs::path resolved = fs::weakly_canonical(target, error);
    return error ? target : resolved;
}

struct TemporaryFile {
    fs::path path;
    int descriptor = -1;
};

// A fresh sibling of `target`, created exclusively so that no other file is ever reused. Its
// name is short whatever the target's, so a target whose name is as long as the file system
// allows can be written too.
TemporaryFile createTemporarySibling(const fs::path& target) {
    static std::atomic<unsigned> sequence{0};
    std::random_device randomDevice;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of '+'.
        std::string name = ".marquelle-save-";
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(sequence++);
        name += '-';
        name += std::to_string(randomDevice() % 100000u);
        TemporaryFile temporary{target.parent_path() / name, -1};
        temporary.descriptor =
            ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.descriptor >= 0 || errno != EEXIST) {
            return temporary;
        }
    }
    return {};
}

void syncDirectory(const fs::path& directory) {
    const fs::path name = directory.empty() ? fs::path(".") : directory;
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor); // the data is safe already; this only hurries the new name along
        ::close(descriptor);
    }
}

} // namespace

std::optional<fs::path> findFileIgnoringCase(const fs::path& directory, std::string_view name) {
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    std::optional<fs::path> found;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            continue;
        }
        const std::string entryName = entry.path().filename().string();
        if (entryName == name) {
            return entry.path();
        }
        // Among several spellings take the smallest, so the choice never depends on the order
        // in which the directory lists them.
        if (equalIgnoringCase(entryName, name) &&
            (!found || entryName < found->filename().string())) {
            found = entry.path();
        }
    }
    return found;
}

std::string findBesideShow(std::string_view name, std::string_view showFile) {
    return findInFolder(name, fs::path(showFile).parent_path());
}

std::string findInFolder(std::string_view name, const fs::path& folder) {
    const fs::path given(name);
    std::error_code error;
    if (name.empty() || given.is_absolute() || fs::exists(given, error)) {
        return std::string(name);
    }
    if (folder.empty()) {
        return std::string(name);
    }
    fs::path beside = folder / given;
    if (fs::exists(beside, error)) {
        return beside.string();
    }
    return std::string(name);
}

bool replaceFileContents(const fs::path& target, std::string_view contents) {
    const fs::path destination = resolveLink(target);
    if (destination.filename().empty()) {
        return false;
    }
    struct stat existing {};
    const bool exists = ::stat(destination.c_str(), &existing) == 0;
    // Renaming over a device or a pipe would replace it, not write to it.
    if (exists && !S_ISREG(existing.st_mode)) {
        return false;
    }
    const TemporaryFile temporary = createTemporarySibling(destination);
    if (temporary.descriptor < 0) {
        return false;
    }
    if (exists) {
        ::fchmod(temporary.descriptor, existing.st_mode & 07777);
    }
    bool stored = writeAll(temporary.descriptor, contents) && ::fsync(temporary.descriptor) == 0;
    stored = (::close(temporary.descriptor) == 0) && stored;
    stored = stored && ::rename(temporary.path.c_str(), destination.c_str()) == 0;
    if (!stored) {
        ::unlink(temporary.path.c_str());
        return false;
    }
    syncDirectory(destination.parent_path());
    return true;
}

} // namespace marquelle

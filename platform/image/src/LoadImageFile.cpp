#include "marquelle/platform/Bitmap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace marquelle::platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the whole file; on failure returns false with errno telling why.
bool readWholeFile(std::FILE* file, std::vector<std::byte>& contents) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // The size is only a first guess (the file may grow, or be a pipe); one byte more than it
    // lets the first read see the end of the file.
    const std::size_t expected = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    contents.resize(expected + 1);
    std::size_t length = 0;
    while (true) {
        length += std::fread(contents.data() + length, 1, contents.size() - length, file);
        if (length < contents.size()) {
            contents.resize(length);
            return std::ferror(file) == 0;
        }
        contents.resize(contents.size() * 2);
    }
}

} // namespace

DecodeResult loadImageFile(const std::string& path) {
    DecodeResult result;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    std::vector<std::byte> contents;
    bool read = false;
    try {
        read = file && readWholeFile(file.get(), contents);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    }
    if (!read) {
        result.error = "cannot open " + path + ": " + std::strerror(errno);
        return result;
    }
    result = decodeImage(contents);
    if (!result.ok) {
        result.error = path + ": " + result.error;
    }
    return result;
}

} // namespace marquelle::platform

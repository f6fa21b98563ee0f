/*
 * Finds how long a sound file plays, in mmtime units. A wave file is read chunk by chunk: a rate
 * comes from the "fmt " chunk, and the length comes from the size of the "data" chunk. The dry-run
 * lookup tries the platform's reader first, when its header exists, then the wave walk, then the
 * caller's fallback.
 */
#include "marquelle/present/WaveFileLength.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#if __has_include("marquelle/platform/SoundFiles.h")
#include "marquelle/platform/SoundFiles.h"
#define MARQUELLE_HAVE_SOUND_FILES 1
#endif

namespace marquelle::present {

namespace {

// Byte 0 is the least significant, so {0x44, 0xAC, 0, 0} gives 44100.
std::uint32_t littleEndian32(const std::array<char, 4>& bytes) {
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
    }
    return value;
}

bool readBytes(std::istream& in, std::array<char, 4>& bytes) {
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

bool isTag(const std::array<char, 4>& bytes, const char* tag) {
    return std::memcmp(bytes.data(), tag, bytes.size()) == 0;
}

} // namespace

std::optional<std::uint32_t> waveFileLengthMmtime(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4> tag{};
    std::array<char, 4> size{};
    // The first twelve bytes must be "RIFF", a size that is ignored, then "WAVE"; a file that is
    // anything else, or that does not open, answers empty.
    if (!readBytes(in, tag) || !isTag(tag, "RIFF") || !readBytes(in, size) || !readBytes(in, tag) ||
        !isTag(tag, "WAVE")) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> bytesPerSecond;
    while (readBytes(in, tag) && readBytes(in, size)) {
        const std::uint32_t chunkSize = littleEndian32(size);
        if (isTag(tag, "data")) {
            // A data chunk met before any fmt chunk, or a zero rate, gives no length rather than a
            // division by zero.
            if (!bytesPerSecond || *bytesPerSecond == 0) {
                return std::nullopt;
            }
            // 64 bits keep the product from overflowing: 88200 data bytes at a rate of 44100 give
            // 6000.
            return static_cast<std::uint32_t>(std::uint64_t{chunkSize} * 3000 / *bytesPerSecond);
        }
        std::array<char, 4> field{};
        // Reads the four bytes at offset 4 of the fmt chunk; a chunk under 12 bytes is skipped
        // whole.
        if (isTag(tag, "fmt ") && chunkSize >= 12 && in.seekg(4, std::ios::cur) &&
            readBytes(in, field)) {
            bytesPerSecond = littleEndian32(field);
            // Eight bytes are already consumed; an odd size has one pad byte.
            in.seekg(static_cast<std::streamoff>(chunkSize - 8 + chunkSize % 2), std::ios::cur);
        } else {
            in.seekg(static_cast<std::streamoff>(chunkSize + chunkSize % 2), std::ios::cur);
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> dryRunSoundLengthMmtime(const std::string& path,
                                                     std::uint32_t fallbackMmtime) {
    std::error_code error;
    // With the error_code overload, a missing path answers empty instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
#ifdef MARQUELLE_HAVE_SOUND_FILES
    if (const auto length = platform::soundFileLengthMmtime(path)) {
        return length;
    }
#endif
    if (const auto length = waveFileLengthMmtime(path)) {
        return length;
    }
    return fallbackMmtime;
}

} // namespace marquelle::present

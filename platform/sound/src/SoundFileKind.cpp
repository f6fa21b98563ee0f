// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SoundFiles.h"

#include <array>
#include <fstream>
#include <string_view>

namespace marquelle::platform {

SoundFileKind soundFileKind(std::istream& in) {
    std::array<char, 12> start{};
    in.read(start.data(), start.size());
    // gcount is the number of bytes actually read, so a file shorter than 12 bytes is judged on
    // the bytes it has rather than on zero padding; a 6-byte file can still match "MThd" but never
    // the RIFF test.
    const std::string_view head(start.data(), static_cast<std::size_t>(in.gcount()));
    if (head.size() >= 4 && head.substr(0, 4) == "MThd") {
        return SoundFileKind::Midi;
    }
    // Only a full 12-byte header is tested for RIFF, because the form type sits in bytes 8 to 11:
    // "WAVE" means a wave file, and "RMID" means MIDI wrapped in RIFF.
    if (head.size() == 12 && head.substr(0, 4) == "RIFF") {
        if (head.substr(8, 4) == "WAVE") {
            return SoundFileKind::Wave;
        }
        if (head.substr(8, 4) == "RMID") {
            return SoundFileKind::Midi;
        }
    }
    return SoundFileKind::Other;
}

SoundFileKind soundFileKind(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened is reported as Other rather than as an error.
    return in ? soundFileKind(in) : SoundFileKind::Other;
}

std::optional<std::uint32_t> soundFileLengthMmtime(std::istream& in) {
    const SoundFileKind kind = soundFileKind(in);
    // The kind check may hit the end of a short stream and set eof and fail; clearing first lets
    // the rewind work, so the length reader starts at byte 0.
    in.clear();
    in.seekg(0);
    switch (kind) {
    case SoundFileKind::Wave:
        return waveLengthMmtime(in);
    case SoundFileKind::Midi:
        return midiLengthMmtime(in);
    case SoundFileKind::Other:
        break;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> soundFileLengthMmtime(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return soundFileLengthMmtime(in);
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

namespace marquelle::platform {

// Byte order of RIFF files and of compact-disc audio, whatever the machine's.
inline void writeLittleEndian(std::ostream& out, std::uint32_t value, int byteCount) {
    for (int index = 0; index < byteCount; ++index) {
        out.put(static_cast<char>((value >> (8 * index)) & 0xFFu));
    }
}

inline void writeSamples(std::ostream& out, std::span<const std::int16_t> samples) {
    for (std::int16_t sample : samples) {
        writeLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
}

} // namespace marquelle::platform

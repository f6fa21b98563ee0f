// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace marquelle::platform::bmp {

// Callers check that the bytes read lie inside `bytes`.
inline std::uint16_t readUint16(std::span<const std::byte> bytes, std::size_t offset) {
    // Assembles the value with the lower-addressed byte least significant: bytes 0x34 then 0x12
    // give 0x1234. The shift promotes to int, hence the cast back to 16 bits.
    return static_cast<std::uint16_t>(std::to_integer<std::uint16_t>(bytes[offset]) |
                                      std::to_integer<std::uint16_t>(bytes[offset + 1]) << 8);
}

inline std::uint32_t readUint32(std::span<const std::byte> bytes, std::size_t offset) {
    // Same order over four bytes: 0x78, 0x56, 0x34, 0x12 give 0x12345678; each byte is widened to
    // 32 unsigned bits before its shift.
    return std::to_integer<std::uint32_t>(bytes[offset]) |
           std::to_integer<std::uint32_t>(bytes[offset + 1]) << 8 |
           std::to_integer<std::uint32_t>(bytes[offset + 2]) << 16 |
           std::to_integer<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline std::int32_t readInt32(std::span<const std::byte> bytes, std::size_t offset) {
    // The unsigned bits are taken as two's complement, which C++20 defines: 0xFFFFFFFF reads as
    // -1.
    return static_cast<std::int32_t>(readUint32(bytes, offset));
}

} // namespace marquelle::platform::bmp

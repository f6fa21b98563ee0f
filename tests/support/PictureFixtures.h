// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small picture files made byte by byte, for the readers' hostile and unusual cases: PNG
// chunks with their checksums right, so that only what a case means to damage is damaged.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marquelle::test_pictures {

inline std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t index = 0; index < 256; ++index) {
            std::uint32_t value = index;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            }
            values[index] = value;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift));
    }
}

inline void putLittle16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value));
    out.push_back(static_cast<char>(value >> 8));
}

// A chunk as the file holds it: length, type, data, checksum.
inline std::string pngChunk(std::string_view type, std::string_view data) {
    std::string chunk;
    putBig32(chunk, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + std::string(data);
    chunk += body;
    putBig32(chunk, crc32(body));
    return chunk;
}

inline std::string pngHeader(std::uint32_t width, std::uint32_t height, int bitDepth,
                             int colourType, bool interlaced) {
    std::string data;
    putBig32(data, width);
    putBig32(data, height);
    data += {static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0,
             static_cast<char>(interlaced ? 1 : 0)};
    return pngChunk("IHDR", data);
}

// `raw` (the filtered scanlines) in a zlib stream of stored blocks.
inline std::string zlibStored(std::string_view raw) {
    std::string out{"\x78\x01", 2};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        out.push_back(at + length == raw.size() ? 1 : 0);
        putLittle16(out, static_cast<std::uint32_t>(length));
        putLittle16(out, static_cast<std::uint32_t>(~length & 0xFFFFu));
        out.append(raw.substr(at, length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (const char byte : raw) {
        a = (a + static_cast<std::uint8_t>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, b << 16 | a);
    return out;
}

inline const std::string pngSignature{"\x89PNG\r\n\x1A\n", 8};

// A whole PNG of 8-bit RGB or RGBA pixels (0xAARRGGBB, row by row from the top), each row with
// filter 0; interlaced pictures give their seven passes' rows in turn.
inline std::string pngFile(std::int32_t width, std::int32_t height,
                           const std::vector<std::uint32_t>& pixels, bool withAlpha,
                           bool interlaced = false) {
    const auto pixelBytes = [&](std::string& raw, std::int32_t x, std::int32_t y) {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
        raw += {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                static_cast<char>(pixel)};
        if (withAlpha) {
            raw.push_back(static_cast<char>(pixel >> 24));
        }
    };
    std::string raw;
    if (!interlaced) {
        for (std::int32_t y = 0; y < height; ++y) {
            raw.push_back(0);
            for (std::int32_t x = 0; x < width; ++x) {
                pixelBytes(raw, x, y);
            }
        }
    } else {
        constexpr std::array<std::array<int, 4>, 7> passes{{{0, 0, 8, 8},
                                                            {4, 0, 8, 8},
                                                            {0, 4, 4, 8},
                                                            {2, 0, 4, 4},
                                                            {0, 2, 2, 4},
                                                            {1, 0, 2, 2},
                                                            {0, 1, 1, 2}}};
        for (const auto& [x0, y0, dx, dy] : passes) {
            if (x0 >= width) {
                continue;
            }
            for (std::int32_t y = y0; y < height; y += dy) {
                raw.push_back(0);
                for (std::int32_t x = x0; x < width; x += dx) {
                    pixelBytes(raw, x, y);
                }
            }
        }
    }
    return pngSignature + pngHeader(width, height, 8, withAlpha ? 6 : 2, interlaced) +
           pngChunk("IDAT", zlibStored(raw)) + pngChunk("IEND", "");
}

// Makes a PNG's header declare another size, its checksum mended to match.
inline void declarePngSize(std::string& file, std::uint32_t width, std::uint32_t height) {
    std::string size;
    putBig32(size, width);
    putBig32(size, height);
    file.replace(16, 8, size);
    std::string crc;
    putBig32(crc, crc32(std::string_view(file).substr(12, 17)));
    file.replace(29, 4, crc);
}

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) {
        out.push_back(static_cast<char>(value));
    }
    return out;
}

// 111 bytes that declare a picture of 23200 x 23200.
inline std::string svgDeclaringHugeSize() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="23200" height="23200"><rect/></svg>)";
}

// A header, then a chunk whose length runs far past the end of the file.
inline std::string pngChunkPastTheEnd() {
    return pngSignature + pngHeader(1, 1, 8, 2, false) +
           bytes({0x00, 0x10, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x01});
}

// A GIF whose first frame declares the size given (the screen is 1 x 1).
inline std::string gifWithFrame(int frameWidth, int frameHeight) {
    std::string file = "GIF89a" + bytes({1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0});
    putLittle16(file, static_cast<std::uint32_t>(frameWidth));
    putLittle16(file, static_cast<std::uint32_t>(frameHeight));
    return file + bytes({0, 2, 2, 0x4C, 0x01, 0, 0x3B});
}

// A GIF of one frame holding `indices` (row by row from the top) over a table of four colours
// (0x00RRGGBB), every index written as a code of its own; `transparent` (0 to 3, or -1) names
// the transparent colour, and an interlaced frame stores its rows in the four passes' order.
inline std::string gifFile(std::int32_t width, std::int32_t height,
                           const std::vector<std::uint8_t>& indices,
                           const std::array<std::uint32_t, 4>& colours, int transparent,
                           bool interlaced) {
    std::string file = "GIF89a";
    putLittle16(file, static_cast<std::uint32_t>(width));
    putLittle16(file, static_cast<std::uint32_t>(height));
    file += bytes({0x81, 0, 0}); // a table of four colours
    for (const std::uint32_t colour : colours) {
        file += bytes({static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                       static_cast<int>(colour & 0xFF)});
    }
    if (transparent >= 0) {
        file += bytes({0x21, 0xF9, 4, 1, 0, 0, transparent, 0});
    }
    file += bytes({0x2C, 0, 0, 0, 0});
    putLittle16(file, static_cast<std::uint32_t>(width));
    putLittle16(file, static_cast<std::uint32_t>(height));
    file += bytes({interlaced ? 0x40 : 0, 2});
    std::vector<std::int32_t> rows;
    const std::array<std::array<std::int32_t, 2>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [first, step] : passes) {
        for (std::int32_t row = first; interlaced && row < height; row += step) {
            rows.push_back(row);
        }
    }
    for (std::int32_t row = 0; !interlaced && row < height; ++row) {
        rows.push_back(row);
    }
    // Codes of three bits: a clear code before the table would need a fourth.
    constexpr std::uint32_t clear = 4, end = 5;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::string data;
    const auto emit = [&](std::uint32_t code) {
        bits |= code << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    emit(clear);
    int sinceClear = 0;
    for (const std::int32_t row : rows) {
        for (std::int32_t x = 0; x < width; ++x) {
            emit(indices[static_cast<std::size_t>(row * width + x)]);
            if (++sinceClear == 2) {
                emit(clear);
                sinceClear = 0;
            }
        }
    }
    emit(end);
    if (bitCount > 0) {
        data.push_back(static_cast<char>(bits & 0xFF));
    }
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        file.push_back(static_cast<char>(block.size()));
        file += block;
    }
    return file + bytes({0, 0x3B});
}

} // namespace marquelle::test_pictures

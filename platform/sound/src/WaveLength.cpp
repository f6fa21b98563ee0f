// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SoundFiles.h"

#include <algorithm>
#include <array>
#include <istream>
#include <string>

namespace marquelle::platform {
namespace {

// Builds the value from the last byte down, so the bytes 0x44 0xAC 0x00 0x00 give 44100.
std::uint32_t littleEndian(const std::uint8_t* bytes, int byteCount) {
    std::uint32_t value = 0;
    for (int index = byteCount - 1; index >= 0; --index) {
        value = (value << 8) | bytes[index];
    }
    return value;
}

// Filled in as the chunks are walked. Fields stay at their defaults when their chunk is missing or
// short, and a later chunk of the same kind overwrites an earlier one.
struct WaveFacts {
    bool haveFormat = false;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t subFormatTag = 0; // of an extensible format, from its GUID's first bytes
    std::optional<std::uint32_t> factFrames;
    std::optional<std::uint64_t> dataBytes;
};

// Formats whose every block is one sample frame; the compressed ones say their frame count
// in a "fact" chunk instead.
bool framesAreBlocks(std::uint16_t formatTag) {
    // The extensible tag is counted here too, whatever its sub-format.
    constexpr std::uint16_t pcm = 1, ieeeFloat = 3, aLaw = 6, muLaw = 7, extensible = 0xFFFE;
    return formatTag == pcm || formatTag == ieeeFloat || formatTag == aLaw || formatTag == muLaw ||
           formatTag == extensible;
}

// The stream is left at its start. If tellg fails and gives -1, the caller's size check of under
// 12 bytes rejects the stream.
std::streamoff streamSize(std::istream& in) {
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    return size;
}

// Reports true only when every requested byte arrived.
bool readBytes(std::istream& in, std::uint8_t* bytes, std::streamsize count) {
    in.read(reinterpret_cast<char*>(bytes), count);
    return in.gcount() == count;
}

constexpr std::uint16_t extensibleFormat = 0xFFFE;

// Reads the common 16 bytes. For the extensible format it reads 26 bytes, where offset 24 is the
// start of the sub-format GUID. A chunk under 16 bytes leaves haveFormat false.
void readFormat(std::istream& in, std::uint32_t chunkBytes, WaveFacts& facts) {
    std::array<std::uint8_t, 26> format{};
    if (chunkBytes < 16 || !readBytes(in, format.data(), 16)) {
        return;
    }
    facts.haveFormat = true;
    facts.formatTag = static_cast<std::uint16_t>(littleEndian(&format[0], 2));
    facts.channels = static_cast<std::uint16_t>(littleEndian(&format[2], 2));
    facts.sampleRate = littleEndian(&format[4], 4);
    facts.blockAlign = static_cast<std::uint16_t>(littleEndian(&format[12], 2));
    facts.bitsPerSample = static_cast<std::uint16_t>(littleEndian(&format[14], 2));
    if (facts.formatTag == extensibleFormat && chunkBytes >= format.size() &&
        readBytes(in, format.data() + 16, format.size() - 16)) {
        facts.subFormatTag = static_cast<std::uint16_t>(littleEndian(&format[24], 2));
    }
}

void readFact(std::istream& in, std::uint32_t chunkBytes, WaveFacts& facts) {
    std::array<std::uint8_t, 4> frames{};
    if (chunkBytes >= frames.size() && readBytes(in, frames.data(), frames.size())) {
        facts.factFrames = littleEndian(frames.data(), 4);
    }
}

// Walks the RIFF chunks by their headers only: the sample data itself is never read.
std::optional<WaveFacts> readWaveFacts(std::istream& in) {
    // The size bounds every chunk header read in the walk below, so a declared length cannot send
    // the walk past the end of the file.
    const std::streamoff fileBytes = streamSize(in);
    std::array<std::uint8_t, 12> riff{};
    if (fileBytes < 12 || !readBytes(in, riff.data(), riff.size()) ||
        std::string_view(reinterpret_cast<const char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(riff.data()) + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    WaveFacts facts;
    std::streamoff chunkStart = 12;
    while (chunkStart + 8 <= fileBytes) {
        // A read of an earlier chunk's body may have failed, so the state is cleared before
        // seeking to the next header.
        in.clear();
        in.seekg(chunkStart);
        std::array<std::uint8_t, 8> header{};
        if (!readBytes(in, header.data(), header.size())) {
            break;
        }
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const std::uint32_t chunkBytes = littleEndian(&header[4], 4);
        const std::streamoff bodyStart = chunkStart + 8;
        if (id == "fmt ") {
            readFormat(in, chunkBytes, facts);
        } else if (id == "fact") {
            readFact(in, chunkBytes, facts);
        } else if (id == "data") {
            // The declared size is clipped to the bytes present, so a truncated file is timed by
            // what it holds: a declared 1,000,000 with 400,000 bytes left gives 400,000.
            const auto present = static_cast<std::uint64_t>(fileBytes - bodyStart);
            facts.dataBytes = std::min<std::uint64_t>(chunkBytes, present);
        }
        // Chunks of odd length carry one pad byte: a 17-byte chunk at 12 puts the next header at
        // 12 + 8 + 17 + 1 = 38.
        chunkStart = bodyStart + chunkBytes + (chunkBytes & 1u);
    }
    return facts;
}

} // namespace

std::string waveFormatProblem(std::istream& in) {
    const auto facts = readWaveFacts(in);
    // An empty result means the wave can be played. A missing RIFF header, fmt chunk or data chunk
    // counts as damage.
    if (!facts || !facts->haveFormat || !facts->dataBytes) {
        return "a damaged wave file";
    }
    constexpr std::uint16_t pcm = 1, ieeeFloat = 3, aLaw = 6, muLaw = 7;
    const std::uint16_t tag =
        facts->formatTag == extensibleFormat ? facts->subFormatTag : facts->formatTag;
    const std::uint16_t bits = facts->bitsPerSample;
    const bool linear = (tag == pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                        (tag == ieeeFloat && bits == 32) ||
                        ((tag == aLaw || tag == muLaw) && bits == 8);
    if (!linear) {
        return "a wave file of format " + std::to_string(facts->formatTag) + " with " +
               std::to_string(bits) + "-bit samples, which cannot be played";
    }
    if (facts->channels < 1 || facts->channels > largestWaveChannels) {
        return "a wave file of " + std::to_string(facts->channels) +
               " channels, which cannot be played (1 to " + std::to_string(largestWaveChannels) +
               ")";
    }
    if (facts->sampleRate < lowestWaveRate || facts->sampleRate > highestWaveRate) {
        return "a wave file of " + std::to_string(facts->sampleRate) +
               " Hz, which cannot be played (" + std::to_string(lowestWaveRate) + " to " +
               std::to_string(highestWaveRate) + " Hz)";
    }
    // The block must be exactly one frame of samples: 16-bit stereo needs 4 bytes.
    if (facts->blockAlign != facts->channels * bits / 8) {
        return "a damaged wave file";
    }
    return {};
}

std::optional<std::uint32_t> waveLengthMmtime(std::istream& in) {
    auto facts = readWaveFacts(in);
    // A zero rate or block size would divide by zero below, so either one means no length.
    if (!facts || !facts->dataBytes || facts->sampleRate == 0 || facts->blockAlign == 0) {
        return std::nullopt;
    }
    std::uint64_t frames = 0;
    if (framesAreBlocks(facts->formatTag)) {
        // 1000 data bytes at a block align of 4 make 250 frames.
        frames = *facts->dataBytes / facts->blockAlign;
    } else if (facts->factFrames) {
        frames = *facts->factFrames;
    } else {
        return std::nullopt;
    }
    // The result is in units of 1/3000 s: 88200 frames at 44100 Hz give 6000.
    const std::uint64_t mmtime = frames * 3000 / facts->sampleRate;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(mmtime, UINT32_MAX));
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveStream.h"

#include <array>
#include <cstring>
#include <filesystem>

namespace marquelle::platform {
namespace {

constexpr int outputChannels = 2;
// A multiple of 64 frames, so that every block starts where SDL's vectorised converters would
// be at the same alignment in a whole-file buffer and converts each sample the same way.
constexpr std::uint64_t blockFrames = 16384;

std::uint32_t little32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t little16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

// Walks the chunks. It accepts only a first fmt chunk that describes plain PCM at exactly the
// mix's rate, followed by a data chunk that lies wholly inside the file, and returns at the first
// such data chunk.
std::optional<WaveLayout> streamableWave(const std::string& path, int sampleRate) {
    std::error_code error;
    // The size comes from the filesystem, so the chunk walk can stop at the real end of the file.
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    std::array<std::uint8_t, 12> riff{};
    if (!file || std::fread(riff.data(), 1, riff.size(), file.get()) != riff.size() ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<WaveLayout> layout;
    std::uint64_t offset = riff.size();
    while (offset + 8 <= fileBytes) {
        std::array<std::uint8_t, 8> header{};
        if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
            std::fread(header.data(), 1, header.size(), file.get()) != header.size()) {
            return std::nullopt;
        }
        const std::uint64_t length = little32(header.data() + 4);
        const std::uint64_t body = offset + header.size();
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<std::uint8_t, 16> format{};
            // A second fmt chunk, or one shorter than 16 bytes, rejects the file.
            if (layout || length < format.size() ||
                std::fread(format.data(), 1, format.size(), file.get()) != format.size()) {
                return std::nullopt;
            }
            const std::uint16_t tag = little16(format.data());
            const std::uint16_t channels = little16(format.data() + 2);
            const std::uint32_t rate = little32(format.data() + 4);
            const std::uint32_t byteRate = little32(format.data() + 8);
            const std::uint16_t blockAlign = little16(format.data() + 12);
            const std::uint16_t bits = little16(format.data() + 14);
            // The byte rate and the block align must agree with the channels and bits: 16-bit
            // stereo at 44100 Hz needs a block of 4 and 176400 bytes per second.
            const bool plain = tag == 1 && (channels == 1 || channels == 2) &&
                               (bits == 8 || bits == 16) && blockAlign == channels * bits / 8 &&
                               rate == static_cast<std::uint32_t>(sampleRate) &&
                               byteRate == rate * blockAlign;
            if (!plain) {
                return std::nullopt;
            }
            // 8-bit PCM is unsigned and 16-bit PCM is signed little-endian. The data offset and
            // frame count are filled in when the data chunk is reached.
            layout = WaveLayout{SDL_AudioFormat(bits == 8 ? AUDIO_U8 : AUDIO_S16LSB), channels, blockAlign, sampleRate,
                                0, 0};
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            // Only a complete file after its format: anything else is left to SDL's reader.
            if (!layout || body + length > fileBytes || length < std::uint64_t(layout->frameBytes)) {
                return std::nullopt;
            }
            layout->dataOffset = body;
            // A partial frame at the end is dropped: 1001 bytes of 4-byte frames make 250 frames.
            layout->frameCount = length / static_cast<std::uint64_t>(layout->frameBytes);
            return layout;
        }
        // The odd-length pad byte is skipped. A file with no acceptable data chunk falls out of
        // the loop and gets nothing.
        offset = body + length + (length & 1U);
    }
    return std::nullopt;
}

// Reading starts at the block that holds firstFrame: firstFrame 20000 starts at 16384, and next_
// then skips 3616 frames, which is 7232 stereo samples.
WaveStreamVoice::WaveStreamVoice(const std::string& path, const WaveLayout& layout,
                                 std::uint64_t firstFrame)
    : layout_(layout), blockFirstFrame_(firstFrame - firstFrame % blockFrames) {
    // Converts to 16-bit stereo at the same rate. If no converter can be built, file_ stays null
    // and the voice stays silent.
    if (SDL_BuildAudioCVT(&converter_, layout_.format, static_cast<Uint8>(layout_.channels),
                          layout_.sampleRate, AUDIO_S16SYS, outputChannels,
                          layout_.sampleRate) < 0) {
        return;
    }
    file_ = std::fopen(path.c_str(), "rb");
    const auto start = layout_.dataOffset + blockFirstFrame_ * std::uint64_t(layout_.frameBytes);
    if (file_ != nullptr && fseeko(file_, static_cast<off_t>(start), SEEK_SET) != 0) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // The work buffer holds one block's file bytes plus the room that conversion grows them into
    // by len_mult.
    work_.resize(blockFrames * static_cast<std::size_t>(layout_.frameBytes) *
                 static_cast<std::size_t>(std::max(converter_.len_mult, 1)));
    // If the first block cannot be read, block_ is empty and every mix returns at once.
    if (readBlock()) {
        next_ = static_cast<std::size_t>(firstFrame % blockFrames) * outputChannels;
    }
}

WaveStreamVoice::~WaveStreamVoice() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

// When a block runs out, the next one is read and converted right here, inside the mix call. Once
// the file ends, the rest of the buffer is left as it was.
void WaveStreamVoice::mixInto(std::int16_t* samples, int sampleCount) {
    for (int index = 0; index < sampleCount; ++index) {
        if (next_ >= block_.size() && !readBlock()) {
            return;
        }
        addSaturating(samples[index], block_[next_++]);
    }
}

// Reads from the file's current position: only the constructor seeks, and each block follows the
// previous one. The last block holds only the frames that remain.
bool WaveStreamVoice::readBlock() {
    block_.clear();
    next_ = 0;
    if (file_ == nullptr || blockFirstFrame_ >= layout_.frameCount) {
        return false;
    }
    const std::uint64_t frames = std::min(blockFrames, layout_.frameCount - blockFirstFrame_);
    const std::size_t bytes = static_cast<std::size_t>(frames) * std::size_t(layout_.frameBytes);
    // A short read closes the file, so every later call returns false at once.
    if (std::fread(work_.data(), 1, bytes, file_) != bytes) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    // The counter moves on as soon as the bytes are read, keeping it in step with the file
    // position even if conversion then fails.
    blockFirstFrame_ += frames;
    std::size_t convertedBytes = bytes;
    if (converter_.needed != 0) {
        converter_.buf = work_.data();
        converter_.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&converter_) < 0) {
            // After a failed conversion, block_ is empty, so the next mix call goes on to the
            // following block.
            return false;
        }
        convertedBytes = static_cast<std::size_t>(converter_.len_cvt);
    }
    // The converted bytes are 16-bit stereo: a block of 16384 frames of 8-bit mono is 16384 bytes
    // and becomes 65536 bytes, which is 32768 samples.
    block_.resize(convertedBytes / sizeof(std::int16_t));
    std::memcpy(block_.data(), work_.data(), block_.size() * sizeof(std::int16_t));
    return !block_.empty();
}

} // namespace marquelle::platform

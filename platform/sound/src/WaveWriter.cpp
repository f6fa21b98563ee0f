// SPDX-License-Identifier: GPL-3.0-or-later
#include "LittleEndianWriter.h"
#include "marquelle/platform/SoundFiles.h"

#include <fstream>

namespace marquelle::platform {

// Writes a 44-byte header for 16-bit PCM, then the interleaved samples. Nonpositive channels or
// rate write nothing and give false; otherwise the result is the stream's state after writing.
bool writeWave(std::ostream& out, std::span<const std::int16_t> samples, int channels,
               int sampleRate) {
    if (channels <= 0 || sampleRate <= 0) {
        return false;
    }
    constexpr std::uint32_t bytesPerSample = 2;
    constexpr std::uint32_t formatChunkBytes = 16;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    const auto blockAlign = static_cast<std::uint32_t>(channels) * bytesPerSample;
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own field: 1000 samples make 2000 data bytes, and
    // 4 + 24 + 2008 = 2036.
    writeLittleEndian(out, 4 + (8 + formatChunkBytes) + (8 + dataBytes), 4);
    out.write("WAVEfmt ", 8);
    writeLittleEndian(out, formatChunkBytes, 4);
    writeLittleEndian(out, 1, 2); // PCM
    writeLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
    writeLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    // The byte rate is the rate times the block size: 44100 Hz stereo gives 176400.
    writeLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
    writeLittleEndian(out, blockAlign, 2);
    writeLittleEndian(out, bytesPerSample * 8, 2);
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    writeSamples(out, samples);
    return static_cast<bool>(out);
}

bool writeWaveFile(const std::string& path, std::span<const std::int16_t> samples, int channels,
                   int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Flushing makes a buffered write failure show in the result. A file that cannot be opened
    // writes nothing and gives false.
    return out && writeWave(out, samples, channels, sampleRate) && out.flush();
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveChunk.h"

#include "marquelle/platform/MediaDevices.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>

namespace marquelle::platform {
namespace {

constexpr int outputChannels = 2;
constexpr int liveSampleRate = 44100;

struct LoadedWave {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 byteCount = 0;

    explicit LoadedWave(const std::string& path) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (file != nullptr && SDL_LoadWAV_RW(file, 1, &spec, &buffer, &byteCount) == nullptr) {
            buffer = nullptr;
        }
    }
    ~LoadedWave() { SDL_FreeWAV(buffer); }
    LoadedWave(const LoadedWave&) = delete;
    LoadedWave& operator=(const LoadedWave&) = delete;
};

} // namespace

SampleBlock decodeWaveChunk(const std::string& path, int sampleRate) {
    const LoadedWave wave(path);
    if (wave.buffer == nullptr) {
        return nullptr;
    }
    // The converter works in place in a buffer of len * len_mult bytes, on whole sample frames.
    SDL_AudioCVT converter;
    if (SDL_BuildAudioCVT(&converter, wave.spec.format, wave.spec.channels, wave.spec.freq,
                          AUDIO_S16SYS, outputChannels, sampleRate) < 0) {
        return nullptr;
    }
    const Uint32 frameBytes = ((wave.spec.format & 0xFF) / 8U) * wave.spec.channels;
    if (frameBytes == 0) {
        return nullptr;
    }
    const Uint32 wholeBytes = wave.byteCount - wave.byteCount % frameBytes;
    std::vector<Uint8> work(std::size_t{wholeBytes} *
                            static_cast<std::size_t>(std::max(converter.len_mult, 1)));
    std::memcpy(work.data(), wave.buffer, wholeBytes);
    std::size_t convertedBytes = wholeBytes;
    if (converter.needed != 0) {
        converter.buf = work.data();
        converter.len = static_cast<int>(wholeBytes);
        if (SDL_ConvertAudio(&converter) < 0) {
            return nullptr;
        }
        convertedBytes = static_cast<std::size_t>(converter.len_cvt);
    }
    auto samples =
        std::make_shared<std::vector<std::int16_t>>(convertedBytes / sizeof(std::int16_t));
    std::memcpy(samples->data(), work.data(), samples->size() * sizeof(std::int16_t));
    return samples;
}

std::optional<std::uint32_t> loadableSoundLengthMmtime(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    if (soundFileKind(path) == SoundFileKind::Midi) {
        // Only a MIDI file whose length can be told is one the show can time.
        return soundFileLengthMmtime(path);
    }
    const std::optional<std::uint32_t> headerLength = soundFileLengthMmtime(path);
    if (headerLength) {
        const LoadedWave wave(path);
        return wave.buffer != nullptr ? headerLength : std::nullopt;
    }
    const SampleBlock chunk = decodeWaveChunk(path, liveSampleRate);
    if (!chunk) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::uint64_t{chunk->size() / outputChannels} *
                                      mmtimePerSecond / liveSampleRate);
}

} // namespace marquelle::platform

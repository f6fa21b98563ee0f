// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveChunk.h"

#include "marquelle/platform/MediaDevices.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace marquelle::platform {
namespace {

constexpr int outputChannels = 2;

// Holds what SDL's wave reader decoded. buffer stays null when the file cannot be opened or read,
// and the destructor releases it with SDL_FreeWAV.
struct LoadedWave {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 byteCount = 0;

    explicit LoadedWave(const std::string& path) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        // The freesrc argument of 1 makes SDL close the RWops itself, whether the load succeeds or
        // fails.
        if (file != nullptr && SDL_LoadWAV_RW(file, 1, &format, &buffer, &byteCount) == nullptr) {
            buffer = nullptr;
        }
    }
    ~LoadedWave() { SDL_FreeWAV(buffer); }
    LoadedWave(const LoadedWave&) = delete;
    LoadedWave& operator=(const LoadedWave&) = delete;
};

} // namespace

void WaveSamples::Free::operator()(std::int16_t* samples) const {
    SDL_free(samples);
}

SampleBlock decodeWaveChunk(const std::string& path, int sampleRate) {
    auto wave = std::make_unique<LoadedWave>(path);
    if (wave->buffer == nullptr) {
        return nullptr;
    }
    // Mono stays mono, and any other channel count is converted to two.
    const int channels = wave->format.channels == 1 ? 1 : outputChannels;
    // The converter works in place in a buffer of len * len_mult bytes, on whole sample frames.
    SDL_AudioCVT converter;
    if (SDL_BuildAudioCVT(&converter, wave->format.format, wave->format.channels, wave->format.freq,
                          AUDIO_S16SYS, static_cast<Uint8>(channels), sampleRate) < 0) {
        return nullptr;
    }
    // The low byte of an SDL audio format is its bit size, so 16-bit stereo gives 2 × 2 = 4 bytes
    // per frame.
    const Uint32 frameBytes = ((wave->format.format & 0xFF) / 8U) * wave->format.channels;
    if (frameBytes == 0) {
        return nullptr;
    }
    // A trailing partial frame is dropped: 1003 bytes of 4-byte frames keep 1000.
    const Uint32 wholeBytes = wave->byteCount - wave->byteCount % frameBytes;
    // Not zeroed: the converter touches only the part it uses, and only that part takes memory.
    const std::size_t workBytes = std::max<std::size_t>(
        std::size_t{wholeBytes} * static_cast<std::size_t>(std::max(converter.len_mult, 1)),
        sizeof(std::int16_t));
    auto* work = static_cast<Uint8*>(SDL_malloc(workBytes));
    if (work == nullptr) {
        return nullptr;
    }
    std::memcpy(work, wave->buffer, wholeBytes);
    // The decoded buffer is freed before conversion, so only the work buffer stays alive while the
    // converter grows its contents.
    wave.reset();
    std::size_t convertedBytes = wholeBytes;
    // When no conversion is needed, the copied bytes are already 16-bit samples at the mix's rate
    // and are kept as they are.
    if (converter.needed != 0) {
        converter.buf = work;
        converter.len = static_cast<int>(wholeBytes);
        if (SDL_ConvertAudio(&converter) < 0) {
            SDL_free(work);
            return nullptr;
        }
        convertedBytes = static_cast<std::size_t>(converter.len_cvt);
    }
    // Shrinking a large block gives the rest back without copying.
    void* kept = SDL_realloc(work, std::max<std::size_t>(convertedBytes, sizeof(std::int16_t)));
    auto samples = std::make_shared<WaveSamples>();
    // If realloc fails, the original work block is still valid and is kept at its larger size.
    samples->samples.reset(static_cast<std::int16_t*>(kept != nullptr ? kept : work));
    samples->channels = channels;
    // For example, 4000 converted stereo bytes are 4000 / (2 × 2) = 1000 frames.
    samples->frameCount =
        convertedBytes / (sizeof(std::int16_t) * static_cast<std::size_t>(channels));
    return samples;
}

// The length is present only when judgeSoundFile found no problem, because every path that sets a
// problem leaves the length empty.
std::optional<std::uint32_t> loadableSoundLengthMmtime(const std::string& path) {
    return judgeSoundFile(path).lengthMmtime;
}

} // namespace marquelle::platform

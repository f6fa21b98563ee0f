// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscVoice.h"

#include "marquelle/platform/SoundFiles.h"

#include <SDL_endian.h>

#include <algorithm>
#include <cstring>

namespace marquelle::platform {
namespace {

// Each read fetches at most this many sectors, which bounds how long one mix call can wait on the
// drive.
constexpr std::int32_t sectorsPerBatch = 15; // a fifth of a second
// A frame is one stereo pair of 16-bit samples, hence four bytes.
constexpr std::int64_t framesPerSector = discSectorBytes / 4;
constexpr int frameSamples = 2;

} // namespace

// An end before the start is clamped to the start, so a reversed range becomes an empty run. The
// resampler is created only when the mix rate differs from the disc's, and it converts 16-bit
// stereo to 16-bit stereo.
DiscVoice::DiscVoice(DiscDrive& drive, std::int32_t firstSector, std::int32_t endSector,
                     int sampleRate)
    : drive_(drive), firstSector_(firstSector), endSector_(std::max(firstSector, endSector)),
      sampleRate_(sampleRate), nextSectorToRead_(firstSector) {
    if (sampleRate_ != discSampleRate) {
        resampler_ = SDL_NewAudioStream(AUDIO_S16SYS, frameSamples, discSampleRate, AUDIO_S16SYS,
                                        frameSamples, sampleRate_);
    }
}

DiscVoice::~DiscVoice() {
    if (resampler_ != nullptr) {
        SDL_FreeAudioStream(resampler_);
    }
}

// The sector range is scaled to the mix's rate in 64-bit arithmetic. At a mix rate half the
// disc's, the count is half the disc frames.
std::int64_t DiscVoice::frameCount() const {
    return std::int64_t{endSector_ - firstSector_} * framesPerSector * sampleRate_ / discSampleRate;
}

std::int32_t DiscVoice::positionSector() const {
    // The count of heard samples is turned into frames, taken back to the disc's rate, divided
    // into whole sectors, and clamped to the end. For example, three sectors' worth of frames
    // heard at the disc rate gives firstSector_ + 3.
    const std::int64_t discFrames = heardSamples_ / frameSamples * discSampleRate / sampleRate_;
    return std::min(endSector_,
                    firstSector_ + static_cast<std::int32_t>(discFrames / framesPerSector));
}

// False once every sector has been read.
bool DiscVoice::readBatch() {
    // Reads at most one batch, and fewer at the end of the run. Zero means every sector up to
    // endSector_ has already been read.
    const std::int32_t count = std::min(sectorsPerBatch, endSector_ - nextSectorToRead_);
    if (count <= 0) {
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * discSectorBytes, 0);
    // A failed read becomes a batch of silence, and the position still advances, so the run goes
    // on past a bad sector.
    if (!drive_.readAudio(nextSectorToRead_, static_cast<std::uint32_t>(count), bytes.data())) {
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    nextSectorToRead_ += count;
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        // memcpy avoids unaligned access, and SDL_SwapLE16 turns the disc's little-endian bytes
        // into host order on any machine.
        std::uint16_t little = 0;
        std::memcpy(&little, bytes.data() + index * 2, 2);
        samples[index] = static_cast<std::int16_t>(SDL_SwapLE16(little));
    }
    if (resampler_ != nullptr) {
        SDL_AudioStreamPut(resampler_, samples.data(),
                           static_cast<int>(samples.size() * sizeof(std::int16_t)));
    } else {
        // Samples already heard are dropped before appending, so the buffer holds only what is
        // still unheard and does not grow over the run.
        buffered_.erase(buffered_.begin(),
                        buffered_.begin() + static_cast<std::ptrdiff_t>(bufferedStart_));
        bufferedStart_ = 0;
        buffered_.insert(buffered_.end(), samples.begin(), samples.end());
    }
    return true;
}

// The next samples of the run into `samples`; answers how many there were.
std::size_t DiscVoice::take(std::int16_t* samples, std::size_t sampleCount) {
    // The result can fall short of sampleCount only when the run is over.
    std::size_t taken = 0;
    while (taken < sampleCount) {
        if (resampler_ == nullptr) {
            // Refills only once everything buffered has been heard. When nothing is left to read,
            // the run has ended.
            if (bufferedStart_ == buffered_.size() && !readBatch()) {
                break;
            }
            const std::size_t part =
                std::min(sampleCount - taken, buffered_.size() - bufferedStart_);
            std::memcpy(samples + taken, buffered_.data() + bufferedStart_,
                        part * sizeof(std::int16_t));
            bufferedStart_ += part;
            taken += part;
            continue;
        }
        // When the resampler is empty, more disc data is fed in first. Once the disc is exhausted,
        // the resampler is flushed exactly once and then drained of what remains.
        if (SDL_AudioStreamAvailable(resampler_) == 0) {
            if (readBatch()) {
                continue;
            }
            if (flushed_) {
                break;
            }
            // The resampler holds back the last frames until it is told the stream ends.
            SDL_AudioStreamFlush(resampler_);
            flushed_ = true;
            continue;
        }
        const int got =
            SDL_AudioStreamGet(resampler_, samples + taken,
                               static_cast<int>((sampleCount - taken) * sizeof(std::int16_t)));
        if (got <= 0) {
            break;
        }
        taken += static_cast<std::size_t>(got) / sizeof(std::int16_t);
    }
    return taken;
}

// The run is read into scratch space and then added into the mix through addSaturating. Past the
// end of the run the rest of the mix is left untouched, and only real samples are counted, so
// positionSector stops at the end.
void DiscVoice::mixInto(std::int16_t* samples, int sampleCount) {
    std::vector<std::int16_t> sound(static_cast<std::size_t>(sampleCount));
    const std::size_t heard = take(sound.data(), sound.size());
    for (std::size_t index = 0; index < heard; ++index) {
        addSaturating(samples[index], sound[index]);
    }
    heardSamples_ += static_cast<std::int64_t>(heard);
}

} // namespace marquelle::platform

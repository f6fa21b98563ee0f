// SPDX-License-Identifier: GPL-3.0-or-later
#include "CdStream.h"

#include "ChangeSignal.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL_endian.h>

#include <algorithm>
#include <cstring>

namespace marquelle::platform {
namespace {

constexpr std::uint32_t sectorsPerBatch = 15; // a fifth of a second
// That is 120 sectors, or 1.6 s of sound, which holds eight batches.
constexpr std::uint32_t ringSectors = 8 * sectorsPerBatch;

} // namespace

CdStream::CdStream(DiscDrive& drive, AudioOutput& output, std::int32_t firstSector,
                   std::int32_t endSector)
    : drive_(drive), output_(output), firstSector_(firstSector), endSector_(endSector),
      nextSectorToRead_(firstSector), ring_(std::size_t{ringSectors} * discSectorBytes) {}

CdStream::~CdStream() {
    stop();
}

void CdStream::start() {
    // The first batch is read on the caller's thread before the source joins the mix, so the first
    // mix finds sound in the ring. The reader thread then keeps the ring topped up.
    readBatch();
    started_ = true;
    output_.addSource(this, AudioOutput::Placement::UnderMasterVolume);
    reader_ = std::thread([this] { readSectors(); });
}

// The reader is woken and joined before the source leaves the mix. After removeSource the audio
// thread no longer touches this stream. A second call does nothing, so the destructor can call it
// again.
void CdStream::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    spaceFreed_.notify_all();
    if (reader_.joinable()) {
        reader_.join();
    }
    if (started_) {
        output_.removeSource(this);
        started_ = false;
    }
}

bool CdStream::finished() {
    std::lock_guard lock(mutex_);
    return allRead_ && filledBytes_ == 0;
}

std::int32_t CdStream::positionSector() {
    std::lock_guard lock(mutex_);
    // For example, 4704 played bytes from sector 100 is two 2352-byte sectors, giving sector 102.
    return firstSector_ + static_cast<std::int32_t>(playedBytes_ / discSectorBytes);
}

void CdStream::readSectors() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The reader sleeps until a whole batch fits, which is 15 × 2352 = 35280 free bytes,
            // or until stop.
            spaceFreed_.wait(lock, [&] {
                return stopping_ || ring_.size() - filledBytes_ >=
                                        std::size_t{sectorsPerBatch} * discSectorBytes;
            });
            if (stopping_) {
                return;
            }
        }
        if (!readBatch()) {
            return;
        }
    }
}

// False once the last sector has been read.
bool CdStream::readBatch() {
    // Near the end the batch shrinks to the sectors left, so with 7 left it reads 7.
    const auto count = static_cast<std::uint32_t>(std::min<std::int32_t>(
        static_cast<std::int32_t>(sectorsPerBatch), endSector_ - nextSectorToRead_));
    std::vector<std::uint8_t> batch(std::size_t{count} * discSectorBytes, 0);
    if (count > 0 && !drive_.readAudio(nextSectorToRead_, count, batch.data())) {
        // A failed read plays as silence of the same length, so the position and the end still
        // advance.
        std::fill(batch.begin(), batch.end(), 0);
    }
    nextSectorToRead_ += static_cast<std::int32_t>(count);
    std::lock_guard lock(mutex_);
    // New data goes right after the filled part and wraps around the end of the ring, possibly in
    // two copies.
    std::size_t writeIndex = (readIndex_ + filledBytes_) % ring_.size();
    for (std::size_t copied = 0; copied < batch.size();) {
        const std::size_t part = std::min(batch.size() - copied, ring_.size() - writeIndex);
        std::memcpy(ring_.data() + writeIndex, batch.data() + copied, part);
        copied += part;
        writeIndex = (writeIndex + part) % ring_.size();
    }
    filledBytes_ += batch.size();
    allRead_ = nextSectorToRead_ >= endSector_;
    return !allRead_;
}

void CdStream::mixInto(std::int16_t* samples, int sampleCount) {
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        const std::size_t wantedBytes = static_cast<std::size_t>(sampleCount) * 2;
        // Two bytes per 16-bit sample, and only whole 4-byte stereo frames are taken; for example,
        // 6 filled bytes yield 4.
        const std::size_t bytes = std::min(wantedBytes, filledBytes_ & ~std::size_t{3});
        for (std::size_t offset = 0; offset < bytes; offset += 2) {
            std::uint16_t little = 0;
            std::memcpy(&little, ring_.data() + (readIndex_ + offset) % ring_.size(), 2);
            // Disc audio is little-endian. It is turned into the native order and added with
            // saturation onto what the mix already holds.
            addSaturating(samples[offset / 2], static_cast<std::int16_t>(SDL_SwapLE16(little)));
        }
        readIndex_ = (readIndex_ + bytes) % ring_.size();
        filledBytes_ -= bytes;
        playedBytes_ += bytes;
        // The end is signalled only by the call that empties the ring, so later calls with nothing
        // left do not signal it again.
        ended = allRead_ && filledBytes_ == 0 && bytes > 0;
    }
    // Waking the reader here lets it refill as soon as a batch's worth of space is free.
    spaceFreed_.notify_one();
    if (ended) {
        ChangeSignal::instance().notify();
    }
}

} // namespace marquelle::platform

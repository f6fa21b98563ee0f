// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineMixer.h"

#include "AudioOutput.h"
#include "MixLayers.h"

#include <algorithm>

namespace marquelle::platform {

namespace {

// Interleaved stereo: each frame is two int16 samples, left then right.
constexpr int channelCount = 2;

} // namespace

OfflineMixer::OfflineMixer(Clock& clock, int sampleRate)
    : clock_(clock), playClock_(clock), sampleRate_(sampleRate) {}

OfflineMixer::~OfflineMixer() = default;

std::int64_t OfflineMixer::frameAt(std::int64_t clockMs) const {
    // Negative times clamp to frame 0 and the division floors; for example 1 ms at 22050 Hz gives
    // frame 22.
    return std::max<std::int64_t>(clockMs, 0) * sampleRate_ / 1000;
}

std::int64_t OfflineMixer::msAfterFrames(std::int64_t fromMs, std::int64_t frameCount) const {
    const std::int64_t endFrame = frameAt(fromMs) + std::max<std::int64_t>(frameCount, 0);
    // The first millisecond whose frame is at or past the end.
    return (endFrame * 1000 + sampleRate_ - 1) / sampleRate_;
}

void OfflineMixer::addSource(StreamSource* source, Layer layer) {
    switch (layer) {
    case Layer::Channel:
        channels_.push_back(source);
        return;
    case Layer::UnderMasterVolume:
        underGain_.push_back(source);
        return;
    case Layer::AboveMasterVolume:
        aboveGain_.push_back(source);
        return;
    }
}

// Removes from all three layers, so the caller need not say which; std::erase drops every
// occurrence.
void OfflineMixer::removeSource(StreamSource* source) {
    std::erase(channels_, source);
    std::erase(underGain_, source);
    std::erase(aboveGain_, source);
}

// Frames already mixed are never remixed, so a change made through atPresent affects only frames
// after mixedFrames_.
void OfflineMixer::mixUntil(std::int64_t frame) {
    if (frame <= mixedFrames_) {
        return;
    }
    const std::size_t first = untaken_.size();
    const auto sampleCount = static_cast<std::size_t>(frame - mixedFrames_) * channelCount;
    // New samples start at zero and each source adds into them.
    untaken_.resize(first + sampleCount, 0);
    std::int16_t* const samples = untaken_.data() + first;
    const int count = static_cast<int>(sampleCount);
    // While paused, the channels and the sources under the master volume are not asked for
    // samples, so they do not advance; tones above the volume still sound.
    if (paused_) {
        mixLayers(samples, count, {}, gainPercent_, aboveGain_);
        mixedFrames_ = frame;
        return;
    }
    // The mixer channels add up as SDL_mixer adds them, each at full channel volume.
    for (StreamSource* channel : channels_) {
        channel->mixInto(samples, count);
    }
    mixLayers(samples, count, underGain_, gainPercent_, aboveGain_);
    mixedFrames_ = frame;
}

void OfflineMixer::takeFrames(std::int64_t untilFrame, std::vector<std::int16_t>& out) {
    std::lock_guard lock(mutex_);
    if (untilFrame <= takenFrames_) {
        return;
    }
    // Frames the render takes ahead of the present are mixed now, with the sources as they stand.
    mixUntil(untilFrame);
    const auto sampleCount = static_cast<std::size_t>(untilFrame - takenFrames_) * channelCount;
    out.insert(out.end(), untaken_.begin(),
               untaken_.begin() + static_cast<std::ptrdiff_t>(sampleCount));
    untaken_.erase(untaken_.begin(), untaken_.begin() + static_cast<std::ptrdiff_t>(sampleCount));
    takenFrames_ = untilFrame;
}

void OfflineMixer::setGainPercent(std::uint32_t percent) {
    // Clamped to 100, as a percentage.
    atPresent([&] { gainPercent_ = std::min<std::uint32_t>(percent, 100); });
}

void OfflineMixer::setPaused(bool paused) {
    atPresent([&] { paused_ = paused; });
    // The play clock pauses too, so a play's end waits hold while its sound is held.
    if (paused) {
        playClock_.pause();
    } else {
        playClock_.resume();
    }
}

std::uint32_t OfflineMixer::gainPercent() const {
    std::lock_guard lock(mutex_);
    return gainPercent_;
}

MidiSynthesiser& OfflineMixer::midiSynthesiser() {
    // call_once makes the synthesiser once across threads; the soundfont is read before mutex_ is
    // taken, which guards only the list insert.
    std::call_once(midiSynthesiserMade_, [this] {
        auto synthesiser =
            std::make_unique<MidiSynthesiser>(AudioOutput::soundFontFile(), sampleRate_);
        std::lock_guard lock(mutex_);
        // First under the master volume, where the live output adds it.
        underGain_.insert(underGain_.begin(), synthesiser.get());
        midiSynthesiser_ = std::move(synthesiser);
    });
    return *midiSynthesiser_;
}

} // namespace marquelle::platform

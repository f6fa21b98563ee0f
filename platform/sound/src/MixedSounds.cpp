// SPDX-License-Identifier: GPL-3.0-or-later
// The off-line mixer's sounds: what the live output plays, as sources of the render's mix, each
// play ending on the show's clock where its sound ends in the mix.
#include "DiscVoice.h"
#include "OfflineMixer.h"
#include "WaveChunk.h"
#include "WaveStream.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>

namespace marquelle::platform {
namespace {

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return in.bad() ? std::vector<std::uint8_t>() : bytes;
}

// A wave chunk played once from a given frame, as a mixer channel plays it.
class ChunkVoice final : public StreamSource {
  public:
    ChunkVoice(SampleBlock samples, std::size_t firstFrame)
        : samples_(std::move(samples)), next_(firstFrame) {}

    void mixInto(std::int16_t* samples, int sampleCount) override {
        const WaveSamples& source = *samples_;
        const std::int16_t* const from = source.samples.get();
        for (int index = 0; index + 1 < sampleCount && next_ < source.frameCount; index += 2) {
            if (source.channels == 1) {
                addSaturating(samples[index], from[next_]);
                addSaturating(samples[index + 1], from[next_]);
            } else {
                addSaturating(samples[index], from[next_ * 2]);
                addSaturating(samples[index + 1], from[next_ * 2 + 1]);
            }
            ++next_;
        }
    }

  private:
    SampleBlock samples_;
    std::size_t next_; // the next frame
};

// What every play in the mix shares: it ends by itself at `endMs` on the show's clock, later by
// as long as the mix is paused meanwhile, and a halt wakes its waiter inside the clock's change,
// so at once.
class MixedPlay : public DiscPlay {
  public:
    MixedPlay(std::shared_ptr<OfflineMixer> mixer, std::int64_t endMs)
        : mixer_(std::move(mixer)), endMs_(endMs) {}

    void halt() override {
        silence();
        mixer_->clock().change([this] { halted_.store(true); });
    }

    void waitForEnd() override {
        mixer_->playClock().waitUntilOrTimeout([this] { return halted_.load(); }, endMs_);
    }

    std::int32_t positionSector() override { return 0; }

  protected:
    // Takes the play's sound out of the mix from the clock's present on.
    virtual void silence() = 0;

    const std::shared_ptr<OfflineMixer> mixer_;

  private:
    const std::int64_t endMs_;
    std::atomic<bool> halted_{false};
};

// A source of the mix, from the clock's present until it is halted.
class SourcePlay final : public MixedPlay {
  public:
    SourcePlay(std::shared_ptr<OfflineMixer> mixer, std::unique_ptr<StreamSource> source,
               OfflineMixer::Layer layer, std::int64_t frameCount)
        : MixedPlay(mixer, mixer->msAfterFrames(mixer->clock().nowMs(), frameCount)),
          source_(std::move(source)) {
        mixer_->atPresent([&] { mixer_->addSource(source_.get(), layer); });
    }

  private:
    void silence() override {
        mixer_->atPresent([&] { mixer_->removeSource(source_.get()); });
    }

    std::unique_ptr<StreamSource> source_;
};

class MidiPlay final : public MixedPlay {
  public:
    MidiPlay(std::shared_ptr<OfflineMixer> mixer, std::uint64_t ticket, std::int64_t endMs)
        : MixedPlay(std::move(mixer), endMs), ticket_(ticket) {}

  private:
    void silence() override {
        mixer_->atPresent([&] { mixer_->midiSynthesiser().stop(ticket_); });
    }

    const std::uint64_t ticket_;
};

class DiscSourcePlay final : public MixedPlay {
  public:
    DiscSourcePlay(std::shared_ptr<OfflineMixer> mixer, std::unique_ptr<DiscVoice> voice)
        : MixedPlay(mixer, mixer->msAfterFrames(mixer->clock().nowMs(), voice->frameCount())),
          voice_(std::move(voice)) {
        mixer_->atPresent(
            [&] { mixer_->addSource(voice_.get(), OfflineMixer::Layer::UnderMasterVolume); });
    }

    // Where the mix has got to at the clock's present.
    std::int32_t positionSector() override {
        if (stoppedAt_) {
            return *stoppedAt_;
        }
        std::int32_t sector = 0;
        mixer_->atPresent([&] { sector = voice_->positionSector(); });
        return sector;
    }

  private:
    void silence() override {
        mixer_->atPresent([&] {
            mixer_->removeSource(voice_.get());
            stoppedAt_ = voice_->positionSector();
        });
    }

    std::unique_ptr<DiscVoice> voice_;
    std::optional<std::int32_t> stoppedAt_;
};

std::uint64_t framesFrom(std::uint32_t fromMmtime, int sampleRate) {
    return std::uint64_t{fromMmtime} * static_cast<std::uint64_t>(sampleRate) / mmtimePerSecond;
}

// A plain wave file at the mix's rate, read a block at a time as it plays.
class StreamedWaveSound final : public SinkSound {
  public:
    StreamedWaveSound(std::shared_ptr<OfflineMixer> mixer, std::string path, WaveLayout layout,
                      std::uint32_t lengthMmtime)
        : mixer_(std::move(mixer)), path_(std::move(path)), layout_(layout),
          lengthMmtime_(lengthMmtime) {}

    [[nodiscard]] std::uint32_t lengthMmtime() const override { return lengthMmtime_; }
    [[nodiscard]] bool playsOnlyFromStart() const override { return false; }

    std::shared_ptr<SoundPlay> play(std::uint32_t fromMmtime) override {
        const std::uint64_t firstFrame = framesFrom(fromMmtime, mixer_->sampleRate());
        if (firstFrame >= layout_.frameCount) {
            return std::make_shared<EndedPlay>();
        }
        return std::make_shared<SourcePlay>(
            mixer_, std::make_unique<WaveStreamVoice>(path_, layout_, firstFrame),
            OfflineMixer::Layer::Channel,
            static_cast<std::int64_t>(layout_.frameCount - firstFrame));
    }

  private:
    std::shared_ptr<OfflineMixer> mixer_;
    const std::string path_;
    const WaveLayout layout_;
    const std::uint32_t lengthMmtime_;
};

// Any other wave audio, converted whole as the live mixer converts a chunk.
class ChunkSound final : public SinkSound {
  public:
    ChunkSound(std::shared_ptr<OfflineMixer> mixer, SampleBlock chunk, std::uint32_t lengthMmtime)
        : mixer_(std::move(mixer)), chunk_(std::move(chunk)), lengthMmtime_(lengthMmtime) {}

    [[nodiscard]] std::uint32_t lengthMmtime() const override { return lengthMmtime_; }
    [[nodiscard]] bool playsOnlyFromStart() const override { return false; }

    std::shared_ptr<SoundPlay> play(std::uint32_t fromMmtime) override {
        const std::size_t firstFrame = framesFrom(fromMmtime, mixer_->sampleRate());
        if (firstFrame >= chunk_->frameCount) {
            return std::make_shared<EndedPlay>();
        }
        return std::make_shared<SourcePlay>(
            mixer_, std::make_unique<ChunkVoice>(chunk_, firstFrame),
            OfflineMixer::Layer::Channel,
            static_cast<std::int64_t>(chunk_->frameCount - firstFrame));
    }

  private:
    std::shared_ptr<OfflineMixer> mixer_;
    const SampleBlock chunk_;
    const std::uint32_t lengthMmtime_;
};

class MidiSound final : public SinkSound {
  public:
    MidiSound(std::shared_ptr<OfflineMixer> mixer, std::vector<std::uint8_t> file,
              std::uint32_t lengthMmtime)
        : mixer_(std::move(mixer)), file_(std::move(file)), lengthMmtime_(lengthMmtime) {}

    [[nodiscard]] std::uint32_t lengthMmtime() const override { return lengthMmtime_; }
    [[nodiscard]] bool playsOnlyFromStart() const override { return true; }

    std::shared_ptr<SoundPlay> play(std::uint32_t /*fromMmtime*/) override {
        const std::int64_t endMs = mixer_->clock().nowMs() + lengthMmtime_ / mmtimePerMillisecond;
        std::uint64_t ticket = 0;
        mixer_->atPresent([&] { ticket = mixer_->midiSynthesiser().play(file_); });
        if (ticket == 0) {
            return nullptr;
        }
        return std::make_shared<MidiPlay>(mixer_, ticket, endMs);
    }

  private:
    std::shared_ptr<OfflineMixer> mixer_;
    const std::vector<std::uint8_t> file_;
    const std::uint32_t lengthMmtime_;
};

} // namespace

std::unique_ptr<SinkSound> OfflineMixer::loadSound(const std::string& path) {
    const bool midi = soundFileKind(path) == SoundFileKind::Midi;
    if (!midi) {
        // A plain wave file at the mix's rate, checked from its header alone: SDL's reader
        // would take it whole just to say it can.
        if (const std::optional<WaveLayout> layout = streamableWave(path, sampleRate_)) {
            if (const std::optional<std::uint32_t> length = soundFileLengthMmtime(path)) {
                return std::make_unique<StreamedWaveSound>(shared_from_this(), path, *layout,
                                                           *length);
            }
        }
    }
    const std::optional<std::uint32_t> length = loadableSoundLengthMmtime(path);
    if (!length) {
        return nullptr;
    }
    if (midi) {
        std::vector<std::uint8_t> file = readWholeFile(path);
        if (file.empty()) {
            return nullptr;
        }
        // Made here, so that the soundfont is read before the first play needs it.
        static_cast<void>(midiSynthesiser());
        return std::make_unique<MidiSound>(shared_from_this(), std::move(file), *length);
    }
    SampleBlock chunk = decodeWaveChunk(path, sampleRate_);
    if (!chunk) {
        return nullptr;
    }
    return std::make_unique<ChunkSound>(shared_from_this(), std::move(chunk), *length);
}

std::shared_ptr<DiscPlay> OfflineMixer::playDisc(DiscDrive& drive, std::int32_t firstSector,
                                                 std::int32_t endSector) {
    return std::make_shared<DiscSourcePlay>(
        shared_from_this(),
        std::make_unique<DiscVoice>(drive, firstSector, endSector, sampleRate_));
}

} // namespace marquelle::platform

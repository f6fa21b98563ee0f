// SPDX-License-Identifier: GPL-3.0-or-later
// The live output's sounds: wave files as SDL_mixer chunks on a mixer channel, MIDI files on the
// output's synthesiser, the compact disc streamed from the drive; all in real time.
#include "AudioOutput.h"
#include "CdStream.h"
#include "ChangeSignal.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

namespace marquelle::platform {
namespace {

// The whole file; empty when it cannot be read (or is empty).
std::vector<std::uint8_t> readMidiFile(const std::string& path) {
    // A file that cannot be opened yields no bytes, and a read error discards whatever was read.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return in.bad() ? std::vector<std::uint8_t>() : bytes;
}

// One frame of output holds channelCount 16-bit samples.
constexpr std::uint32_t outputFrameBytes = AudioOutput::channelCount * sizeof(std::int16_t);

// Bytes are turned into frames and then into MMTIME in 64-bit arithmetic. sampleRate frames come
// to exactly mmtimePerSecond.
std::uint32_t chunkLengthMmtime(const Mix_Chunk& chunk) {
    return static_cast<std::uint32_t>(std::uint64_t{chunk.alen} / outputFrameBytes *
                                      mmtimePerSecond / AudioOutput::sampleRate);
}

// Frames are counted before multiplying by the frame size, so the offset always falls on a frame
// boundary and the channels stay in step.
std::uint32_t chunkOffsetBytes(std::uint32_t positionMmtime) {
    return static_cast<std::uint32_t>(std::uint64_t{positionMmtime} * AudioOutput::sampleRate /
                                      mmtimePerSecond * outputFrameBytes);
}

// The chunk from the sought position on, on the sound's own mixer channel.
class ChunkPlay final : public SoundPlay {
  public:
    // The copy points into the sound's own chunk, so that chunk must outlive the play. allocated =
    // 0 marks the buffer as not owned by this copy. The caller guarantees offsetBytes < alen.
    ChunkPlay(const Mix_Chunk& chunk, std::uint32_t offsetBytes, int channel) : channel_(channel) {
        part_ = chunk;
        part_.allocated = 0;
        part_.abuf = chunk.abuf + offsetBytes;
        part_.alen = chunk.alen - offsetBytes;
    }

    // Plays once, with no loops, on the sound's own channel. SDL_mixer returns -1 on failure.
    bool start() { return Mix_PlayChannel(channel_, &part_, 0) >= 0; }

    // The flag is set before halting, so a waiter sees the end even if the channel is restarted at
    // once.
    void halt() override {
        halted_.store(true);
        Mix_HaltChannel(channel_);
        ChangeSignal::instance().notify();
    }

    void waitForEnd() override {
        // Every play of a sound shares one channel. Without the flag, a waiter on a halted play
        // would see the next play's sound on that channel and keep waiting. Polling in 20 ms
        // slices notices a natural end even if nothing notifies.
        waitWhilePlaying([this] { return !halted_.load() && Mix_Playing(channel_) != 0; });
    }

  private:
    Mix_Chunk part_{};
    const int channel_;
    std::atomic<bool> halted_{false};
};

// The synthesiser goes on sounding while the last notes die away; the piece's own length ends
// the wait instead, counted only while the output plays, as a pause holds the synthesiser too.
class MidiPlay final : public SoundPlay {
  public:
    // The pause total is recorded at the start, so only pauses during this play are subtracted.
    // The length is truncated to whole milliseconds.
    MidiPlay(AudioOutput& output, MidiSynthesiser& synthesiser, std::uint64_t ticket,
             std::uint32_t lengthMmtime)
        : output_(output), synthesiser_(synthesiser), ticket_(ticket),
          start_(std::chrono::steady_clock::now()), pausedAtStart_(output.pausedFor()),
          length_(std::chrono::milliseconds(lengthMmtime / mmtimePerMillisecond)) {}

    void halt() override {
        halted_.store(true);
        synthesiser_.stop(ticket_);
        ChangeSignal::instance().notify();
    }

    void waitForEnd() override {
        waitWhilePlaying([this] {
            return !halted_.load() && synthesiser_.playing(ticket_) && playedFor() < length_;
        });
    }

  private:
    // Wall time since the start minus pause time since the start: 3 s elapsed with 1 s of pause
    // gives 2 s played.
    [[nodiscard]] std::chrono::steady_clock::duration playedFor() {
        return std::chrono::steady_clock::now() - start_ - (output_.pausedFor() - pausedAtStart_);
    }

    AudioOutput& output_;
    MidiSynthesiser& synthesiser_;
    const std::uint64_t ticket_;
    const std::chrono::steady_clock::time_point start_;
    const std::chrono::steady_clock::duration pausedAtStart_;
    const std::chrono::steady_clock::duration length_;
    std::atomic<bool> halted_{false};
};

// A wave file as SDL_mixer decodes it: any format it reads, converted whole for the output.
class ChunkSound final : public SinkSound {
  public:
    // Each sound takes its own mixer channel for its lifetime. The file's own length is used when
    // it can be told, and otherwise the length of the decoded chunk.
    ChunkSound(std::shared_ptr<AudioOutput> output, Mix_Chunk* chunk,
               std::optional<std::uint32_t> lengthMmtime)
        : output_(std::move(output)), chunk_(chunk), channel_(output_->acquireChannel()),
          lengthMmtime_(lengthMmtime.value_or(chunkLengthMmtime(*chunk))) {}
    // The channel is halted before the chunk is freed, because a playing channel still reads from
    // the chunk's buffer.
    ~ChunkSound() override {
        Mix_HaltChannel(channel_);
        Mix_FreeChunk(chunk_);
        output_->releaseChannel(channel_);
    }
    ChunkSound(const ChunkSound&) = delete;
    ChunkSound& operator=(const ChunkSound&) = delete;

    [[nodiscard]] std::uint32_t lengthMmtime() const override { return lengthMmtime_; }
    [[nodiscard]] bool playsOnlyFromStart() const override { return false; }

    std::shared_ptr<SoundPlay> play(std::uint32_t fromMmtime) override {
        const std::uint32_t offsetBytes = chunkOffsetBytes(fromMmtime);
        // A start at or past the end starts no channel; it answers an EndedPlay.
        if (offsetBytes >= chunk_->alen) {
            return std::make_shared<EndedPlay>();
        }
        auto play = std::make_shared<ChunkPlay>(*chunk_, offsetBytes, channel_);
        // When the channel cannot start, there is no play, which FileDevice reports as
        // MediaUnsupported.
        return play->start() ? play : nullptr;
    }

  private:
    std::shared_ptr<AudioOutput> output_;
    Mix_Chunk* const chunk_;
    const int channel_;
    const std::uint32_t lengthMmtime_;
};

// A MIDI file, handed whole to the synthesiser at each play.
class MidiSound final : public SinkSound {
  public:
    MidiSound(std::shared_ptr<AudioOutput> output, std::vector<std::uint8_t> file,
              std::uint32_t lengthMmtime)
        : output_(std::move(output)), file_(std::move(file)), lengthMmtime_(lengthMmtime) {}

    [[nodiscard]] std::uint32_t lengthMmtime() const override { return lengthMmtime_; }
    [[nodiscard]] bool playsOnlyFromStart() const override { return true; }

    // The starting position is ignored; FileDevice has already refused any position other than 0.
    std::shared_ptr<SoundPlay> play(std::uint32_t /*fromMmtime*/) override {
        MidiSynthesiser& synthesiser = *output_->midiSynthesiser();
        const std::uint64_t ticket = synthesiser.play(file_);
        // Ticket 0 means the synthesiser did not take the file.
        if (ticket == 0) {
            return nullptr;
        }
        return std::make_shared<MidiPlay>(*output_, synthesiser, ticket, lengthMmtime_);
    }

  private:
    std::shared_ptr<AudioOutput> output_;
    const std::vector<std::uint8_t> file_;
    const std::uint32_t lengthMmtime_;
};

class LiveDiscPlay final : public DiscPlay {
  public:
    // The stream starts at construction, so the play is already sounding once playDisc returns.
    LiveDiscPlay(DiscDrive& drive, AudioOutput& output, std::int32_t firstSector,
                 std::int32_t endSector)
        : stream_(drive, output, firstSector, endSector) {
        stream_.start();
    }

    // The stream is stopped before the flag is set and waiters are woken, so a waiter that returns
    // finds the stream already silent.
    void halt() override {
        stream_.stop();
        halted_.store(true);
        ChangeSignal::instance().notify();
    }

    void waitForEnd() override {
        waitWhilePlaying([this] { return !halted_.load() && !stream_.finished(); });
    }

    std::int32_t positionSector() override { return stream_.positionSector(); }

  private:
    CdStream stream_;
    std::atomic<bool> halted_{false};
};

} // namespace

// A MIDI file is kept only when its length can be told and the output has a synthesiser. Anything
// else goes to Mix_LoadWAV. shared_from_this needs the output to be owned by a shared_ptr, and
// each sound keeps the output alive.
std::unique_ptr<SinkSound> AudioOutput::loadSound(const std::string& path) {
    if (soundFileKind(path) == SoundFileKind::Midi) {
        // Only a file whose length can be told is a MIDI file the show can time.
        const std::optional<std::uint32_t> length = soundFileLengthMmtime(path);
        if (!length || midiSynthesiser() == nullptr) {
            return nullptr;
        }
        std::vector<std::uint8_t> file = readMidiFile(path);
        if (file.empty()) {
            return nullptr;
        }
        return std::make_unique<MidiSound>(shared_from_this(), std::move(file), *length);
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        return nullptr;
    }
    return std::make_unique<ChunkSound>(shared_from_this(), chunk, soundFileLengthMmtime(path));
}

// The drive and this output are held by reference, not shared, so both must outlive the returned
// play.
std::shared_ptr<DiscPlay> AudioOutput::playDisc(DiscDrive& drive, std::int32_t firstSector,
                                                std::int32_t endSector) {
    return std::make_shared<LiveDiscPlay>(drive, *this, firstSector, endSector);
}

} // namespace marquelle::platform

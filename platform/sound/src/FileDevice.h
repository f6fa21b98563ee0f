// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioSink.h"
#include "SoundDevice.h"

#include <memory>
#include <mutex>

namespace marquelle::platform {

// Plays one wave or MIDI file at a time into its sink, live or off-line.
// A play starts at the sought position (the start after a load); neither the end of the sound
// nor a stop moves it. A MIDI file can be sought to its start only.
class FileDevice final : public SoundDevice {
  public:
    explicit FileDevice(std::shared_ptr<AudioSink> sink);
    ~FileDevice() override;

    int load(const std::string& element) override;
    int cue() override;
    int seek(std::uint32_t toMmtime) override;
    int play(bool wait) override;
    int stop() override;
    void close() override;
    int statusLength(std::uint32_t& lengthMmtime) override;

  private:
    void release();
    void halt();

    std::shared_ptr<AudioSink> sink_;
    std::mutex mutex_;
    std::unique_ptr<SinkSound> sound_;
    std::shared_ptr<SoundPlay> play_;
    std::uint32_t positionMmtime_ = 0;
};

} // namespace marquelle::platform

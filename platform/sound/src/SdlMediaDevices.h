// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioSink.h"
#include "SoundDevice.h"
#include "marquelle/platform/MediaDevices.h"

#include <map>
#include <memory>
#include <mutex>

namespace marquelle::platform {

// Hands out device ids and passes each request to its device, made by the sink it plays into.
// Requests to one device may come from several threads: a device guards itself, and a play that
// waits holds no lock here, so a stop or close from another thread ends it.
class SdlMediaDevices final : public MediaDevices {
  public:
    explicit SdlMediaDevices(std::shared_ptr<AudioSink> output) : output_(std::move(output)) {}
    ~SdlMediaDevices() override;

    int openElement(const std::string& element, bool shareable, bool readOnly,
                    DeviceId& id) override;
    int openType(DeviceType type, DeviceId& id) override;
    int systemQuantity(DeviceType type, std::uint32_t& count) override;

    int load(DeviceId id, const std::string& element, bool readOnly) override;
    int cue(DeviceId id) override;
    int seek(DeviceId id, std::uint32_t toMmtime) override;
    int play(DeviceId id, bool wait) override;
    int stop(DeviceId id, bool wait) override;
    int pause(DeviceId id) override;
    int resume(DeviceId id) override;
    int close(DeviceId id) override;

    int statusLength(DeviceId id, std::uint32_t& lengthMmtime) override;
    int statusTrackPosition(DeviceId id, std::int32_t track, std::uint32_t& startMmtime) override;
    int statusAudioTrack(DeviceId id, std::uint32_t& isAudio) override;
    int discIdentifier(DeviceId id, DiscIdentifier& identifier) override;

    int setMasterVolume(DeviceId id, std::uint32_t volume) override;
    int queryMasterVolume(DeviceId id, std::uint32_t& volume) override;

  private:
    std::shared_ptr<SoundDevice> find(DeviceId id);
    DeviceId add(std::shared_ptr<SoundDevice> device);
    template <typename Request> int withDevice(DeviceId id, Request request);

    std::shared_ptr<AudioSink> output_;
    std::mutex mutex_;
    std::map<DeviceId, std::shared_ptr<SoundDevice>> devices_;
    DeviceId lastId_ = 0;
};

} // namespace marquelle::platform

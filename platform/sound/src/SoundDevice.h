// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MediaDevices.h"

#include <cstdint>
#include <string>

namespace marquelle::platform {

// One open device behind SdlMediaDevices; requests a device cannot answer are unsupported.
class SoundDevice {
  public:
    virtual ~SoundDevice() = default;

    virtual int load(const std::string& /*element*/) { return MediaUnsupported; }
    virtual int cue() = 0;
    virtual int seek(std::uint32_t toMmtime) = 0;
    virtual int play(bool wait) = 0;
    virtual int stop() = 0;
    // Stops and lets go of everything the device holds; no request follows.
    virtual void close() = 0;

    virtual int statusLength(std::uint32_t& lengthMmtime) = 0;
    virtual int statusTrackPosition(std::int32_t /*track*/, std::uint32_t& /*startMmtime*/) {
        return MediaUnsupported;
    }
    virtual int statusAudioTrack(std::uint32_t& /*isAudio*/) { return MediaUnsupported; }
    virtual int discIdentifier(DiscIdentifier& /*identifier*/) { return MediaUnsupported; }
};

} // namespace marquelle::platform

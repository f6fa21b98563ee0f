// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace marquelle::platform {

// Multimedia device control: one typed call per device request. Every call returns 0 on
// success and a non-zero MediaError otherwise. Times are in MMTIME, 1/3000 second.
using DeviceId = std::uint16_t; // 0: no device

inline constexpr std::uint32_t mmtimePerSecond = 3000;
inline constexpr std::uint32_t mmtimePerMillisecond = 3;
inline constexpr std::uint32_t mmtimePerCdFrame = 40; // one CD frame is 1/75 s

enum MediaError : int {
    MediaOk = 0,
    MediaNoDevice = 1,   // the device id names nothing open, or no audio output exists
    MediaCannotLoad = 2, // the element cannot be read or decoded
    MediaUnknownDeviceType = 3,
    MediaNoDisc = 4,
    MediaBadTrack = 5,
    MediaNotLoaded = 6, // the request needs an element and the device holds none
    MediaUnsupported = 7,
};

enum class DeviceType : std::uint16_t {
    WaveAudio = 7,
    Sequencer = 8,
    CompactDiscAudio = 3,
};

// The disc identifier: byte 3 (signed) is the last track's number, bytes 4 to 7 the end of
// the disc in MMTIME, little-endian.
using DiscIdentifier = std::array<std::uint8_t, 8>;

class MediaDevices {
  public:
    virtual ~MediaDevices() = default;

    // Opens the device that plays `element` (chosen from the file: wave audio, or the
    // sequencer for MIDI) with the element loaded. `id` is 0 after a failure.
    virtual int openElement(const std::string& element, bool shareable, bool readOnly,
                            DeviceId& id) = 0;
    // Opens the default device of a type (the compact-disc audio device).
    virtual int openType(DeviceType type, DeviceId& id) = 0;
    // 0 when devices of this type are known to the system; `count` says how many.
    virtual int systemQuantity(DeviceType type, std::uint32_t& count) = 0;

    // Replaces the device's element; a file that cannot be loaded fails the request.
    virtual int load(DeviceId id, const std::string& element, bool readOnly) = 0;
    virtual int cue(DeviceId id) = 0;
    virtual int seek(DeviceId id, std::uint32_t toMmtime) = 0;
    // Plays from the current position; returns at once, or at the end with `wait`.
    virtual int play(DeviceId id, bool wait) = 0;
    virtual int stop(DeviceId id, bool wait) = 0;
    // Holds the sound where it is, and with it every sound played under the master volume of
    // the same output; resume goes on from there. A pause of a device that plays nothing holds
    // what the next play starts.
    virtual int pause(DeviceId id) = 0;
    virtual int resume(DeviceId id) = 0;
    virtual int close(DeviceId id) = 0;

    // The loaded element's length.
    virtual int statusLength(DeviceId id, std::uint32_t& lengthMmtime) = 0;
    // The start of a compact-disc track.
    virtual int statusTrackPosition(DeviceId id, std::int32_t track,
                                    std::uint32_t& startMmtime) = 0;
    // 1 when the current track of the disc is an audio track.
    virtual int statusAudioTrack(DeviceId id, std::uint32_t& isAudio) = 0;
    virtual int discIdentifier(DeviceId id, DiscIdentifier& identifier) = 0;

    // The process's master volume, 0 to 100, over everything it plays.
    virtual int setMasterVolume(DeviceId id, std::uint32_t volume) = 0;
    virtual int queryMasterVolume(DeviceId id, std::uint32_t& volume) = 0;
};

} // namespace marquelle::platform

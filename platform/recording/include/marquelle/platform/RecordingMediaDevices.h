// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MediaDevices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marquelle::platform {

// What the recording devices answer.
struct MediaScript {
    // Elements that exist, with their lengths in MMTIME.
    std::map<std::string, std::uint32_t> elementLengthsMmtime;
    // Lengths of elements not in the map (a probe of real files for dry runs); no answer means
    // the element does not exist.
    std::function<std::optional<std::uint32_t>(const std::string&)> probeLengthMmtime;
    // Elements that cannot be loaded or opened although they exist.
    std::set<std::string> failingElements;

    // Whether the system has a compact-disc audio device, and whether its disc is audio.
    bool hasDiscDevice = false;
    bool discIsAudio = true;
    // Starts of tracks 1, 2, ... and the end of the disc, in MMTIME.
    std::vector<std::uint32_t> trackStartsMmtime;
    std::uint32_t discEndMmtime = 0;

    // The master volume found at start-up.
    std::uint32_t masterVolume = 100;
};

// One request as the devices received it.
struct MediaCall {
    std::string request;   // the call's name: "load", "seek", "setMasterVolume"...
    DeviceId device = 0;   // the device addressed; for the opens, the id that came back
    std::string arguments; // the other arguments, readable, separated by ", "
    int result = MediaOk;

    // "seek(2, 30000)", "load(1, a.wav, readOnly)", "openElement(1, beeoong.wav, shareable...)"
    [[nodiscard]] std::string text() const;
};

// Media devices for tests and dry runs: they answer from a script and record every request.
// Opening any element that exists gives the file device (id 1), which also takes every later
// load; opening the compact-disc audio type gives id 2 when the script has a disc device.
// Safe to call from any thread.
class RecordingMediaDevices final : public MediaDevices {
  public:
    static constexpr DeviceId fileDeviceId = 1;
    static constexpr DeviceId discDeviceId = 2;

    explicit RecordingMediaDevices(MediaScript script);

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

    [[nodiscard]] std::vector<MediaCall> calls() const;
    // The text of every call, in order.
    [[nodiscard]] std::vector<std::string> callTexts() const;
    void clearCalls();
    [[nodiscard]] std::uint32_t masterVolume() const;
    // The element the file device holds; empty when none.
    [[nodiscard]] std::string loadedElement() const;

  private:
    [[nodiscard]] std::optional<std::uint32_t> loadableLength(const std::string& element) const;
    [[nodiscard]] bool isOpen(DeviceId id) const;
    int record(std::string request, DeviceId device, std::string arguments, int result);

    mutable std::mutex mutex_;
    MediaScript script_;
    std::vector<MediaCall> calls_;
    bool fileDeviceOpen_ = false;
    bool discDeviceOpen_ = false;
    std::optional<std::string> loadedElement_;
    std::uint32_t masterVolume_ = 0;
};

} // namespace marquelle::platform

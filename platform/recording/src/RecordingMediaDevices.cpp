// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/RecordingMediaDevices.h"

#include <string_view>
#include <utility>

namespace marquelle::platform {

namespace {

// Empty parts are skipped, so an unset flag leaves no gap: {"a.wav", "", "readOnly"} becomes
// "a.wav, readOnly".
std::string joinArguments(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts) {
        if (part.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += part;
    }
    return joined;
}

// The fallback covers a value outside the three enumerators.
std::string_view typeName(DeviceType type) {
    switch (type) {
    case DeviceType::WaveAudio:
        return "WaveAudio";
    case DeviceType::Sequencer:
        return "Sequencer";
    case DeviceType::CompactDiscAudio:
        return "CompactDiscAudio";
    }
    return "unknown";
}

// An unset flag gives an empty view, which joinArguments then drops.
std::string_view flag(bool set, std::string_view name) {
    return set ? name : std::string_view{};
}

} // namespace

// The device comes first, then the arguments if there are any: a seek of device 2 to 30000 gives
// "seek(2, 30000)", a pause of device 1 gives "pause(1)".
std::string MediaCall::text() const {
    std::string line = request + "(" + std::to_string(device);
    if (!arguments.empty()) {
        line += ", " + arguments;
    }
    return line + ")";
}

// masterVolume_ reads script_ after the move, which works because script_ is declared before it
// and members are initialised in declaration order.
RecordingMediaDevices::RecordingMediaDevices(MediaScript script)
    : script_(std::move(script)), masterVolume_(script_.masterVolume) {}

// A failing element loses even over a length in the map, the map wins over the probe, and with
// neither the element counts as absent.
std::optional<std::uint32_t>
RecordingMediaDevices::loadableLength(const std::string& element) const {
    if (script_.failingElements.contains(element)) {
        return std::nullopt;
    }
    if (const auto found = script_.elementLengthsMmtime.find(element);
        found != script_.elementLengthsMmtime.end()) {
        return found->second;
    }
    if (script_.probeLengthMmtime) {
        return script_.probeLengthMmtime(element);
    }
    return std::nullopt;
}

// Only ids 1 and 2 can be open; 0, which failed opens hand back, never is.
bool RecordingMediaDevices::isOpen(DeviceId id) const {
    return (id == fileDeviceId && fileDeviceOpen_) || (id == discDeviceId && discDeviceOpen_);
}

// Callers already hold mutex_; returning the result lets each method record and return a call in
// one statement.
int RecordingMediaDevices::record(std::string request, DeviceId device, std::string arguments,
                                  int result) {
    calls_.push_back({std::move(request), device, std::move(arguments), result});
    return result;
}

int RecordingMediaDevices::openElement(const std::string& element, bool shareable, bool readOnly,
                                       DeviceId& id) {
    std::lock_guard lock(mutex_);
    // The id is zeroed first, so a failed open hands back 0 and is recorded against device 0.
    id = 0;
    const std::string arguments =
        joinArguments({element, flag(shareable, "shareable"), flag(readOnly, "readOnly")});
    if (!loadableLength(element)) {
        return record("openElement", id, arguments, MediaCannotLoad);
    }
    // Opening an element opens the file device and loads it in one step, replacing any element it
    // held.
    fileDeviceOpen_ = true;
    loadedElement_ = element;
    id = fileDeviceId;
    return record("openElement", id, arguments, MediaOk);
}

int RecordingMediaDevices::openType(DeviceType type, DeviceId& id) {
    std::lock_guard lock(mutex_);
    id = 0;
    const std::string arguments(typeName(type));
    // Any type but compact-disc audio opens the file device without loading anything, so a cue on
    // it answers MediaNotLoaded until a load.
    if (type != DeviceType::CompactDiscAudio) {
        fileDeviceOpen_ = true;
        id = fileDeviceId;
        return record("openType", id, arguments, MediaOk);
    }
    if (!script_.hasDiscDevice) {
        return record("openType", id, arguments, MediaNoDevice);
    }
    discDeviceOpen_ = true;
    id = discDeviceId;
    return record("openType", id, arguments, MediaOk);
}

int RecordingMediaDevices::systemQuantity(DeviceType type, std::uint32_t& count) {
    std::lock_guard lock(mutex_);
    // The script offers one device of each type, except compact-disc audio, which has none unless
    // hasDiscDevice is set.
    const bool known = type != DeviceType::CompactDiscAudio || script_.hasDiscDevice;
    count = known ? 1 : 0;
    return record("systemQuantity", 0, std::string(typeName(type)),
                  known ? MediaOk : MediaUnknownDeviceType);
}

int RecordingMediaDevices::load(DeviceId id, const std::string& element, bool readOnly) {
    std::lock_guard lock(mutex_);
    const std::string arguments = joinArguments({element, flag(readOnly, "readOnly")});
    // Loads go only to the file device; the disc device takes none.
    if (id != fileDeviceId || !isOpen(id)) {
        return record("load", id, arguments, MediaNoDevice);
    }
    if (!loadableLength(element)) {
        // A failed load leaves the device empty rather than keeping the previous element.
        loadedElement_.reset();
        return record("load", id, arguments, MediaCannotLoad);
    }
    loadedElement_ = element;
    return record("load", id, arguments, MediaOk);
}

int RecordingMediaDevices::cue(DeviceId id) {
    std::lock_guard lock(mutex_);
    if (!isOpen(id)) {
        return record("cue", id, "", MediaNoDevice);
    }
    // The disc device needs no element to be cued.
    const bool ready = id == discDeviceId || loadedElement_.has_value();
    return record("cue", id, "", ready ? MediaOk : MediaNotLoaded);
}

int RecordingMediaDevices::seek(DeviceId id, std::uint32_t toMmtime) {
    std::lock_guard lock(mutex_);
    // Seek, play, stop, pause and resume keep no position or play state: they only check that the
    // device is open and record the call.
    return record("seek", id, std::to_string(toMmtime), isOpen(id) ? MediaOk : MediaNoDevice);
}

int RecordingMediaDevices::play(DeviceId id, bool wait) {
    std::lock_guard lock(mutex_);
    return record("play", id, std::string(flag(wait, "wait")),
                  isOpen(id) ? MediaOk : MediaNoDevice);
}

int RecordingMediaDevices::stop(DeviceId id, bool wait) {
    std::lock_guard lock(mutex_);
    return record("stop", id, std::string(flag(wait, "wait")),
                  isOpen(id) ? MediaOk : MediaNoDevice);
}

int RecordingMediaDevices::pause(DeviceId id) {
    std::lock_guard lock(mutex_);
    return record("pause", id, "", isOpen(id) ? MediaOk : MediaNoDevice);
}

int RecordingMediaDevices::resume(DeviceId id) {
    std::lock_guard lock(mutex_);
    return record("resume", id, "", isOpen(id) ? MediaOk : MediaNoDevice);
}

int RecordingMediaDevices::close(DeviceId id) {
    std::lock_guard lock(mutex_);
    if (!isOpen(id)) {
        return record("close", id, "", MediaNoDevice);
    }
    if (id == fileDeviceId) {
        // Closing the file device also drops its element, so loadedElement() then returns an empty
        // string.
        fileDeviceOpen_ = false;
        loadedElement_.reset();
    } else {
        discDeviceOpen_ = false;
    }
    return record("close", id, "", MediaOk);
}

int RecordingMediaDevices::statusLength(DeviceId id, std::uint32_t& lengthMmtime) {
    std::lock_guard lock(mutex_);
    lengthMmtime = 0;
    if (!isOpen(id)) {
        return record("statusLength", id, "", MediaNoDevice);
    }
    if (id == discDeviceId) {
        // The disc's length is the script's disc end.
        lengthMmtime = script_.discEndMmtime;
        return record("statusLength", id, "", MediaOk);
    }
    if (!loadedElement_) {
        return record("statusLength", id, "", MediaNotLoaded);
    }
    // The length is looked up again at each query, so a probe answers anew each time, and an
    // element no longer loadable reports 0 with MediaOk.
    lengthMmtime = loadableLength(*loadedElement_).value_or(0);
    return record("statusLength", id, "", MediaOk);
}

int RecordingMediaDevices::statusTrackPosition(DeviceId id, std::int32_t track,
                                               std::uint32_t& startMmtime) {
    std::lock_guard lock(mutex_);
    startMmtime = 0;
    const std::string arguments = std::to_string(track);
    if (id != discDeviceId || !isOpen(id)) {
        return record("statusTrackPosition", id, arguments, MediaNoDevice);
    }
    const auto& starts = script_.trackStartsMmtime;
    // Tracks count from 1: with starts {0, 4500, 9000}, track 3 gives 9000, while track 0 or 4
    // gives MediaBadTrack.
    if (track < 1 || static_cast<std::size_t>(track) > starts.size()) {
        return record("statusTrackPosition", id, arguments, MediaBadTrack);
    }
    startMmtime = starts[static_cast<std::size_t>(track) - 1];
    return record("statusTrackPosition", id, arguments, MediaOk);
}

int RecordingMediaDevices::statusAudioTrack(DeviceId id, std::uint32_t& isAudio) {
    std::lock_guard lock(mutex_);
    isAudio = 0;
    if (id != discDeviceId || !isOpen(id)) {
        return record("statusAudioTrack", id, "", MediaNoDevice);
    }
    isAudio = script_.discIsAudio ? 1 : 0;
    return record("statusAudioTrack", id, "", MediaOk);
}

int RecordingMediaDevices::discIdentifier(DeviceId id, DiscIdentifier& identifier) {
    std::lock_guard lock(mutex_);
    identifier = {};
    if (id != discDeviceId || !isOpen(id)) {
        return record("discIdentifier", id, "", MediaNoDevice);
    }
    // Only bytes 3 to 7 are filled and the rest stay zero: byte 3 holds the track count cut to 8
    // bits, bytes 4 to 7 the disc end least significant byte first, so an end of 0x00012345 gives
    // 45 23 01 00.
    identifier[3] = static_cast<std::uint8_t>(script_.trackStartsMmtime.size());
    for (std::size_t byte = 0; byte < 4; ++byte) {
        identifier[4 + byte] = static_cast<std::uint8_t>(script_.discEndMmtime >> (8 * byte));
    }
    return record("discIdentifier", id, "", MediaOk);
}

int RecordingMediaDevices::setMasterVolume(DeviceId id, std::uint32_t volume) {
    std::lock_guard lock(mutex_);
    if (!isOpen(id)) {
        return record("setMasterVolume", id, std::to_string(volume), MediaNoDevice);
    }
    // Either open device, file or disc, sets the one shared volume, and no range is checked.
    masterVolume_ = volume;
    return record("setMasterVolume", id, std::to_string(volume), MediaOk);
}

int RecordingMediaDevices::queryMasterVolume(DeviceId id, std::uint32_t& volume) {
    std::lock_guard lock(mutex_);
    if (!isOpen(id)) {
        volume = 0;
        return record("queryMasterVolume", id, "", MediaNoDevice);
    }
    volume = masterVolume_;
    return record("queryMasterVolume", id, "", MediaOk);
}

std::vector<MediaCall> RecordingMediaDevices::calls() const {
    std::lock_guard lock(mutex_);
    // The copy is taken under the lock, so the caller can read it while other threads go on
    // recording.
    return calls_;
}

std::vector<std::string> RecordingMediaDevices::callTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(calls_.size());
    for (const MediaCall& call : calls_) {
        texts.push_back(call.text());
    }
    return texts;
}

// Only the record is cleared; open devices, the loaded element and the volume stay as they are.
void RecordingMediaDevices::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::uint32_t RecordingMediaDevices::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

std::string RecordingMediaDevices::loadedElement() const {
    std::lock_guard lock(mutex_);
    return loadedElement_.value_or("");
}

} // namespace marquelle::platform

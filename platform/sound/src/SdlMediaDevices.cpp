// SPDX-License-Identifier: GPL-3.0-or-later
#include "SdlMediaDevices.h"

#include "CdDevice.h"
#include "DiscDrive.h"
#include "FileDevice.h"

namespace marquelle::platform {

// The map is moved out under the lock and the devices closed outside it, so a close that halts a
// play never runs while holding the registry lock.
SdlMediaDevices::~SdlMediaDevices() {
    std::map<DeviceId, std::shared_ptr<SoundDevice>> devices;
    {
        std::lock_guard lock(mutex_);
        devices.swap(devices_);
    }
    for (auto& [id, device] : devices) {
        device->close();
    }
}

// Returns a shared copy, so the device stays alive through a request even if another thread closes
// and erases its id meanwhile.
std::shared_ptr<SoundDevice> SdlMediaDevices::find(DeviceId id) {
    std::lock_guard lock(mutex_);
    auto found = devices_.find(id);
    return found == devices_.end() ? nullptr : found->second;
}

DeviceId SdlMediaDevices::add(std::shared_ptr<SoundDevice> device) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and skip 0, which callers receive on failure; after wrapping round, ids still
    // in use are skipped.
    do {
        ++lastId_;
    } while (lastId_ == 0 || devices_.contains(lastId_));
    devices_.emplace(lastId_, std::move(device));
    return lastId_;
}

// The request runs without mutex_, so a waiting play does not block other ids or a close of its
// own.
template <typename Request> int SdlMediaDevices::withDevice(DeviceId id, Request request) {
    if (!output_->available()) {
        return MediaNoDevice;
    }
    std::shared_ptr<SoundDevice> device = find(id);
    return device ? request(*device) : MediaNoDevice;
}

int SdlMediaDevices::openElement(const std::string& element, bool /*shareable*/, bool /*readOnly*/,
                                 DeviceId& id) {
    // Reset first, so every failing path leaves 0.
    id = 0;
    if (!output_->available()) {
        return MediaNoDevice;
    }
    std::shared_ptr<SoundDevice> device = std::make_shared<FileDevice>(output_);
    // The device is loaded before it is registered; on failure it is dropped and no id is taken.
    const int result = device->load(element);
    if (result != MediaOk) {
        return result;
    }
    id = add(std::move(device));
    return MediaOk;
}

int SdlMediaDevices::openType(DeviceType type, DeviceId& id) {
    id = 0;
    if (!output_->available()) {
        return MediaNoDevice;
    }
    switch (type) {
    case DeviceType::WaveAudio:
    case DeviceType::Sequencer:
        // Wave and sequencer both get an empty file device; the file loaded later decides how it
        // plays.
        id = add(std::make_shared<FileDevice>(output_));
        return MediaOk;
    case DeviceType::CompactDiscAudio:
        // A CD device exists only while a drive opens; the drive is moved into it.
        if (auto drive = DiscDrive::open()) {
            id = add(std::make_shared<CdDevice>(output_, std::move(drive)));
            return MediaOk;
        }
        return MediaNoDevice;
    }
    // Reached only for a type value outside the listed cases.
    return MediaUnknownDeviceType;
}

int SdlMediaDevices::systemQuantity(DeviceType type, std::uint32_t& count) {
    count = 0;
    if (!output_->available()) {
        return MediaNoDevice;
    }
    switch (type) {
    case DeviceType::WaveAudio:
    case DeviceType::Sequencer:
        count = 1;
        return MediaOk;
    case DeviceType::CompactDiscAudio:
        // The drive is opened just to test for one and dropped at once.
        if (DiscDrive::open()) {
            count = 1;
            return MediaOk;
        }
        return MediaNoDevice;
    }
    return MediaUnknownDeviceType;
}

int SdlMediaDevices::load(DeviceId id, const std::string& element, bool /*readOnly*/) {
    return withDevice(id, [&](SoundDevice& device) { return device.load(element); });
}

int SdlMediaDevices::cue(DeviceId id) {
    return withDevice(id, [](SoundDevice& device) { return device.cue(); });
}

int SdlMediaDevices::seek(DeviceId id, std::uint32_t toMmtime) {
    return withDevice(id, [&](SoundDevice& device) { return device.seek(toMmtime); });
}

int SdlMediaDevices::play(DeviceId id, bool wait) {
    return withDevice(id, [&](SoundDevice& device) { return device.play(wait); });
}

// Stopping is immediate, so waiting for it changes nothing.
int SdlMediaDevices::stop(DeviceId id, bool /*wait*/) {
    return withDevice(id, [](SoundDevice& device) { return device.stop(); });
}

int SdlMediaDevices::pause(DeviceId id) {
    // Pausing acts on the whole output, not this device; the id only has to be open.
    return withDevice(id, [this](SoundDevice& /*device*/) {
        output_->setPaused(true);
        return MediaOk;
    });
}

int SdlMediaDevices::resume(DeviceId id) {
    return withDevice(id, [this](SoundDevice& /*device*/) {
        output_->setPaused(false);
        return MediaOk;
    });
}

int SdlMediaDevices::close(DeviceId id) {
    if (!output_->available()) {
        return MediaNoDevice;
    }
    std::shared_ptr<SoundDevice> device;
    {
        std::lock_guard lock(mutex_);
        auto found = devices_.find(id);
        if (found == devices_.end()) {
            return MediaNoDevice;
        }
        // Erased under the lock so no new request finds it; requests already holding a copy keep
        // it alive.
        device = std::move(found->second);
        devices_.erase(found);
    }
    // Closed outside the lock, which lets a play waiting on this device from another thread be
    // halted without deadlock.
    device->close();
    return MediaOk;
}

int SdlMediaDevices::statusLength(DeviceId id, std::uint32_t& lengthMmtime) {
    return withDevice(id, [&](SoundDevice& device) { return device.statusLength(lengthMmtime); });
}

int SdlMediaDevices::statusTrackPosition(DeviceId id, std::int32_t track,
                                         std::uint32_t& startMmtime) {
    return withDevice(
        id, [&](SoundDevice& device) { return device.statusTrackPosition(track, startMmtime); });
}

int SdlMediaDevices::statusAudioTrack(DeviceId id, std::uint32_t& isAudio) {
    return withDevice(id, [&](SoundDevice& device) { return device.statusAudioTrack(isAudio); });
}

int SdlMediaDevices::discIdentifier(DeviceId id, DiscIdentifier& identifier) {
    return withDevice(id, [&](SoundDevice& device) { return device.discIdentifier(identifier); });
}

// The master volume belongs to the whole process; any open device carries the request.
int SdlMediaDevices::setMasterVolume(DeviceId id, std::uint32_t volume) {
    return withDevice(id, [&](SoundDevice&) {
        output_->setGainPercent(volume);
        return MediaOk;
    });
}

int SdlMediaDevices::queryMasterVolume(DeviceId id, std::uint32_t& volume) {
    return withDevice(id, [&](SoundDevice&) {
        volume = output_->gainPercent();
        return MediaOk;
    });
}

} // namespace marquelle::platform

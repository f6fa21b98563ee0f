// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewSound.h"

#include "FieldText.h"
#include "SoundPage.h"
#include "StopSoundDialog.h"

#include "SavePresentation.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/platform/Dialogs.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace marquelle::editor {
namespace {

using platform::DeviceId;
using platform::MediaDevices;

std::uint32_t startOffsetMmtime(const Slide& slide) {
    const auto minutes = static_cast<std::uint32_t>(slide.fromMin);
    const auto seconds = static_cast<std::uint32_t>(slide.fromSec);
    const auto tenths = static_cast<std::uint32_t>(slide.fromTenths);
    // Example: 1 min, 30 s and 5 tenths give (60 + 30) * 1000 + 500 = 90500 ms, which is then
    // scaled to the device's time units.
    return ((minutes * 60 + seconds) * 1000 + tenths * 100) * platform::mmtimePerMillisecond;
}

std::string unplayableReason(const std::string& file, int error) {
    // The checks go from the plainest cause to the device's own error. With an error_code,
    // exists() does not throw and reports false when the check itself fails.
    if (file.empty()) {
        return "No sound file is named.";
    }
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::path(file), ignored)) {
        return "The file does not exist.";
    }
    switch (error) {
    case platform::MediaNoDevice:
        return "No sound output is available.";
    case platform::MediaCannotLoad:
        return "It is not a wave or MIDI file that can be played.";
    default:
        return "The sound device refused it (error " + std::to_string(error) + ").";
    }
}

void reportUnplayable(platform::Dialogs& dialogs, const std::string& file, int error,
                      QWidget* owner) {
    // The file's line appears only when there is a name, so an empty name leaves no blank line.
    const std::string named = file.empty() ? std::string() : file + "\n";
    dialogs.alarm(platform::AlarmKind::Error);
    dialogs.messageBox({"Could not play the sound file:\n" + named + unplayableReason(file, error),
                        "Sound Preview Error", platform::MessageButtons::Ok,
                        platform::MessageIcon::Error, 1, owner});
}

void showStopBox(QWidget* owner) {
    StopSoundDialog stopBox(owner);
    // exec blocks while the sound plays; the device is closed only after this returns.
    stopBox.exec();
}

int previewFile(EditorServices& services, const std::string& file, QWidget* owner) {
    MediaDevices& devices = services.devices;
    DeviceId device = 0;
    // device stays 0 if opening fails before an id is given, and only a non-zero id is closed
    // below.
    int result = devices.openElement(file, true, true, device);
    if (result == platform::MediaOk) {
        result = devices.play(device, false);
    }
    if (result != platform::MediaOk) {
        if (device != 0) {
            devices.close(device);
        }
        reportUnplayable(services.dialogs, file, result, owner);
        return 0;
    }
    showStopBox(owner);
    devices.close(device);
    return 0;
}

int previewDisc(EditorServices& services, const Slide& slide, QWidget* owner) {
    MediaDevices& devices = services.devices;
    const std::uint32_t offsetMmtime = startOffsetMmtime(slide);
    DeviceId device = 0;
    // Opens the disc drive by type rather than by file. The track position is read only after the
    // check below confirms the disc holds audio.
    devices.openType(platform::DeviceType::CompactDiscAudio, device);
    std::uint32_t isAudio = 0;
    if (devices.statusAudioTrack(device, isAudio) != platform::MediaOk || isAudio != 1) {
        devices.close(device);
        // This box has no owner, unlike the file error, which belongs to the Sound page.
        services.dialogs.messageBox({"Media in CD-ROM Device is not an Audio CD.",
                                     "CD-ROM Media Error", platform::MessageButtons::Ok,
                                     platform::MessageIcon::Warning, 1, nullptr});
        return 1;
    }
    std::uint32_t trackStartMmtime = 0;
    devices.statusTrackPosition(device, slide.cdTrack, trackStartMmtime);
    // The play starts from the track's start plus the offset, e.g. track 3 starting at T, played
    // from T + 90500 ms in the device's time units.
    devices.seek(device, trackStartMmtime + offsetMmtime);
    devices.play(device, false);
    showStopBox(owner);
    devices.close(device);
    return 0;
}

} // namespace

int PreviewSound(Presentation& presentation, Slide& slide, EditorServices& services) {
    // Slot 2 is the Sound page (SettingsWindow::createPage). With the window closed the slots are
    // null and nothing is played.
    auto* soundPage = qobject_cast<SoundPage*>(static_cast<QWidget*>(presentation.pageWindows[2]));
    if (soundPage == nullptr) {
        return 0;
    }
    if (soundPage->waveOrMidiSelected()) {
        // Found as the presenter finds it: from the current folder, else beside the show.
        const std::string named = fieldText(soundPage->soundFileText(), PathString::capacity);
        return previewFile(services, findInFolder(named, showFolder(presentation)), soundPage);
    }
    return previewDisc(services, slide, soundPage);
}

} // namespace marquelle::editor

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscDrive.h"
#include "marquelle/platform/SdlSound.h"

namespace marquelle::platform {

void describeDisc(MediaScript& script) {
    script.hasDiscDevice = false;
    script.trackStartsMmtime.clear();
    script.discEndMmtime = 0;
    const std::unique_ptr<DiscDrive> drive = DiscDrive::open();
    const std::optional<DiscContents> disc = drive ? drive->readContents() : std::nullopt;
    if (!disc) {
        return;
    }
    // The scripted devices number the tracks from 1, as every audio disc does.
    for (const DiscTrackEntry& track : disc->tracks) {
        script.trackStartsMmtime.push_back(discSectorToMmtime(track.firstSector));
    }
    script.discEndMmtime = discSectorToMmtime(disc->leadOutSector);
    script.discIsAudio = disc->tracks.front().audio;
    script.hasDiscDevice = true;
}

} // namespace marquelle::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckShow.h"

#include "ShowOutput.h"
#include "marquelle/platform/Clock.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/present/ShowCheck.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace marquelle::present::program {
namespace {

std::string counted(std::size_t count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

} // namespace

// Only a slide that plays from the compact disc opens the sound back end, and only to ask it.
// The check plays nothing, so SDL's silent audio driver serves: no sound card is needed and none
// is taken from the desktop.
int checkShow(const CommandLine& commandLine) {
    auto clock = platform::makeRealClock();
    const DiscDevicesFactory openDiscDevices =
        [&clock]() -> std::unique_ptr<platform::MediaDevices> {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return platform::makeSdlSoundBackend(*clock, nullptr).devices;
    };
    const ShowCheckReport report =
        present::checkShow(commandLine.show.file, openDiscDevices, commandLine.show.namesFolder);
    for (const std::string& problem : report.problems) {
        std::cout << problem << "\n";
    }
    const std::string slides = counted(static_cast<std::size_t>(report.slidesChecked), "slide");
    if (report.problems.empty()) {
        std::cout << slides << " checked, no problems\n";
        return exitFinished;
    }
    std::cerr << "present: " << counted(report.problems.size(), "problem");
    if (report.slidesChecked > 0) {
        std::cerr << " in " << slides;
    }
    std::cerr << "\n";
    return exitFailed;
}

} // namespace marquelle::present::program

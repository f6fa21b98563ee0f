// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Dialogs.h"
#include "marquelle/platform/MediaDevices.h"
#include "marquelle/platform/Sessions.h"

namespace marquelle::editor {

// What the editor asks of the system: message boxes and file dialogs, starting other programs,
// and the sound devices (its own sounds and the settings window's preview). Its main makes the
// real ones and hands them to the windows and commands, which keep a reference; tests hand in
// scripted and recording ones. Window thread only.
struct EditorServices {
    platform::Dialogs& dialogs;
    platform::Sessions& sessions;
    platform::MediaDevices& devices;
};

} // namespace marquelle::editor

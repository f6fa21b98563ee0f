// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MediaDevices.h"

namespace marquelle::editor {

// The devices the sound preview plays through: the real sound, made on first use, unless other
// devices were installed (tests install recording ones). Window thread only.
platform::MediaDevices& previewDevices();
// Installs `replacement` (nullptr: the real sound again) and returns what was installed before.
platform::MediaDevices* installPreviewDevices(platform::MediaDevices* replacement);

} // namespace marquelle::editor

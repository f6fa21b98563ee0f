// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marquelle::platform {

// Keeps the ALSA library's own error messages off the terminal. Without a sound card, opening
// the audio output makes it print a screenful of them; we say once, in our own words, that the
// show plays silently. SDL loads the library at run time, so it is reached the same way; without
// it there is nothing to quieten.
void quietenAlsaErrors();

} // namespace marquelle::platform

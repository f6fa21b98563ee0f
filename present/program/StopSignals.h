// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marquelle::present::program {

// From here on SIGINT and SIGTERM end the program at once with the status a shell reports for
// them (130, 143), whatever its threads are doing, a message box included. The window, the
// sound and the master volume are the process's own, so its end gives the screen and the sound
// back as the show's own end does; a message box the display library shows from a child
// process goes with it. A signal inherited as ignored stays ignored. Called before
// any other thread starts: they inherit the signals blocked, and one thread of its own waits
// for them.
void endAtOnceOnStopSignals();

} // namespace marquelle::present::program

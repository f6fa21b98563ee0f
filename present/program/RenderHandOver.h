// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marquelle::present::program {

// `present --render` runs the render part in this process's place with the same command line,
// so that only a render loads the video encoders. Returns only when the part cannot be run,
// having said so in one line: the exit status to end with.
int handOverToRender(char** arguments);

} // namespace marquelle::present::program

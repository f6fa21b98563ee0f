// SPDX-License-Identifier: GPL-3.0-or-later
// The render part of present: `present --render` runs it in its own place, so that the live
// program never loads the video encoders. It reads the same command line.
#include "../program/ShowOutput.h"
#include "Render.h"
#include "marquelle/present/CommandLine.h"

#include <iostream>

int main(int argumentCount, char** arguments) {
    using namespace marquelle::present;
    CommandLine commandLine = parseCommandLine(argumentCount, arguments);
    if (commandLine.action != CommandLine::Action::Show || !commandLine.renderFile) {
        std::cerr << "present-render: the render part of present; run it as present --render "
                     "OUT FILE\n";
        return program::exitUsage;
    }
    program::TraceOutput output(commandLine);
    return render::render(commandLine, output);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"

#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace marquelle::editor {

// The show as the editor holds it, in a file of the caller's own in the temporary folder
// (`nameTemplate` as QTemporaryFile takes it) that goes with the returned object: never a file
// left by another run, and never a question about saving. Null when it cannot be written.
std::unique_ptr<QTemporaryFile> writeScratchCopy(const Presentation& presentation,
                                                 const char* nameTemplate);

// The presenter the editor runs: beside the editor first, then on PATH.
QString presentProgram();

} // namespace marquelle::editor

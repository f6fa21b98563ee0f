// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/MessageSink.h"
#include "marquelle/document/Presentation.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace marquelle {

// The name of the editor's defaults file in the current directory, found regardless of case.
inline constexpr const char* defaultsFileName = "PRES.DEF";

// The two folder lines and the `defaults` record. Values that cannot be read keep their fields.
void readDefaultsText(std::string_view text, Presentation& presentation);
void readDefaultsStream(std::istream& in, Presentation& presentation);
std::string defaultsText(const Presentation& presentation);
void writeDefaultsStream(std::ostream& out, const Presentation& presentation);

// Zeroes `defaults` (all but its link), then reads the file. 1 when reading failed, else 0.
int resetDefaults(Presentation& presentation, MessageSink& messages);
// 0, or 1 (and a message) when "PRES.DEF" could not be opened.
int readDefaults(Presentation& presentation, MessageSink& messages);
// 0, or 1 (and a message) when "PRES.DEF" could not be written; the old file stays intact.
// Writes to the existing file's name whatever its case, else to "PRES.DEF".
int writeDefaults(const Presentation& presentation, MessageSink& messages);

} // namespace marquelle

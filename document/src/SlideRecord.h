// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextScanner.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/document/SlideSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace marquelle {

// The eight lines of one slide, shared by the presentation file and the defaults file. False
// when none of its number lines held a number although text was left to read them from: the
// text is not a slide record. A record cut off by the end of the text is not refused.
bool readSlideRecord(TextScanner& scanner, SlideSettings& slide, ReadWidths widths);
void appendSlideRecord(std::string& out, const SlideSettings& slide);

// The most bytes appendSlideRecord writes for one slide: its 35 numbers at their widest
// ("-2147483648" and a space), its three texts full, its eight line ends.
inline constexpr std::size_t largestSlideRecordBytes =
    35 * 12 + 2 * PathString::capacity + DescriptionString::capacity + 8 * 2;

// A text line as held, then CR LF.
void appendTextLine(std::string& out, std::string_view text);
// A number, then CR LF.
void appendNumberLine(std::string& out, std::int32_t number);

} // namespace marquelle

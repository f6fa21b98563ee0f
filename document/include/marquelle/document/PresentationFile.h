// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/MessageSink.h"
#include "marquelle/document/Presentation.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace marquelle {

// The presenter holds `volume` to `fadeInTenths` in 16 bits; the editor in 32.
enum class ReadWidths { Editor, Presenter };

// The largest count line a file may carry: the largest `order` a slide can hold.
inline constexpr std::int32_t maximumSlideCount = 32767;

enum class ReadStatus { Read, Damaged };

// Parses a presentation into an empty list (`slideCount` 0, no slides), replacing `slideCount`
// and the list and nothing else. CR LF and LF line ends are both accepted. An empty text reads
// no slide, nor does a negative count. A damaged file leaves the list empty: a count line that is
// not a number, a count above maximumSlideCount, a record none of whose number lines holds a
// number (a record cut off by the end of the file still reads), too little memory.
ReadStatus readPresentationText(std::string_view text, Presentation& presentation,
                                ReadWidths widths = ReadWidths::Editor);
ReadStatus readPresentationStream(std::istream& in, Presentation& presentation,
                                  ReadWidths widths = ReadWidths::Editor);

// The count line and the slide records, every line ended by CR LF.
std::string presentationText(const Presentation& presentation);
void writePresentationStream(std::ostream& out, const Presentation& presentation);

// Reads the file `fileName` names. 0 when it was read; 1 (and a message) when it could not be
// opened or is damaged.
int readPresentation(Presentation& presentation, MessageSink& messages,
                     ReadWidths widths = ReadWidths::Editor);

// Writes `fileName` through a temporary sibling that replaces it only when every byte is
// stored. 0 on success; 1 (and a message) on any failure, the previous file left intact.
int writePresentation(const Presentation& presentation, MessageSink& messages);

// One slide record (eight lines) in the file's layout, shared with the defaults file.
void writeSlideRecord(std::ostream& out, const Slide& slide);

} // namespace marquelle

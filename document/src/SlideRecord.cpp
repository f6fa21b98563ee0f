// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideRecord.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace marquelle {

namespace {

// Every field keeps the low bits of its width; `narrow` fields keep only 16 of them.
template <typename Field> void storeLowBits(Field& field, std::int64_t value, bool narrow) {
    // With `narrow`, the cast to 16 bits keeps the low 16 bits as a signed value, so 70000 becomes
    // 4464 and 40000 becomes -25536 before the field gets them.
    if (narrow) {
        value = static_cast<std::int16_t>(value);
    }
    // The conversion to the field's own type then keeps as many low bits as that type holds.
    field = static_cast<Field>(value);
}

// What the scans of one record found: numbers, and scans that found text where a number should
// be rather than the end of the text.
struct RecordScan {
    // Counts every number converted over all the scans of one record.
    std::size_t numbers = 0;
    // Set once any scan converted nothing while text was still left, and never cleared again.
    bool textWithoutNumber = false;
};

// One formatted scan of the record: the numbers that converted go to their fields, in order;
// the fields after the first failure keep their values.
template <bool TrailingCharacter, typename... Fields>
void scanFields(TextScanner& scanner, RecordScan& scan, bool narrow, Fields&... fields) {
    // Zero-initialised; only the first `converted` entries are ever stored.
    std::array<std::int64_t, sizeof...(Fields)> values{};
    const std::size_t converted = scanner.scanNumbers(values, TrailingCharacter);
    // The fold below walks the fields in order. Field i gets values[i] only while i is below
    // `converted`, so a scan that stops at its third number leaves the fourth and later fields as
    // they were.
    std::size_t index = 0;
    ((index < converted ? storeLowBits(fields, values[index], narrow) : void(), ++index), ...);
    scan.numbers += converted;
    scan.textWithoutNumber = scan.textWithoutNumber || (converted == 0 && !scanner.atEnd());
}

// A trailing character is taken after the order scan and after each number line but the second.
// After the order it is the space before the image path. After the third number line it is the
// line end, so the readLine for the sound file does not return an empty line.
constexpr bool trailingCharacter = true;
constexpr bool noTrailingCharacter = false;

// Sixteen bytes cover the widest 32-bit number, "-2147483648", which is 11 characters.
void appendNumber(std::string& out, std::int32_t number) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    out.append(digits, result.ptr);
}

// Up to eight numbers, one space apart, then CR LF.
void appendNumbersLine(std::string& out, std::initializer_list<std::int32_t> numbers) {
    // Room for eight numbers of up to 11 characters, each with a separator, plus CR LF.
    char line[8 * 12 + 2];
    char* cursor = line;
    for (const std::int32_t number : numbers) {
        // A space goes before every number but the first, so the line never starts or ends with
        // one.
        if (cursor != line) {
            *cursor++ = ' ';
        }
        // to_chars returns the end of what it wrote, which becomes the place for the next
        // separator.
        cursor = std::to_chars(cursor, std::end(line), number).ptr;
    }
    *cursor++ = '\r';
    *cursor++ = '\n';
    out.append(line, cursor);
}

} // namespace

// The scans follow the layout appendSlideRecord writes: the order and image path on one line, the
// description, two number lines, the sound path, then three number lines.
bool readSlideRecord(TextScanner& scanner, SlideSettings& slide, ReadWidths widths) {
    // Only the two sound number lines are narrowed to 16 bits, and only for the Presenter widths.
    const bool narrowSound = widths == ReadWidths::Presenter;
    RecordScan scan;
    scanFields<trailingCharacter>(scanner, scan, false, slide.order);
    scanner.readLine(slide.imageFile);
    scanner.readLine(slide.description);
    scanFields<noTrailingCharacter>(scanner, scan, false, slide.reserved, slide.delayImage,
                                    slide.delayMin, slide.delaySec, slide.delayTenths,
                                    slide.useSound, slide.fitToScreen, slide.background);
    scanFields<trailingCharacter>(scanner, scan, false, slide.advanceMethod, slide.advanceMin,
                                  slide.advanceSec, slide.advanceTenths, slide.advanceKey,
                                  slide.advanceButton, slide.clearPrevious);
    scanner.readLine(slide.soundFile);
    scanFields<trailingCharacter>(scanner, scan, narrowSound, slide.volume, slide.soundType,
                                  slide.cdTrack, slide.fromMin, slide.fromSec, slide.fromTenths);
    scanFields<trailingCharacter>(
        scanner, scan, narrowSound, slide.startAtImage, slide.startDelayMin, slide.startDelaySec,
        slide.startDelayTenths, slide.fadeIn, slide.fadeInMin, slide.fadeInSec, slide.fadeInTenths);
    scanFields<trailingCharacter>(scanner, scan, false, slide.endWithImage, slide.fadeOut,
                                  slide.fadeOutMin, slide.fadeOutSec, slide.fadeOutTenths);
    // False only when no number converted anywhere and some scan met text. "abc" is refused. A
    // text that ends after the description is accepted, because every later scan stops at the end
    // rather than at text.
    return scan.numbers != 0 || !scan.textWithoutNumber;
}

// The order is written without its own line end. The space after it is the character the order
// scan's trailing read consumes, and the image path follows on the same line.
void appendSlideRecord(std::string& out, const SlideSettings& slide) {
    appendNumber(out, slide.order);
    out += ' ';
    appendTextLine(out, slide.imageFile.view());
    appendTextLine(out, slide.description.view());
    appendNumbersLine(out,
                      {slide.reserved, slide.delayImage, slide.delayMin, slide.delaySec,
                       slide.delayTenths, slide.useSound, slide.fitToScreen, slide.background});
    appendNumbersLine(out,
                      {slide.advanceMethod, slide.advanceMin, slide.advanceSec, slide.advanceTenths,
                       slide.advanceKey, slide.advanceButton, slide.clearPrevious});
    appendTextLine(out, slide.soundFile.view());
    appendNumbersLine(out, {slide.volume, slide.soundType, slide.cdTrack, slide.fromMin,
                            slide.fromSec, slide.fromTenths});
    appendNumbersLine(out, {slide.startAtImage, slide.startDelayMin, slide.startDelaySec,
                            slide.startDelayTenths, slide.fadeIn, slide.fadeInMin, slide.fadeInSec,
                            slide.fadeInTenths});
    appendNumbersLine(out, {slide.endWithImage, slide.fadeOut, slide.fadeOutMin, slide.fadeOutSec,
                            slide.fadeOutTenths});
}

// Written as held, with no check for line breaks inside `text`.
void appendTextLine(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

void appendNumberLine(std::string& out, std::int32_t number) {
    appendNumber(out, number);
    out += "\r\n";
}

} // namespace marquelle

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideFixtures.h"
#include "marquelle/document/PresentationFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace marquelle {
namespace {

using testing::appendDistinctSlides;
using testing::forEachNumber;
using testing::Limits;
using testing::listLength;

// Removes every carriage return, turning CRLF text into LF-only text.
std::string lfOnly(std::string text) {
    std::string result;
    for (const char character : text) {
        if (character != '\r') {
            result += character;
        }
    }
    return result;
}

// Reads `text` into a fresh presentation.
std::unique_ptr<Presentation> readText(const std::string& text,
                                       ReadWidths widths = ReadWidths::Editor,
                                       ReadStatus expected = ReadStatus::Read) {
    // Checks the read status but returns the presentation whatever it was, so callers can inspect
    // what a damaged read left.
    auto presentation = std::make_unique<Presentation>();
    std::istringstream in(text);
    EXPECT_EQ(readPresentationStream(in, *presentation, widths), expected);
    return presentation;
}

std::string writeText(const Presentation& presentation) {
    std::ostringstream out;
    writePresentationStream(out, presentation);
    return out.str();
}

struct RoundTripCase {
    const char* name;
    std::function<void(Slide&)> fill;
};

class PresentationRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The slide under test sits between two ordinary slides, so a record read out of step shows.
TEST_P(PresentationRoundTrip, ReadsBackWhatWasWritten) {
    Presentation original;
    appendDistinctSlides(original, 1);
    GetParam().fill(appendSlide(original));
    appendDistinctSlides(original, 1);

    // The text that was read must also write out byte for byte the same, so nothing is lost or
    // normalised on the way.
    const std::string text = writeText(original);
    const auto read = readText(text);

    ASSERT_EQ(read->slideCount, 3);
    ASSERT_EQ(listLength(*read), 3);
    for (std::int32_t position = 1; position <= 3; ++position) {
        EXPECT_TRUE(sameSettings(*slideAt(*read, position), *slideAt(original, position)))
            << "slide " << position;
    }
    EXPECT_EQ(writeText(*read), text);
}

// Maximum sets every number to its type's largest value and each text to capacity; Minimum and
// MinusOne cover the negative ends; the text cases check that leading and trailing spaces, digits,
// backslashes and bytes above 127 are kept as given.
INSTANTIATE_TEST_SUITE_P(
    Fields, PresentationRoundTrip,
    ::testing::Values(RoundTripCase{"AllZero", [](Slide&) {}},
                      RoundTripCase{"Maximum",
                                    [](Slide& slide) {
                                        forEachNumber(slide, [](auto& field) {
                                            field = Limits<decltype(field)>::max();
                                        });
                                        slide.imageFile = std::string(PathString::capacity, 'i');
                                        slide.description =
                                            std::string(DescriptionString::capacity, 'd');
                                        slide.soundFile = std::string(PathString::capacity, 's');
                                    }},
                      RoundTripCase{"Minimum",
                                    [](Slide& slide) {
                                        forEachNumber(slide, [](auto& field) {
                                            field = Limits<decltype(field)>::min();
                                        });
                                    }},
                      RoundTripCase{"MinusOne",
                                    [](Slide& slide) {
                                        forEachNumber(slide, [](auto& field) { field = -1; });
                                    }},
                      RoundTripCase{"LeadingAndTrailingSpaces",
                                    [](Slide& slide) {
                                        slide.imageFile = "  /pictures/two spaces.bmp";
                                        slide.description = "  spaced out  ";
                                        slide.soundFile = "  /sounds/a.wav ";
                                    }},
                      RoundTripCase{"TextThatLooksLikeNumbers",
                                    [](Slide& slide) {
                                        slide.imageFile = "-5";
                                        slide.description = "1 2 3";
                                        slide.soundFile = "42";
                                    }},
                      RoundTripCase{"BackslashesAndEightBitText",
                                    [](Slide& slide) {
                                        slide.imageFile = "C:\\PICS\\A.BMP";
                                        slide.description = "caf\xe9 \xfc\xdf";
                                        slide.soundFile = "C:\\A\\B.WAV";
                                    }}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// A record is nine lines: the order, a space and the image path, the description, eight numbers,
// seven numbers, the sound path, then six, eight and five numbers. An empty image path still
// leaves the space, as "2 " shows, and an empty presentation is only its count line.
TEST(PresentationText, IsWrittenByteForByteWithCrLf) {
    Presentation presentation;
    Slide& slide = appendSlide(presentation);
    slide.order = 1;
    slide.imageFile = "C:\\PICS\\A.BMP";
    slide.description = "Sunrise";
    // In line three these fill the second to fourth places; the first, reserved, stays 0.
    slide.delayImage = 1;
    slide.delayMin = -1;
    slide.delaySec = 2;
    slide.advanceMethod = Keyboard;
    slide.advanceKey = 1;
    slide.soundFile = "/sounds/dawn.wav";
    slide.volume = 80;
    slide.soundType = 1;
    // fadeIn, fadeInSec and fadeInTenths are the fifth, seventh and eighth numbers of line seven:
    // "0 0 0 0 1 0 2 5".
    slide.fadeIn = 1;
    slide.fadeInSec = 2;
    slide.fadeInTenths = 5;
    slide.endWithImage = 1;
    slide.fadeOutTenths = 3;
    Slide& second = appendSlide(presentation);
    second.order = 2;

    EXPECT_EQ(writeText(presentation), "2\r\n"
                                       "1 C:\\PICS\\A.BMP\r\n"
                                       "Sunrise\r\n"
                                       "0 1 -1 2 0 0 0 0\r\n"
                                       "1 0 0 0 1 0 0\r\n"
                                       "/sounds/dawn.wav\r\n"
                                       "80 1 0 0 0 0\r\n"
                                       "0 0 0 0 1 0 2 5\r\n"
                                       "1 0 0 0 3\r\n"
                                       "2 \r\n"
                                       "\r\n"
                                       "0 0 0 0 0 0 0 0\r\n"
                                       "0 0 0 0 0 0 0\r\n"
                                       "\r\n"
                                       "0 0 0 0 0 0\r\n"
                                       "0 0 0 0 0 0 0 0\r\n"
                                       "0 0 0 0 0\r\n");
    EXPECT_EQ(writeText(Presentation{}), "0\r\n");
}

TEST(PresentationText, LfAloneAndStrayCarriageReturnsReadLikeCrLf) {
    Presentation original;
    appendDistinctSlides(original, 3);
    const std::string text = writeText(original);
    std::string strayCarriageReturns = text;
    // 14 is the length of "Slide number 1"; putting \r after it makes that line end in \r\r\n.
    strayCarriageReturns.replace(strayCarriageReturns.find("Slide number 1"), 14,
                                 "Slide number 1\r");

    // Both variants must read as the same document, so their rewrite equals the CRLF original.
    for (const std::string& variant : {lfOnly(text), strayCarriageReturns}) {
        const auto read = readText(variant);
        EXPECT_EQ(writeText(*read), text);
    }
}

TEST(PresentationText, MissingRecordsReadAsZeroSlides) {
    Presentation original;
    appendDistinctSlides(original, 1);
    std::string text = writeText(original);
    // The count 1 becomes 3 with only one record present: the two missing records become zero
    // slides and the read still succeeds.
    text.replace(0, 1, "3");

    const auto read = readText(text);

    ASSERT_EQ(read->slideCount, 3);
    ASSERT_EQ(listLength(*read), 3);
    EXPECT_TRUE(sameSettings(*slideAt(*read, 1), *original.firstSlide));
    EXPECT_TRUE(sameSettings(*slideAt(*read, 2), Slide{}));
    EXPECT_TRUE(sameSettings(*slideAt(*read, 3), Slide{}));
}

TEST(PresentationText, ExtraRecordsAreIgnored) {
    Presentation original;
    appendDistinctSlides(original, 3);
    std::string text = writeText(original);
    // With the count lowered to 2, the third record is never read and no slide is made for it.
    text.replace(0, 1, "2");

    const auto read = readText(text);

    EXPECT_EQ(read->slideCount, 2);
    EXPECT_EQ(listLength(*read), 2);
}

TEST(PresentationText, OverlongTextLinesKeepTheirStartAndDropTheRest) {
    Presentation original;
    appendDistinctSlides(original, 2);
    std::string text = writeText(original);
    const std::string longImage(300, 'i');
    const std::string longDescription(100, 'd');
    // 20 and 14 are the lengths of the replaced image path and description; the replacements are
    // 300 and 100 characters, past the 256 and 80 that are kept.
    text.replace(text.find("/pictures/slide0.bmp"), 20, longImage);
    text.replace(text.find("Slide number 0"), 14, longDescription);

    const auto read = readText(text);

    ASSERT_EQ(read->slideCount, 2);
    const Slide& first = *read->firstSlide;
    EXPECT_EQ(first.imageFile, longImage.substr(0, 256));
    EXPECT_EQ(first.description, longDescription.substr(0, 80));
    // The fields after the cut texts, and the whole next slide, still match, so the dropped tails
    // did not shift the rest of the record.
    EXPECT_EQ(first.reserved, original.firstSlide->reserved);
    EXPECT_EQ(first.soundFile, original.firstSlide->soundFile);
    EXPECT_TRUE(sameSettings(*first.next, *original.firstSlide->next));
}

struct CountCase {
    const char* text;
    ReadStatus status;
    std::int32_t slideCount;
};

class PresentationCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PresentationCount, IsBoundedAndNeverNegative) {
    const CountCase& row = GetParam();
    const auto read = readText(row.text, ReadWidths::Editor, row.status);
    EXPECT_EQ(read->slideCount, row.slideCount);
    EXPECT_EQ(listLength(*read), row.slideCount);
}

// Rows: an empty or blank count reads as zero slides; "x" is damaged; -3 reads as zero slides, not
// damage; the count may follow blank lines and leading spaces; 32767 is accepted, while 32768 and
// 4294967297 are damaged, unlike a field, where 4294967297 keeps its low bits, 1.
INSTANTIATE_TEST_SUITE_P(Lines, PresentationCount,
                         ::testing::Values(CountCase{"", ReadStatus::Read, 0},
                                           CountCase{" \r\n\n", ReadStatus::Read, 0},
                                           CountCase{"x\r\n", ReadStatus::Damaged, 0},
                                           CountCase{"0\r\n", ReadStatus::Read, 0},
                                           CountCase{"-3\r\n", ReadStatus::Read, 0},
                                           CountCase{"  \r\n 2", ReadStatus::Read, 2},
                                           CountCase{"32767\r\n", ReadStatus::Read, 32767},
                                           CountCase{"32768\r\n", ReadStatus::Damaged, 0},
                                           CountCase{"4294967297\r\n", ReadStatus::Damaged, 0}));

struct NotAShowCase {
    const char* name;
    std::string text;
};

class NotAShow : public ::testing::TestWithParam<NotAShowCase> {};

TEST_P(NotAShow, IsDamagedAndReadsNoSlide) {
    // Presenter widths are used here; each text must be rejected as a whole, leaving no slide.
    const auto read = readText(GetParam().text, ReadWidths::Presenter, ReadStatus::Damaged);
    EXPECT_EQ(read->slideCount, 0);
    EXPECT_EQ(read->firstSlide, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NotAShow,
    ::testing::Values(
        NotAShowCase{"Notes", "Things to take:\nsun cream\n2 towels\n"},
        NotAShowCase{"Bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\x01", 18)},
        NotAShowCase{"CountThenWords", "2\nred\ngreen\nblue\nyellow\nwhite\nblack\n"
                                       "grey\npink\nbrown\n"},
        // The first record is whole; the second has words where its numbers belong.
        NotAShowCase{"SecondRecordOfWords", "2\r\n1 a.bmp\r\nA\r\n0 0 0 0 0 0 0 0\r\n"
                                            "0 0 0 0 0 0 0\r\n\r\n0 0 0 0 0 0\r\n"
                                            "0 0 0 0 0 0 0 0\r\n0 0 0 0 0\r\nb.bmp\r\n"
                                            "B\r\nnone\r\nnone\r\n\r\nnone\r\nnone\r\n"
                                            "none\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresentationText, ARecordCutOffAfterItsFirstLineStillReads) {
    // Only the count and the first line of slide one are present; its other fields and all of
    // slide two stay zero.
    const auto read = readText("2\r\n4 a.bmp\r\n");

    ASSERT_EQ(read->slideCount, 2);
    EXPECT_EQ(read->firstSlide->order, 4);
    EXPECT_EQ(read->firstSlide->imageFile, "a.bmp");
    EXPECT_TRUE(sameSettings(*slideAt(*read, 2), Slide{}));
}

TEST(PresentationText, AFailedNumberEndsItsScanAndTheNextScanStartsThere) {
    // Trace: the line-3 scan takes reserved 1 and delayImage 2, then stops at x, so delayMin stays
    // 0; the next scan starts at that x, and the sound path then reads as x; the six-number scan
    // takes 3 to 8, and the eight-number scan gets 9 before failing on "sound".
    const auto read = readText("1\n"
                               "7 image\n"
                               "text\n"
                               "1 2 x\n"
                               "3 4 5 6 7 8 9\n"
                               "sound\n");

    ASSERT_EQ(read->slideCount, 1);
    const Slide& slide = *read->firstSlide;
    EXPECT_EQ(slide.order, 7);
    EXPECT_EQ(slide.imageFile, "image");
    EXPECT_EQ(slide.description, "text");
    EXPECT_EQ(slide.reserved, 1);
    EXPECT_EQ(slide.delayImage, 2);
    EXPECT_EQ(slide.delayMin, 0);
    EXPECT_EQ(slide.advanceMethod, 0); // line 4 fails at once on the 'x'
    EXPECT_EQ(slide.soundFile, "x");
    EXPECT_EQ(slide.volume, 3);
    EXPECT_EQ(slide.fromTenths, 8);
    EXPECT_EQ(slide.startAtImage, 9); // after 9 the scan fails on "sound"
    EXPECT_EQ(slide.startDelayMin, 0);
    EXPECT_EQ(slide.endWithImage, 0);
}

TEST(PresentationText, ALoneSignIsConsumedAndEndsTheScan) {
    // In "- 5" the lone sign is consumed and ends the line-3 scan, leaving reserved 0; the line-4
    // scan resumes after it and reads 5 as advanceMethod.
    const auto read = readText("1\n1 \n\n- 5\n");

    ASSERT_EQ(read->slideCount, 1);
    EXPECT_EQ(read->firstSlide->reserved, 0);
    EXPECT_EQ(read->firstSlide->advanceMethod, 5);
}

TEST(PresentationText, TheCharacterAfterTheNumbersIsExactlyOne) {
    // A space after line 4's last number is the dropped character; the sound path is then
    // the empty rest of that line.
    const auto read = readText("1\n1 \n\n0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 \n5 1 2 3 4 5\n");

    ASSERT_EQ(read->slideCount, 1);
    EXPECT_EQ(read->firstSlide->advanceMethod, 1);
    EXPECT_TRUE(read->firstSlide->soundFile.empty());
    EXPECT_EQ(read->firstSlide->volume, 5);
    EXPECT_EQ(read->firstSlide->fromTenths, 5);
}

struct WidthCase {
    const char* name;
    int line; // 3, 4, 6, 7 or 8 of the record
    const char* numbers;
    std::function<std::int32_t(const Slide&)> field;
    std::int32_t editorValue;
    std::int32_t presenterValue;
};

class FieldWidth : public ::testing::TestWithParam<WidthCase> {};

// Each row is read twice, once with editor widths and once with presenter widths; the stored value
// is the number's low bits for the field's width, read as signed.
TEST_P(FieldWidth, KeepsTheLowBitsOfTheField) {
    const WidthCase& row = GetParam();
    // Index i holds line i of the record as numbered in WidthCase; entries 0 to 2 and 5 are
    // unused, since the text below writes the count, "1 ", an empty description and an empty sound
    // path itself.
    std::string lines[9] = {"",
                            "",
                            "",
                            "0 0 0 0 0 0 0 0",
                            "0 0 0 0 0 0 0",
                            "",
                            "0 0 0 0 0 0",
                            "0 0 0 0 0 0 0 0",
                            "0 0 0 0 0"};
    lines[row.line] = row.numbers;
    // Only the chosen line differs from all zeros, so each row changes a single field.
    const std::string text = "1\r\n1 \r\n\r\n" + lines[3] + "\r\n" + lines[4] + "\r\n\r\n" +
                             lines[6] + "\r\n" + lines[7] + "\r\n" + lines[8] + "\r\n";

    const auto editor = readText(text, ReadWidths::Editor);
    const auto presenter = readText(text, ReadWidths::Presenter);

    ASSERT_EQ(editor->slideCount, 1);
    ASSERT_EQ(presenter->slideCount, 1);
    EXPECT_EQ(row.field(*editor->firstSlide), row.editorValue);
    EXPECT_EQ(row.field(*presenter->firstSlide), row.presenterValue);
}

// The lowest int32, which 2147483648 becomes in a 32-bit field.
constexpr std::int32_t int32Minimum = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Numbers, FieldWidth,
    ::testing::Values(
        WidthCase{"Int16Above", 3, "0 0 70000", [](const Slide& s) { return s.delayMin; }, 4464,
                  4464},
        WidthCase{"Int16Below", 3, "0 0 -32769", [](const Slide& s) { return s.delayMin; }, 32767,
                  32767},
        WidthCase{"Int16AllOnes", 8, "65535", [](const Slide& s) { return s.endWithImage; }, -1,
                  -1},
        WidthCase{"Int8Above", 4, "0 0 0 0 257", [](const Slide& s) { return s.advanceKey; }, 1, 1},
        WidthCase{"Int8Sign", 4, "0 0 0 0 128", [](const Slide& s) { return s.advanceKey; }, -128,
                  -128},
        WidthCase{"Int32Above", 4, "0 2147483648", [](const Slide& s) { return s.advanceMin; },
                  int32Minimum, int32Minimum},
        WidthCase{"Int32Wraps", 4, "0 4294967297", [](const Slide& s) { return s.advanceMin; }, 1,
                  1},
        WidthCase{"SaturatesHigh", 4, "0 99999999999999999999999",
                  [](const Slide& s) { return s.advanceMin; }, -1, -1},
        WidthCase{"SaturatesLow", 4, "0 -99999999999999999999999",
                  [](const Slide& s) { return s.advanceMin; }, 0, 0},
        WidthCase{"SoundFieldEditorVersusPresenter", 6, "70000",
                  [](const Slide& s) { return s.volume; }, 70000, 4464},
        WidthCase{"LastSoundFieldNegative", 7, "0 0 0 0 0 0 0 -70000",
                  [](const Slide& s) { return s.fadeInTenths; }, -70000, -4464},
        WidthCase{"FadeOutIsSixteenBitsInBoth", 8, "0 0 70000",
                  [](const Slide& s) { return s.fadeOutMin; }, 4464, 4464}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/CommandLine.h"
#include "marquelle/platform/ProgramVersion.h"

#include <algorithm>
#include <charconv>
#include <getopt.h>
#include <limits>
#include <string>
#include <vector>

namespace marquelle::present {

namespace {

// Turns the program's arguments into a CommandLine. Parser keeps its own copies of the arguments
// and builds both the getopt_long table and its short-option string from the single optionRows
// list. parse then passes each option to its row's member function, which fills result_ or
// refuses, and gathers the positional arguments. After the loop come, in order, the conflict
// checks, the render screen, the reading of FILE, START and CYCLE, and the dry-run defaults, each
// only while the action is still Show. usageText prints the same rows, and these two constants are
// the dry run's default press delay in milliseconds and its default pass limit.
constexpr std::int64_t dryRunPressAfterMs = 1000;
constexpr std::int32_t dryRunPassLimit = 2;

// The C locale's white space: space, tab, newline, vertical tab, form feed and carriage return, as
// readDecimal skips them.
bool isSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

// Strict reading for option values: "+5", " 5" and "5ms" fail the parse or the end check, "-5"
// parses but is refused as negative, empty text fails, and a value past int64 reports an error.
std::optional<std::int64_t> readCount(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// An optional sign and digits, nothing else.
bool isWholeNumber(std::string_view text) {
    // A lone sign or empty text is no number: the sign is removed first and the rest must be
    // non-empty digits.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char character) {
        return character >= '0' && character <= '9';
    });
}

bool isCycleFlag(std::string_view text) {
    // Only texts reading as 0 or 1, such as "1", "01" or "+0", count as a flag; "2" or "1x" do
    // not.
    return isWholeNumber(text) && (readDecimal(text) == 0 || readDecimal(text) == 1);
}

// "X,Y": two whole numbers, each may be negative (a monitor left of or above the first).
std::optional<platform::PointerPosition> readPoint(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto coordinate = [](std::string_view part) -> std::optional<std::int32_t> {
        // Handling the sign here keeps readCount non-negative; "-0" reads as 0, while "--5" fails
        // because readCount rejects "-5".
        const bool negative = part.starts_with('-');
        const auto count = readCount(negative ? part.substr(1) : part);
        // 1 << 24 is 16777216; a larger coordinate is refused, so the negation always fits in
        // int32.
        constexpr std::int64_t largest = 1 << 24;
        if (!count || *count > largest) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(negative ? -*count : *count);
    };
    // Everything after the first comma is y, so "1,2,3" fails because readCount rejects "2,3".
    const auto x = coordinate(text.substr(0, comma));
    const auto y = coordinate(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return platform::PointerPosition{*x, *y};
}

std::optional<platform::Size> readScreen(std::string_view text) {
    // The first lowercase x splits the text: "1024x768" gives 1024 by 768, while "1024X768" and
    // "x768" are refused.
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = readCount(text.substr(0, cross));
    const auto height = readCount(text.substr(cross + 1));
    // Each side lies in 1..65535; the tighter limit for a render is applied later by renderScreen.
    constexpr std::int64_t largest = 65535;
    if (!width || !height || *width < 1 || *height < 1 || *width > largest || *height > largest) {
        return std::nullopt;
    }
    return platform::Size{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

class Parser;

// One option of the command line. The getopt table and the usage are both made from this list,
// so an option is added in one place.
struct OptionRow {
    const char* longName;
    char shortName;        // 0: long form only
    const char* valueName; // nullptr: the option takes no value
    const char* help;      // lines of the usage, '\n' between them
    // Called with the option's value, or an empty view for options that take none; a setter
    // refuses by calling refuse, which ends the parse.
    void (Parser::*apply)(std::string_view value);
};

class Parser {
  public:
    // Copies the arguments so that getopt_long, which wants mutable char pointers, never touches
    // the caller's; with no arguments, or a null one, "present" is used, so index 0 always exists
    // as the program name.
    Parser(int argumentCount, const char* const* arguments) {
        for (int index = 0; index < std::max(argumentCount, 1); ++index) {
            text_.emplace_back(index < argumentCount && arguments[index] != nullptr
                                   ? arguments[index]
                                   : "present");
        }
        // The pointers are taken only after text_ is complete, since growing text_ could move the
        // strings' characters; pointers_ ends with nullptr as argv does.
        for (std::string& argument : text_) {
            pointers_.push_back(argument.data());
        }
        pointers_.push_back(nullptr);
    }

    CommandLine parse();

    // Help, version and monitor listing set the action, which also ends the parse loop at that
    // option.
    void help(std::string_view) { result_.action = CommandLine::Action::Help; }
    void version(std::string_view) { result_.action = CommandLine::Action::Version; }
    void listMonitors(std::string_view) { result_.action = CommandLine::Action::ListMonitors; }

    void monitor(std::string_view text) {
        if (const auto number = readMonitorNumber(text)) {
            result_.monitor = *number;
        } else {
            refuse("--monitor needs a monitor's number (1, 2, ...), not \"" + std::string(text) +
                   "\"");
        }
    }
    void awayFrom(std::string_view text) {
        if (const auto point = readPoint(text)) {
            result_.awayFrom = *point;
        } else {
            refuse("--away-from needs a point of the screen X,Y, not \"" + std::string(text) +
                   "\"");
        }
    }
    void dryRun(std::string_view) { result_.dryRun = true; }
    void check(std::string_view) { result_.check = true; }
    void trace(std::string_view text) { result_.traceFile = std::string(text); }
    // The output name is stored as given; renderScreen, the conflict checks and
    // applyDryRunDefaults act on its presence.
    void render(std::string_view text) { result_.renderFile = std::string(text); }
    void progress(std::string_view) { result_.progress = true; }
    void baseDir(std::string_view text) { result_.show.namesFolder = std::string(text); }

    // Any count of 0 or more milliseconds is taken, and a repeated option keeps the last one.
    void pressAfter(std::string_view text) {
        if (const auto delayMs = readCount(text)) {
            result_.show.pressAfterMs = *delayMs;
        } else {
            refuse("--press-after needs milliseconds, not \"" + std::string(text) + "\"");
        }
    }

    // Each --inputs adds to the presses of earlier ones rather than replacing them, and marks
    // inputs as given so applyDryRunDefaults adds no press delay.
    void inputs(std::string_view text) {
        if (auto parsed = parseScheduledInputs(text)) {
            result_.show.inputs.insert(result_.show.inputs.end(), parsed->begin(), parsed->end());
            inputsGiven_ = true;
        } else {
            refuse("--inputs needs MS:KEY,MS:KEY... with MS from 0 to " +
                   std::to_string(latestInputMs) +
                   " and the keys Space, Enter, Backspace, Escape, G, Q, g, q, left, right, "
                   "middle, PageDown, PageUp, Right, Left, Down, Up, P, B, Period");
        }
    }

    // screenGiven_ tells renderScreen that the size was chosen, so it is checked rather than set
    // to 1920x1080.
    void screen(std::string_view text) {
        if (const auto size = readScreen(text)) {
            result_.screen = *size;
            screenGiven_ = true;
        } else {
            refuse("--screen needs WIDTHxHEIGHT, not \"" + std::string(text) + "\"");
        }
    }

    void passes(std::string_view text) {
        const auto count = readCount(text);
        // From 1 to INT32_MAX passes; 0 is refused.
        if (count && *count >= 1 && *count <= std::numeric_limits<std::int32_t>::max()) {
            result_.show.passLimit = static_cast<std::int32_t>(*count);
            passesGiven_ = true;
        } else {
            refuse("--passes needs a number of passes, not \"" + std::string(text) + "\"");
        }
    }

  private:
    // The first refusal is the one reported: a non-Show action ends the loop, and every later step
    // in parse runs only while the action is Show.
    void refuse(std::string why) {
        result_.action = CommandLine::Action::Refuse;
        result_.refusal = std::move(why);
    }

    // START may be negative (it then means the first slide): a minus sign followed by a digit
    // is a number, not an option.
    [[nodiscard]] bool atNegativeNumber() const {
        // optind below 1 means getopt has not started, and past the last argument there is nothing
        // left to look at.
        if (optind < 1 || optind >= static_cast<int>(text_.size())) {
            return false;
        }
        const std::string& argument = text_[static_cast<std::size_t>(optind)];
        // "-5" qualifies, while "-x" and a lone "-" do not; text_ can be indexed by optind
        // because, with '-' leading the short options, GNU getopt keeps the arguments in order.
        return argument.size() >= 2 && argument[0] == '-' && argument[1] >= '0' &&
               argument[1] <= '9';
    }

    void unknown(int shortName);
    void renderScreen();
    void takePositional();
    void applyDryRunDefaults();

    std::vector<std::string> text_;
    std::vector<char*> pointers_;
    // Views into text_, valid as long as the Parser is; FILE is copied into result_ as a string.
    std::vector<std::string_view> positional_;
    CommandLine result_;
    // These record whether the user gave the option, since a value alone cannot tell a default
    // from the same value chosen.
    bool inputsGiven_ = false;
    bool passesGiven_ = false;
    bool screenGiven_ = false;
};

// Long-only options get getopt values above every character.
constexpr int firstLongOnlyValue = 256;

// Built once on first use and shared by parse, unknown and usageText, so getopt values taken from
// a row's index agree everywhere; the usage lists rows in this order.
const std::vector<OptionRow>& optionRows() {
    static const std::vector<OptionRow> rows{
        {"dry-run", 0, nullptr,
         "play on a virtual clock, without window or sound, and print the\n"
         "show's trace on standard output",
         &Parser::dryRun},
        {"check", 0, nullptr,
         "show nothing: check that every slide's picture, sound file and\n"
         "compact-disc track can be used; one line per problem on\n"
         "standard output, exit status 1 if there is any",
         &Parser::check},
        {"press-after", 0, "MS",
         "press every armed input MS milliseconds after it is armed\n(dry run default 1000)",
         &Parser::pressAfter},
        {"inputs", 0, "LIST",
         "press inputs at clock times: MS:KEY,MS:KEY... with KEY one of\n"
         "Space Enter Backspace Escape G Q g q left right middle\n"
         "PageDown PageUp Right Left Down Up P B Period",
         &Parser::inputs},
        {"screen", 0, "WxH", "the dry run's screen size (default 1024x768)", &Parser::screen},
        {"passes", 0, "N", "end a cycling show after N passes (dry run default 2)",
         &Parser::passes},
        {"trace", 0, "FILE", "write the show's trace to FILE (also MARQUELLE_TRACE)",
         &Parser::trace},
        {"render", 0, "OUT",
         "play as --dry-run does and write the show to the video OUT:\n"
         ".mp4 (H.264, AAC), .webm (VP9, Opus) or .mkv (lossless);\n"
         "screen 1920x1080 unless --screen says otherwise (even sizes\n"
         "up to 7680x4320); an existing OUT is replaced, unless the\n"
         "show uses it",
         &Parser::render},
        {"progress", 0, nullptr, "with --render: print \"progress MS TOTAL_MS\" lines",
         &Parser::progress},
        {"monitor", 0, "N",
         "show on monitor N (also MARQUELLE_MONITOR); without it the only\n"
         "monitor, or one the mouse pointer is not on",
         &Parser::monitor},
        {"away-from", 0, "X,Y",
         "without --monitor, avoid the monitor holding the point X,Y of\n"
         "the screen instead of the mouse pointer's",
         &Parser::awayFrom},
        {"list-monitors", 0, nullptr, "print the monitors, one a line, and exit",
         &Parser::listMonitors},
        {"base-dir", 0, "DIR",
         "look for relative picture and sound names in DIR when they are\n"
         "not in the current folder (default: the folder of FILE)",
         &Parser::baseDir},
        {"help", 'h', nullptr, "print this help and exit", &Parser::help},
        {"version", 'V', nullptr, "print the version and exit", &Parser::version},
    };
    return rows;
}

// A row's value is its short letter or 256 plus its index: dry-run, the first row, is 256, and
// help is 'h'. Values from 256 up cannot be confused with 1, '?' or ':', which getopt_long returns
// for other cases.
int getoptValue(const OptionRow& row, std::size_t index) {
    return row.shortName != 0 ? row.shortName : firstLongOnlyValue + static_cast<int>(index);
}

void Parser::unknown(int shortName) {
    // The option just read sits one before optind.
    const int given = optind - 1;
    const std::vector<OptionRow>& rows = optionRows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // A known option refused: one that takes no value was given one ("--help=x").
        if (shortName != 0 && getoptValue(rows[index], index) == shortName) {
            refuse(std::string("option --") + rows[index].longName + " takes no value");
            return;
        }
    }
    // An unknown short option, as in -x, comes back in optopt.
    if (shortName != 0) {
        refuse(std::string("unknown option '-") + static_cast<char>(shortName) + "'");
    } else if (given >= 1 && given < static_cast<int>(text_.size())) {
        const std::string& argument = text_[static_cast<std::size_t>(given)];
        refuse("unknown option '" + argument.substr(0, argument.find('=')) + "'");
    } else {
        refuse("unknown option");
    }
}

CommandLine Parser::parse() {
    const std::vector<OptionRow>& rows = optionRows();
    std::vector<option> table;
    // '-': every argument in order, the positional ones as value 1; ':': a missing value is
    // told apart from an unknown option.
    std::string shortOptions = "-:";
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const OptionRow& row = rows[index];
        // A value is required, so "--trace" as the last argument is reported as needing a value
        // rather than read as empty.
        const int hasValue = row.valueName != nullptr ? required_argument : no_argument;
        // A null flag pointer makes getopt_long return the value itself.
        table.push_back({row.longName, hasValue, nullptr, getoptValue(row, index)});
        if (row.shortName != 0) {
            shortOptions += row.shortName;
            // A short letter that takes a value is followed by ':', as getopt expects.
            if (row.valueName != nullptr) {
                shortOptions += ':';
            }
        }
    }
    // The table must end with an entry whose name is null.
    table.push_back({nullptr, 0, nullptr, 0});

    // Setting 0 rather than 1 also makes GNU getopt re-read the short options and reset its
    // scanning state.
    optind = 0; // start afresh, also after an earlier parse
    opterr = 0; // the refusal below says what is wrong
    const int count = static_cast<int>(text_.size());
    // The loop runs until the arguments end or the action leaves Show, so arguments after --help
    // or a refusal are never read.
    while (result_.action == CommandLine::Action::Show) {
        // This is checked before getopt, which would read "-1" as the unknown short option '1';
        // optind is advanced by hand past it.
        if (atNegativeNumber()) {
            positional_.push_back(text_[static_cast<std::size_t>(optind++)]);
            continue;
        }
        const int value =
            getopt_long(count, pointers_.data(), shortOptions.c_str(), table.data(), nullptr);
        if (value == -1) {
            // After "--" the rest are positional.
            for (int index = std::max(optind, 1); index < count; ++index) {
                positional_.push_back(text_[static_cast<std::size_t>(index)]);
            }
            break;
        }
        // In '-' mode each non-option argument comes back as 1, with optarg pointing at it inside
        // text_.
        if (value == 1) {
            positional_.push_back(optarg);
        } else if (value == '?') {
            unknown(optopt);
        } else if (value == ':') {
            refuse("option " + std::string(text_[static_cast<std::size_t>(optind - 1)]) +
                   " needs a value");
        } else {
            // Each row's value is unique, so exactly one setter is called; optarg is null for
            // options without a value.
            for (std::size_t index = 0; index < rows.size(); ++index) {
                if (getoptValue(rows[index], index) == value) {
                    (this->*rows[index].apply)(optarg != nullptr ? optarg : "");
                }
            }
        }
    }
    // These pairs are refused only after every option is read, so their order on the command line
    // does not matter.
    if (result_.action == CommandLine::Action::Show && result_.check && result_.dryRun) {
        refuse("--check and --dry-run cannot be combined");
    }
    if (result_.action == CommandLine::Action::Show && result_.renderFile &&
        (result_.check || result_.dryRun)) {
        refuse("--render cannot be combined with --check or --dry-run");
    }
    // The screen size is settled before the positional arguments, and only for a render; a refusal
    // here skips reading FILE.
    if (result_.action == CommandLine::Action::Show && result_.renderFile) {
        renderScreen();
    }
    if (result_.action == CommandLine::Action::Show) {
        takePositional();
        applyDryRunDefaults();
    }
    return result_;
}

// Either side beyond these limits is refused, so 7680x4322 fails on its height.
constexpr platform::Size largestVideo{7680, 4320};

// A video is 1920x1080 unless told, and its encoders take even sizes only.
void Parser::renderScreen() {
    // Unless --screen was given, 1920x1080 replaces the dry run's default; an odd side such as
    // 1921x1080 is refused.
    if (!screenGiven_) {
        result_.screen = {1920, 1080};
    } else if (result_.screen.width % 2 != 0 || result_.screen.height % 2 != 0) {
        refuse("--screen for --render needs an even width and height, not " +
               std::to_string(result_.screen.width) + "x" + std::to_string(result_.screen.height));
    } else if (result_.screen.width > largestVideo.width ||
               result_.screen.height > largestVideo.height) {
        // Beyond it no level of the video standards holds the picture, and players refuse it.
        refuse("--screen for --render is at most " + std::to_string(largestVideo.width) + "x" +
               std::to_string(largestVideo.height) + ", not " +
               std::to_string(result_.screen.width) + "x" + std::to_string(result_.screen.height));
    }
}

void Parser::takePositional() {
    // Without FILE the parse is refused and no START or CYCLE is read.
    if (positional_.empty()) {
        refuse("no presentation FILE given");
        return;
    }
    // START and CYCLE keep their atoi reading, which the editor and older scripts rely on;
    // a slip that reading hides is said on standard error.
    if (positional_.size() > 3) {
        result_.warnings.push_back("\"" + std::string(positional_[3]) +
                                   "\" follows CYCLE: the show plays once");
    }
    // START "2a" is warned of and read as 2, and " 3" is too, since isWholeNumber allows no spaces
    // while readDecimal skips them.
    if (positional_.size() >= 2 && !isWholeNumber(positional_[1])) {
        result_.warnings.push_back("START \"" + std::string(positional_[1]) +
                                   "\" is not a whole number: read as " +
                                   std::to_string(readDecimal(positional_[1])));
    }
    // CYCLE "2" or "yes" is warned of and read as 2 or 0.
    if (positional_.size() == 3 && !isCycleFlag(positional_[2])) {
        result_.warnings.push_back("CYCLE \"" + std::string(positional_[2]) +
                                   "\" is neither 0 nor 1: read as " +
                                   std::to_string(readDecimal(positional_[2])));
    }
    // A name longer than maximumFileNameLength is refused, and the show then gets no file, START
    // or CYCLE.
    if (positional_[0].size() > maximumFileNameLength) {
        refuse("the file name is longer than " + std::to_string(maximumFileNameLength) +
               " characters");
        return;
    }
    result_.show.file = std::string(positional_[0]);
    if (positional_.size() >= 2) {
        result_.show.startSlide = readDecimal(positional_[1]);
    }
    if (positional_.size() == 3) {
        result_.show.cycleMode = readDecimal(positional_[2]);
    }
}

// A render plays as a dry run does.
void Parser::applyDryRunDefaults() {
    // Only a dry run or a render gets these defaults; a live show keeps what the options set.
    if (!result_.dryRun && !result_.renderFile) {
        return;
    }
    // With --inputs given, the default press delay is not added; --press-after still sets one.
    if (!result_.show.pressAfterMs && !inputsGiven_) {
        result_.show.pressAfterMs = dryRunPressAfterMs;
    }
    // A cycling dry run or render ends after 2 passes unless --passes says otherwise.
    if (!passesGiven_) {
        result_.show.passLimit = dryRunPassLimit;
    }
}

} // namespace

// Monitors count from 1: "0", "-1", "+1" and values past INT32_MAX are refused.
std::optional<std::int32_t> readMonitorNumber(std::string_view text) {
    const auto number = readCount(text);
    if (!number || *number < 1 || *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

CommandLine parseCommandLine(int argumentCount, const char* const* arguments) {
    // Each call makes a new Parser, so every parse starts with an empty result; getopt itself is
    // reset inside parse.
    return Parser(argumentCount, arguments).parse();
}

// An atoi-like reading that never overflows: leading white space and one sign are skipped, digits
// are read up to the first non-digit, and the result saturates. "  -12x" gives -12, "abc" gives 0,
// "99999999999" gives 2147483647 and "-99999999999" gives -2147483648.
std::int32_t readDecimal(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && isSpace(text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        // Capping at 2147483648 on every step keeps the magnitude small in int64 and leaves
        // exactly the room INT32_MIN needs.
        magnitude = std::min(magnitude * 10 + (text[position] - '0'), limit);
    }
    // A positive value is cut to INT32_MAX, while a negative one may reach -2147483648.
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, limit - 1);
    return static_cast<std::int32_t>(value);
}

std::string usageText() {
    std::string text = "Usage: present FILE [START [CYCLE]] [options]\n"
                       "       present --check FILE\n"
                       "Plays the presentation FILE full-screen from slide START (0 or 1: the "
                       "first);\n"
                       "CYCLE 1 repeats the show until Q is pressed twice.\n"
                       "Keys: Space/Enter/mouse buttons advance when armed, Backspace mutes, "
                       "Escape aborts,\n"
                       "Q twice ends cycling; Page Down/Right/Down advance as the armed input,\n"
                       "Page Up/Left/Up go back a slide, P pauses, B or . pause on black.\n"
                       "Options:\n";
    // Help text starts in column 21: "  --press-after MS  " is 20 characters and gets one more
    // space, and a longer name column is not cut, keeping its two trailing spaces.
    constexpr std::size_t helpColumn = 21;
    for (const OptionRow& row : optionRows()) {
        std::string names = "  ";
        if (row.shortName != 0) {
            names += std::string("-") + row.shortName + ", ";
        }
        names += std::string("--") + row.longName;
        if (row.valueName != nullptr) {
            names += std::string(" ") + row.valueName;
        }
        names += "  ";
        names.resize(std::max(names.size(), helpColumn), ' ');
        text += names;
        // Each newline in a row's help is followed by 21 spaces, so its continuation lines line up
        // under the first.
        for (const char character : std::string_view(row.help)) {
            text += character;
            if (character == '\n') {
                text.append(helpColumn, ' ');
            }
        }
        text += '\n';
    }
    return text;
}

std::string versionText() {
    return platform::versionText("present");
}

// The refusal, then the hint line from platform::tryHelpLine, each ending in a newline.
std::string refusalText(const CommandLine& commandLine) {
    return "present: " + commandLine.refusal + "\n" + platform::tryHelpLine("present") + "\n";
}

} // namespace marquelle::present

// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

#ifndef MARQUELLE_VERSION
#define MARQUELLE_VERSION "unknown"
#endif

namespace marquelle::present {

namespace {

constexpr std::int64_t dryRunPressAfterMs = 1000;
constexpr std::int32_t dryRunPassLimit = 2;

bool isSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

std::optional<std::int64_t> readCount(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<platform::Size> readScreen(std::string_view text) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = readCount(text.substr(0, cross));
    const auto height = readCount(text.substr(cross + 1));
    constexpr std::int64_t largest = 65535;
    if (!width || !height || *width < 1 || *height < 1 || *width > largest || *height > largest) {
        return std::nullopt;
    }
    return platform::Size{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

class Parser {
  public:
    Parser(int argumentCount, const char* const* arguments)
        : arguments_(arguments + 1, arguments + std::max(argumentCount, 1)) {}

    CommandLine parse() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size() && result_.action == CommandLine::Action::Show;) {
            const std::string_view argument = arguments_[next_++];
            if (!optionsEnded && argument == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && argument.starts_with("--")) {
                option(argument);
            } else {
                positional_.push_back(argument);
            }
        }
        if (result_.action == CommandLine::Action::Show && result_.check && result_.dryRun) {
            refuse("--check and --dry-run cannot be combined");
        }
        if (result_.action == CommandLine::Action::Show && result_.renderFile &&
            (result_.check || result_.dryRun)) {
            refuse("--render cannot be combined with --check or --dry-run");
        }
        if (result_.action == CommandLine::Action::Show && result_.renderFile) {
            renderScreen();
        }
        if (result_.action == CommandLine::Action::Show) {
            takePositional();
            applyDryRunDefaults();
        }
        return result_;
    }

  private:
    void refuse(std::string why) {
        result_.action = CommandLine::Action::Refuse;
        result_.refusal = std::move(why);
    }

    // The value of an option: after '=' in the same argument, or the next argument.
    std::optional<std::string_view> value(std::string_view& name) {
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            const std::string_view inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
            return inlineValue;
        }
        if (next_ < arguments_.size()) {
            return std::string_view(arguments_[next_++]);
        }
        return std::nullopt;
    }

    void option(std::string_view name) {
        if (name == "--help") {
            result_.action = CommandLine::Action::Help;
        } else if (name == "--version") {
            result_.action = CommandLine::Action::Version;
        } else if (name == "--dry-run") {
            result_.dryRun = true;
        } else if (name == "--check") {
            result_.check = true;
        } else if (name == "--progress") {
            result_.progress = true;
        } else {
            optionWithValue(name);
        }
    }

    void optionWithValue(std::string_view name) {
        const std::string_view given = name;
        const auto text = value(name);
        if (!text) {
            refuse("option " + std::string(given) + " needs a value");
            return;
        }
        if (name == "--press-after") {
            pressAfter(*text);
        } else if (name == "--inputs") {
            inputs(*text);
        } else if (name == "--screen") {
            screen(*text);
        } else if (name == "--passes") {
            passes(*text);
        } else if (name == "--trace") {
            result_.traceFile = std::string(*text);
        } else if (name == "--render") {
            result_.renderFile = std::string(*text);
        } else {
            refuse("unknown option " + std::string(name));
        }
    }

    void pressAfter(std::string_view text) {
        if (const auto delayMs = readCount(text)) {
            result_.show.pressAfterMs = *delayMs;
        } else {
            refuse("--press-after needs milliseconds, not \"" + std::string(text) + "\"");
        }
    }

    void inputs(std::string_view text) {
        if (auto parsed = parseScheduledInputs(text)) {
            result_.show.inputs.insert(result_.show.inputs.end(), parsed->begin(), parsed->end());
            inputsGiven_ = true;
        } else {
            refuse("--inputs needs MS:KEY,MS:KEY... with the keys Space, Enter, Backspace, "
                   "Escape, G, Q, g, q, left, right, middle");
        }
    }

    // A movie is 1920x1080 unless told, and its encoders take even sizes only.
    void renderScreen() {
        if (!screenGiven_) {
            result_.screen = {1920, 1080};
        } else if (result_.screen.width % 2 != 0 || result_.screen.height % 2 != 0) {
            refuse("--screen for --render needs an even width and height, not " +
                   std::to_string(result_.screen.width) + "x" +
                   std::to_string(result_.screen.height));
        }
    }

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
        if (count && *count >= 1 && *count <= std::numeric_limits<std::int32_t>::max()) {
            result_.show.passLimit = static_cast<std::int32_t>(*count);
            passesGiven_ = true;
        } else {
            refuse("--passes needs a number of passes, not \"" + std::string(text) + "\"");
        }
    }

    void takePositional() {
        if (positional_.empty()) {
            refuse("");
            return;
        }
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

    void applyDryRunDefaults() {
        if (!result_.dryRun && !result_.renderFile) {
            return;
        }
        if (!result_.show.pressAfterMs && !inputsGiven_) {
            result_.show.pressAfterMs = dryRunPressAfterMs;
        }
        if (!passesGiven_) {
            result_.show.passLimit = dryRunPassLimit;
        }
    }

    std::vector<const char*> arguments_;
    std::size_t next_ = 0;
    bool screenGiven_ = false;
    std::vector<std::string_view> positional_;
    CommandLine result_;
    bool inputsGiven_ = false;
    bool passesGiven_ = false;
};

} // namespace

CommandLine parseCommandLine(int argumentCount, const char* const* arguments) {
    return Parser(argumentCount, arguments).parse();
}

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
        magnitude = std::min(magnitude * 10 + (text[position] - '0'), limit);
    }
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, limit - 1);
    return static_cast<std::int32_t>(value);
}

std::string usageText() {
    return "Usage: present FILE [START [CYCLE]] [options]\n"
           "       present --check FILE\n"
           "Plays the presentation FILE full-screen from slide START (0 or 1: the first);\n"
           "CYCLE 1 repeats the show until Q is pressed twice.\n"
           "Keys: Space/Enter/mouse buttons advance when armed, Backspace mutes, Escape aborts,\n"
           "Q twice ends cycling.\n"
           "Options:\n"
           "  --dry-run          play on a virtual clock, without window or sound, and print the\n"
           "                     show's trace on standard output\n"
           "  --check            show nothing: check that every slide's picture, sound file and\n"
           "                     compact-disc track can be used; one line per problem on\n"
           "                     standard output, exit status 1 if there is any\n"
           "  --press-after MS   press every armed input MS milliseconds after it is armed\n"
           "                     (dry run default 1000)\n"
           "  --inputs LIST      press inputs at clock times: MS:KEY,MS:KEY... with KEY one of\n"
           "                     Space Enter Backspace Escape G Q g q left right middle\n"
           "  --screen WxH       the dry run's screen size (default 1024x768)\n"
           "  --passes N         end a cycling show after N passes (dry run default 2)\n"
           "  --trace FILE       write the show's trace to FILE (also MARQUELLE_TRACE)\n"
           "  --help, --version\n";
}

std::string versionText() {
    return std::string("present (Marquelle) ") + MARQUELLE_VERSION + "\n";
}

} // namespace marquelle::present

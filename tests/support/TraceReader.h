// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads trace lines (platform::Trace) back into events, so that tests can pick events by name
// and read their fields. Throws std::runtime_error on a line that is not of the trace's shape:
// {"t_ms":N,"event":"name",...} with integer, string or boolean fields.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace marquelle::test_support {

// One parsed trace line: its time, its name and its remaining fields.
struct TraceEvent {
    using Value = std::variant<std::int64_t, std::string, bool>;

    std::int64_t tMs = 0;
    std::string name;
    std::vector<std::pair<std::string, Value>> fields; // in line order, without t_ms and event

    // Checks only that the key is present. The typed readers below also check the type and throw
    // on a mismatch: a field "n":"5" holds a string, so integer("n") throws.
    [[nodiscard]] bool has(std::string_view key) const { return find(key) != nullptr; }
    [[nodiscard]] std::int64_t integer(std::string_view key) const {
        return get<std::int64_t>(key);
    }
    [[nodiscard]] const std::string& text(std::string_view key) const {
        return get<std::string>(key);
    }
    [[nodiscard]] bool flag(std::string_view key) const { return get<bool>(key); }

  private:
    // A linear search in line order, so when a key appears twice the first one wins.
    [[nodiscard]] const Value* find(std::string_view key) const {
        for (const auto& [fieldKey, value] : fields) {
            if (fieldKey == key) {
                return &value;
            }
        }
        return nullptr;
    }

    // The reference points into fields and stays valid only while this event lives and fields is
    // not modified.
    template <typename T> [[nodiscard]] const T& get(std::string_view key) const {
        const Value* value = find(key);
        if (value == nullptr || !std::holds_alternative<T>(*value)) {
            throw std::runtime_error("trace event \"" + name + "\" has no field \"" +
                                     std::string(key) + "\" of the asked type");
        }
        return std::get<T>(*value);
    }
};

// Parses one line by walking position_ forward: each helper consumes what it reads or calls fail,
// which throws and reports the current position.
class TraceLineParser {
  public:
    // Only a view of the line is kept, so the line must outlive the parser. parseTraceLine meets
    // this by using the parser within a single expression.
    explicit TraceLineParser(std::string_view line) : line_(line) {}

    // The key order is fixed: t_ms must come first and event second, or parsing fails. Example:
    // {"t_ms":5,"event":"x","a":1} gives tMs 5, name "x" and fields [("a", 1)].
    TraceEvent parse() {
        TraceEvent event;
        expect('{');
        expectKey("t_ms");
        // expectValueOf has already checked the alternative, so this std::get cannot throw.
        event.tMs = std::get<std::int64_t>(expectValueOf<std::int64_t>());
        expect(',');
        expectKey("event");
        event.name = std::get<std::string>(expectValueOf<std::string>());
        // Whitespace is never skipped, so a space after a comma, colon or brace makes the next
        // expect or parseString fail.
        while (peek() == ',') {
            ++position_;
            std::string key = parseString();
            expect(':');
            event.fields.emplace_back(std::move(key), parseValue());
        }
        expect('}');
        // Anything after the closing brace is rejected, including a trailing space or carriage
        // return.
        if (position_ != line_.size()) {
            fail("text after the object");
        }
        return event;
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("trace line: " + what + " at " + std::to_string(position_) +
                                 " in " + std::string(line_));
    }

    // Returns '\0' at the end of the line, so callers can test the next character without checking
    // bounds.
    char peek() const { return position_ < line_.size() ? line_[position_] : '\0'; }

    // Unlike peek, next throws at the end of the line. This is how an unterminated string or a
    // truncated line is reported.
    char next() {
        if (position_ >= line_.size()) {
            fail("line ends early");
        }
        return line_[position_++];
    }

    void expect(char wanted) {
        if (next() != wanted) {
            fail(std::string("expected '") + wanted + "'");
        }
    }

    void expectKey(std::string_view key) {
        if (parseString() != key) {
            fail("expected key " + std::string(key));
        }
        expect(':');
    }

    template <typename T> TraceEvent::Value expectValueOf() {
        TraceEvent::Value value = parseValue();
        if (!std::holds_alternative<T>(value)) {
            fail("unexpected type of value");
        }
        return value;
    }

    // The kind of value is chosen from its first characters. "true" and "false" are matched as
    // prefixes, so in "truex" the x is left for the caller's next expect to reject.
    TraceEvent::Value parseValue() {
        const char first = peek();
        if (first == '"') {
            return parseString();
        }
        if (line_.substr(position_).starts_with("true")) {
            position_ += 4;
            return true;
        }
        if (line_.substr(position_).starts_with("false")) {
            position_ += 5;
            return false;
        }
        return parseInteger();
    }

    // Accepts an optional minus sign followed by digits, so "-12" gives -12. A number too large
    // for stoll makes it throw std::out_of_range rather than going through fail.
    std::int64_t parseInteger() {
        const std::size_t start = position_;
        if (peek() == '-') {
            ++position_;
        }
        while (peek() >= '0' && peek() <= '9') {
            ++position_;
        }
        // No characters consumed means there was neither a sign nor a digit. A last character of
        // '-' means the sign stood alone.
        if (position_ == start || line_[position_ - 1] == '-') {
            fail("expected a value");
        }
        return std::stoll(std::string(line_.substr(start, position_ - start)));
    }

    // Raw bytes below 0x20 are rejected, and a backslash hands off to parseEscape. Bytes of 0x80
    // and above pass through unchanged, which is how UTF-8 text arrives.
    std::string parseString() {
        expect('"');
        std::string text;
        for (char character = next(); character != '"'; character = next()) {
            if (static_cast<unsigned char>(character) < 0x20) {
                fail("raw control character in a string");
            }
            text += character == '\\' ? parseEscape() : std::string(1, character);
        }
        return text;
    }

    // Maps JSON's simple escapes to their characters. Any other character after the backslash
    // reaches fail, which never returns, so no return follows the switch.
    std::string parseEscape() {
        switch (const char escaped = next()) {
        case '"':
        case '\\':
        case '/':
            return std::string(1, escaped);
        case 'b':
            return "\b";
        case 'f':
            return "\f";
        case 'n':
            return "\n";
        case 'r':
            return "\r";
        case 't':
            return "\t";
        case 'u':
            return parseUnicodeEscape();
        default:
            fail("unknown escape");
        }
    }

    // The trace escapes control characters only; anything else is written out as UTF-8.
    std::string parseUnicodeEscape() {
        // Builds the value from exactly four hex digits in either case. For "001b" the code
        // becomes ((0·16+0)·16+1)·16+11 = 27.
        unsigned code = 0;
        for (int digit = 0; digit < 4; ++digit) {
            const char hex = next();
            code *= 16;
            if (hex >= '0' && hex <= '9') {
                code += static_cast<unsigned>(hex - '0');
            } else if (hex >= 'a' && hex <= 'f') {
                code += static_cast<unsigned>(hex - 'a' + 10);
            } else if (hex >= 'A' && hex <= 'F') {
                code += static_cast<unsigned>(hex - 'A' + 10);
            } else {
                fail("bad \\u escape");
            }
        }
        // Codes of 0x80 and above, including surrogate halves, are rejected rather than encoded.
        if (code >= 0x80) {
            fail("\\u escape beyond ASCII");
        }
        return std::string(1, static_cast<char>(code));
    }

    std::string_view line_;
    std::size_t position_ = 0;
};

inline TraceEvent parseTraceLine(std::string_view line) {
    return TraceLineParser(line).parse();
}

// One event per line, in order. The first bad line throws, and no events are returned.
inline std::vector<TraceEvent> parseTrace(const std::vector<std::string>& lines) {
    std::vector<TraceEvent> events;
    events.reserve(lines.size());
    for (const std::string& line : lines) {
        events.push_back(parseTraceLine(line));
    }
    return events;
}

// Empty lines are skipped. Because the file is opened in binary mode, a line ending in "\r" keeps
// that character and fails to parse.
inline std::vector<TraceEvent> readTraceFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open trace " + path.string());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return parseTrace(lines);
}

// Copies the events with the exact name given, keeping their order.
inline std::vector<TraceEvent> eventsNamed(const std::vector<TraceEvent>& events,
                                           std::string_view name) {
    std::vector<TraceEvent> picked;
    for (const TraceEvent& event : events) {
        if (event.name == name) {
            picked.push_back(event);
        }
    }
    return picked;
}

} // namespace marquelle::test_support

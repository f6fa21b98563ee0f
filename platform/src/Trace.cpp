// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Trace.h"

#include <array>
#include <ostream>

namespace marquelle::platform {

namespace {

void appendEscapedControl(std::string& out, unsigned char byte) {
    static constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    switch (byte) {
    case '\b':
        out += "\\b";
        break;
    case '\f':
        out += "\\f";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        out += "\\u00";
        out += hexDigits[byte >> 4];
        out += hexDigits[byte & 0x0f];
    }
}

// Quote and backslash are escaped; bytes from 0x20 up, non-ASCII ones included, are copied as they
// are.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            out += '\\';
            out += character;
        } else if (byte < 0x20) {
            appendEscapedControl(out, byte);
        } else {
            out += character;
        }
    }
    out += '"';
}

void appendValue(std::string& out, const Trace::Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        out += std::to_string(*number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        appendQuoted(out, *text);
    } else {
        // bool is the one alternative left once number and text are ruled out.
        out += std::get<bool>(value) ? "true" : "false";
    }
}

} // namespace

void Trace::record(std::string_view event, std::initializer_list<Field> fields) {
    // The time is read under the trace's lock so that the lines stay in the order of their times.
    std::lock_guard lock(mutex_);
    // Each line is one JSON object: time, event, then the fields in the given order, e.g.
    // {"t_ms":1200,"event":"tone","hz":440,"ms":250}; repeated keys are not checked.
    std::string line = "{\"t_ms\":" + std::to_string(clock_.nowMs()) + ",\"event\":";
    appendQuoted(line, event);
    for (const Field& field : fields) {
        line += ',';
        appendQuoted(line, field.key);
        line += ':';
        appendValue(line, field.value);
    }
    line += '}';
    // With an output stream set, each line is written and flushed at once; it is kept in memory
    // either way.
    if (out_ != nullptr) {
        *out_ << line << '\n' << std::flush;
    }
    lines_.push_back(std::move(line));
}

// Returns a copy taken under the lock, so callers may read it while other threads keep recording.
std::vector<std::string> Trace::lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

} // namespace marquelle::platform

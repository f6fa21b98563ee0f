// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Clock.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marquelle::platform {

// The show's events with their clock time, one JSON object per line:
// {"t_ms":N,"event":"...",...} with the fields in the order given. Strings are escaped as JSON
// wants (quotes, backslashes, control characters); other bytes, UTF-8 included, pass as they are.
// Lines are kept in the order they were recorded, which is also the order of their times.
class Trace {
  public:
    using Value = std::variant<std::int64_t, std::string, bool>;
    struct Field {
        std::string_view key;
        Value value;
        Field(std::string_view k, int v) : key(k), value(std::int64_t{v}) {}
        Field(std::string_view k, unsigned v) : key(k), value(std::int64_t{v}) {}
        Field(std::string_view k, long v) : key(k), value(std::int64_t{v}) {}
        Field(std::string_view k, long long v) : key(k), value(std::int64_t{v}) {}
        Field(std::string_view k, unsigned long v) : key(k), value(static_cast<std::int64_t>(v)) {}
        Field(std::string_view k, bool v) : key(k), value(v) {}
        Field(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
        Field(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
        Field(std::string_view k, const std::string& v) : key(k), value(v) {}
    };

    // `out` (may be null) receives each line as it is recorded; every line is also kept.
    explicit Trace(Clock& clock, std::ostream* out = nullptr) : clock_(clock), out_(out) {}

    void record(std::string_view event, std::initializer_list<Field> fields = {});
    [[nodiscard]] std::vector<std::string> lines();

  private:
    Clock& clock_;
    std::ostream* out_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace marquelle::platform

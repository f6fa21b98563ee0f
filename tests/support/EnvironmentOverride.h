// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace marquelle::testing {

// Sets (or, given nothing, removes) an environment variable for one scope.
class EnvironmentOverride {
  public:
    EnvironmentOverride(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)) {
        // The old value is captured before the new one is applied. If the variable was unset, old_
        // stays empty, so the destructor removes the variable again.
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        apply(value);
    }
    // Puts back exactly what was there before, or unsets the variable if nothing was.
    ~EnvironmentOverride() { apply(old_); }
    // Copies would restore the old value twice, at different times.
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    void apply(const std::optional<std::string>& value) {
        // An overwrite flag of 1 replaces any existing value.
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> old_;
};

} // namespace marquelle::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the presenter's command line: the arguments are the input split at its zero
// bytes. Every line is either taken or refused, never a crash.
#include "marquelle/present/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"present"};
    std::string word;
    for (std::size_t index = 0; index < size; ++index) {
        if (data[index] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[index]));
        }
    }
    words.push_back(word);
    std::vector<const char*> arguments;
    for (const std::string& text : words) {
        arguments.push_back(text.c_str());
    }
    arguments.push_back(nullptr);
    marquelle::present::parseCommandLine(static_cast<int>(words.size()), arguments.data());
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace marquelle::testing {

// What SDL's disk audio driver wrote: 16-bit native-order samples, 44.1 kHz stereo (the back
// end opens the output in exactly that format). Complete only once the audio has been closed.
inline std::vector<std::int16_t> readDiskAudioOutput() {
    const char* path = std::getenv("SDL_DISKAUDIOFILE");
    if (path == nullptr) {
        throw std::runtime_error("SDL_DISKAUDIOFILE is not set");
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

inline bool containsInOrder(const std::vector<std::int16_t>& output,
                            const std::vector<std::int16_t>& expected) {
    return std::search(output.begin(), output.end(), expected.begin(), expected.end()) !=
           output.end();
}

} // namespace marquelle::testing

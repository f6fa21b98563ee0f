#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace marquelle::present {

// The playing time of a PCM wave file in MMTIME (1/3000 s) from its header: the data chunk's
// size over the format chunk's bytes per second. Nothing when the file cannot be read or is
// not a wave file with both chunks.
std::optional<std::uint32_t> waveFileLengthMmtime(const std::string& path);

// How long a dry run lets a sound play: its real length where it can be told, else
// `fallbackMmtime`; nothing when the file does not exist (it cannot be loaded).
std::optional<std::uint32_t> dryRunSoundLengthMmtime(const std::string& path,
                                                     std::uint32_t fallbackMmtime);

} // namespace marquelle::present

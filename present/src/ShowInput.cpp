// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/ShowInput.h"

#include <array>
#include <charconv>
#include <utility>

namespace marquelle::present {

namespace {

using platform::Message;

// Lookup is case-sensitive: "G" and "g" are different keys, and "Right" is the arrow while "right"
// is the mouse button.
constexpr std::array<std::pair<std::string_view, ShowKey>, 20> keyNames{{
    {"Space", ShowKey::Space},
    {"Enter", ShowKey::Enter},
    {"Backspace", ShowKey::Backspace},
    {"Escape", ShowKey::Escape},
    {"G", ShowKey::UpperG},
    {"Q", ShowKey::UpperQ},
    {"g", ShowKey::LowerG},
    {"q", ShowKey::LowerQ},
    {"left", ShowKey::LeftButton},
    {"right", ShowKey::RightButton},
    {"middle", ShowKey::MiddleButton},
    {"PageDown", ShowKey::PageDown},
    {"PageUp", ShowKey::PageUp},
    {"Right", ShowKey::RightArrow},
    {"Left", ShowKey::LeftArrow},
    {"Down", ShowKey::DownArrow},
    {"Up", ShowKey::UpArrow},
    {"P", ShowKey::UpperP},
    {"B", ShowKey::UpperB},
    {"Period", ShowKey::Period},
}};

// Builds a WM_CHAR message: the flags go in mp1, and the character and virtual key are packed in
// mp2.
Message keyDown(std::uint16_t flags, std::uint16_t character, std::uint16_t virtualKey) {
    return {platform::WM_CHAR, platform::makeCharMp1(flags),
            platform::makeCharMp2(character, virtualKey)};
}

Message namedKey(std::uint16_t character, std::uint16_t virtualKey) {
    return keyDown(platform::KC_CHAR | platform::KC_VIRTUALKEY, character, virtualKey);
}

// Letters carry only KC_CHAR with a zero virtual key. virtualKey below does the reverse, with a
// zero character.
Message letter(char character) {
    return keyDown(platform::KC_CHAR, static_cast<std::uint16_t>(character), 0);
}

Message virtualKey(std::uint16_t key) {
    return keyDown(platform::KC_VIRTUALKEY, 0, key);
}

// An entry reads "milliseconds:KeyName", so "1500:Space" gives {1500, Space}. The time must be
// digits filling the whole field, from 0 to latestInputMs. "+5", " 5" and "-1" are rejected, as is
// an unknown or wrongly cased key name.
std::optional<ScheduledInput> parseEntry(std::string_view entry) {
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view time = entry.substr(0, colon);
    std::int64_t atMs = 0;
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), atMs);
    if (error != std::errc{} || end != time.data() + time.size() || atMs < 0 ||
        atMs > latestInputMs) {
        return std::nullopt;
    }
    const auto key = showKeyFromName(entry.substr(colon + 1));
    if (!key) {
        return std::nullopt;
    }
    return ScheduledInput{atMs, *key};
}

} // namespace

// Linear search over the table; the first exact match wins.
std::optional<ShowKey> showKeyFromName(std::string_view name) {
    for (const auto& [keyName, key] : keyNames) {
        if (keyName == name) {
            return key;
        }
    }
    return std::nullopt;
}

// Mouse buttons become button-down messages with zero parameters. A value outside the switch
// yields a default Message.
Message inputMessage(ShowKey key) {
    switch (key) {
    case ShowKey::Space:
        return namedKey(' ', platform::VK_SPACE);
    case ShowKey::Enter:
        return namedKey('\r', platform::VK_ENTER);
    case ShowKey::Backspace:
        return namedKey('\b', platform::VK_BACKSPACE);
    case ShowKey::Escape:
        return namedKey(0x1B, platform::VK_ESC);
    case ShowKey::UpperG:
        return letter('G');
    case ShowKey::UpperQ:
        return letter('Q');
    case ShowKey::LowerG:
        return letter('g');
    case ShowKey::LowerQ:
        return letter('q');
    case ShowKey::LeftButton:
        return {platform::WM_BUTTON1DOWN, 0, 0};
    case ShowKey::RightButton:
        return {platform::WM_BUTTON2DOWN, 0, 0};
    case ShowKey::MiddleButton:
        return {platform::WM_BUTTON3DOWN, 0, 0};
    case ShowKey::PageDown:
        return virtualKey(platform::VK_PAGEDOWN);
    case ShowKey::PageUp:
        return virtualKey(platform::VK_PAGEUP);
    case ShowKey::RightArrow:
        return virtualKey(platform::VK_RIGHT);
    case ShowKey::LeftArrow:
        return virtualKey(platform::VK_LEFT);
    case ShowKey::DownArrow:
        return virtualKey(platform::VK_DOWN);
    case ShowKey::UpArrow:
        return virtualKey(platform::VK_UP);
    case ShowKey::UpperP:
        return letter('P');
    case ShowKey::UpperB:
        return letter('B');
    case ShowKey::Period:
        return letter('.');
    }
    return {};
}

// Entries are separated by commas and kept in the given order, not sorted. Empty text gives an
// empty list, not a failure. A trailing comma, or an empty entry between commas, makes the whole
// text invalid. For example, "0:Space,2000:q" gives two inputs.
std::optional<std::vector<ScheduledInput>> parseScheduledInputs(std::string_view text) {
    std::vector<ScheduledInput> inputs;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto entry = parseEntry(text.substr(0, comma));
        if (!entry) {
            return std::nullopt;
        }
        inputs.push_back(*entry);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
        if (text.empty()) {
            return std::nullopt;
        }
    }
    return inputs;
}

} // namespace marquelle::present

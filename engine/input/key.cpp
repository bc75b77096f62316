/*
 * Translates between keys and their input-file names through one table indexed by the enum value,
 * so both directions agree.
 */
#include "engine/input/key.hpp"

#include <array>

namespace engine {

namespace {
// The order must match `Key`: entry i names the key of value i, so 26 is "0" and 36 is "Space".
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Enter", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
};
}  // namespace

std::string_view key_name(Key key) {
    const int i = int(key);
    return i >= 0 && i < kKeyCount ? kNames[std::size_t(i)] : std::string_view("?");
}

std::optional<Key> key_from_name(std::string_view name) {
    if (name == "Back") return Key::escape;
    for (int i = 0; i < kKeyCount; ++i)
        if (kNames[std::size_t(i)] == name) return Key(i);
    return std::nullopt;
}

}  // namespace engine

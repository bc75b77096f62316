#pragma once
#include <optional>
#include <string_view>

namespace engine {

/// Keyboard keys the game reads. `escape` is the device's back key.
enum class Key {
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
    space, escape, enter, tab, backspace,
    left_shift, right_shift, left_control, right_control, left_alt, right_alt,
    up, down, left, right,
    count_,
};

inline constexpr int kKeyCount = int(Key::count_);

/// True for the keys above (`Key::count_` and stray values are not keys).
constexpr bool is_key(Key k) { return int(k) >= 0 && int(k) < kKeyCount; }

/// The name of a key in input files: "A".."Z", "0".."9", "Space", "Escape", "Enter", "Tab",
/// "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
/// "Up", "Down", "Left", "Right".
std::string_view key_name(Key key);
/// The key of a name as `key_name` writes it; "Back" also names `Key::escape`.
std::optional<Key> key_from_name(std::string_view name);

}  // namespace engine

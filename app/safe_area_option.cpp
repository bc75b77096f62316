/*
 * Turns the text of `--safe-area` into four margins, or into one message that says what was
 * expected and quotes what was found. The same parser serves twice: first as the option's check,
 * then to fill the caller's insets once the check has passed.
 */
#include "app/safe_area_option.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string>

namespace app {

namespace {

using Parsed = engine::Outcome<engine::ScreenInsets>;

constexpr std::size_t kShownChars = 40;

std::string shown(std::string_view text) {
    return text.size() <= kShownChars ? std::string(text) : std::string(text.substr(0, kShownChars)) + "...";
}

/// One margin: digits only (no sign, no spaces), within the screen's largest side.
bool read_margin(std::string_view part, int& out) {
    // Six digits at most keep the value at 999999 or below, so the conversion cannot overflow an
    // int and its result needs no check.
    if (part.empty() || part.size() > 6) return false;
    for (char c : part)
        if (c < '0' || c > '9') return false;
    std::from_chars(part.data(), part.data() + part.size(), out);
    return out <= engine::Screen::kMaxSide;
}

}  // namespace

Parsed parse_safe_area(std::string_view text) {
    const std::string expected = "expected four whole numbers of pixels, 0 to " +
                                 std::to_string(engine::Screen::kMaxSide) +
                                 ", as L,T,R,B (left, top, right, bottom), found \"" + shown(text) + "\"";
    int margins[4] = {};
    std::size_t start = 0;
    // The first three parts end at a comma and the fourth takes all the rest. With "1,2,3,4,5" the
    // last part is "4,5", which fails on its comma; "1,2,3," leaves it empty, which fails too.
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string_view::npos) return Parsed::failure(expected);
        if (!read_margin(text.substr(start, comma - start), margins[i])) return Parsed::failure(expected);
        start = comma + 1;
    }
    // The text runs left, top, right, bottom but the struct's fields run left, right, top, bottom,
    // hence the indexes 0, 2, 1, 3.
    return Parsed::success(
        engine::ScreenInsets{.left = margins[0], .right = margins[2], .top = margins[1], .bottom = margins[3]});
}

void add_safe_area_option(CLI::App& command, engine::ScreenInsets& insets) {
    // An empty string tells CLI11 that the value is good. The check runs before the option's
    // function, so `value()` there meets only text that parses.
    const CLI::Validator valid(
        [](std::string& text) {
            auto parsed = parse_safe_area(text);
            return parsed ? std::string() : parsed.error();
        },
        "");
    command
        .add_option_function<std::string>(
            "--safe-area", [&insets](const std::string& text) { insets = parse_safe_area(text).value(); },
            "Margins of the screen that a notch or rounded corners take, in pixels from the left, top, "
            "right and bottom edges (e.g. 80,0,0,0); the controls keep inside what they leave. Also "
            "headless")
        ->type_name("L,T,R,B")
        ->check(valid);
}

}  // namespace app

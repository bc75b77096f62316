#pragma once
// `--safe-area L,T,R,B`: the margins a notch or rounded corners take, for trying the game's
// layout on a phone's shape in a window or headless.

#include "engine/io/io.hpp"
#include "engine/render/render.hpp"

#include <string_view>

namespace CLI {
class App;
}

namespace app {

/// Reads "L,T,R,B": four whole numbers of pixels from 0 to `engine::Screen::kMaxSide`, the
/// margins along the left, top, right and bottom edges. Fails with what is wrong, in words.
engine::Outcome<engine::ScreenInsets> parse_safe_area(std::string_view text);

/// Adds `--safe-area L,T,R,B` to `command`, filling `insets` (left as they are when not given);
/// a bad value is a usage error naming the option.
void add_safe_area_option(CLI::App& command, engine::ScreenInsets& insets);

}  // namespace app

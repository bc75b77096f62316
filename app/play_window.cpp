// The hook of windowed `sniper play`. The desktop player fills it in: open the window on the
// session's world (engine::run_desktop), keep the window's devices as the controls unless the
// bot or a script plays, and call `session.after_frame()` after every frame until
// `session.finished()`. Until then a windowed play says so and stops.
#include "app/commands.hpp"
#include "app/play_session.hpp"

#include <cstdio>

namespace app {

int run_play_in_window(PlaySession& /*session*/) {
    std::fprintf(stderr, "sniper play: playing in a window is not available yet; add --headless\n");
    return exit_usage_or_data;
}

}  // namespace app

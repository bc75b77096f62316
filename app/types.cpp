// Every module's component types, registered once at start-up so scene files can name them.
// One line per module; a module that adds types adds its line here.
#include "app/commands.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/nav/nav.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

namespace app {

void register_all_types() {
    engine::register_anim_types();
    engine::register_audio_types();
    engine::register_nav_types();
    engine::register_render_types();
    engine::register_ui_types();
}

}  // namespace app

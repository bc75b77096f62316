// Every module's component types, registered once at start-up so scene files can name them.
// One line per module, lower layers first: a type that takes over a base type's declaration
// needs the base registered before it.
#include "app/commands.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/behaviour/behaviour.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/services/services.hpp"
#include "game/state/state.hpp"
#include "game/targets/targets.hpp"
#include "game/vision/vision.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/ads/ads.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/effects/effects.hpp"
#include "kits/paths/paths.hpp"
#include "kits/wildlife/wildlife.hpp"

namespace app {

void register_all_types() {
    engine::register_anim_types();
    engine::register_audio_types();
    engine::register_nav_types();
    engine::register_physics_types();
    engine::register_render_types();
    engine::register_ui_types();

    bullettime::register_types();
    wildlife::register_types();
    paths::register_types();
    effects::register_types();
    ads::register_types();

    game::register_state_types();
    game::register_mission_types();
    game::register_weapon_types();
    game::register_targets_types();
    game::register_behaviour_types();
    game::register_vision_types();
    game::register_hud_types();
    game::register_services_types();
    game::register_frontend_types();
}

}  // namespace app

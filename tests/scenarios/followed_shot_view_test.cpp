// The view after a shot in a slow window (frames of a tenth of a real second, as a large window
// on a software renderer draws them): from the frame a shot's bullet is gone the player sees the
// view camera upright (or after the level's last kill, the kill camera), not the bullet-time kit
// camera still watching the strike.
#include "game/state/state.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <string>

namespace app::testing {
namespace {

/// Real seconds of each frame of a slow window.
constexpr double kSlowFrame = 0.1;
constexpr int kFrameLimit = 3000;
/// The up axis of an upright view leans less than some 25 degrees.
constexpr float kUprightUp = 0.9f;

/// The camera whose picture fills the screen: the last to draw that clears it (the rifle's
/// view draws over it without clearing).
const engine::Camera* seen_view(const engine::Scene& scene) {
    const engine::Camera* seen = nullptr;
    for (const engine::Camera* c : engine::Camera::in_draw_order(scene))
        if (c->clear_mode() == engine::ClearMode::sky || c->clear_mode() == engine::ClearMode::solid) seen = c;
    return seen;
}

/// What the player should see between shots: the view camera, or once the level's last kill
/// has taken the player out of play, the level's kill camera.
const engine::Camera* players_view(const game::Gun& gun, const engine::Scene& scene) {
    const engine::Camera* view = gun.NormalCamera.get();
    if (view && view->object().active_in_hierarchy()) return view;
    const engine::SceneObject* kill_camera = scene.find("Cam_Anim");
    return kill_camera ? kill_camera->get<engine::Camera>() : nullptr;
}

std::string name_of(const engine::Camera* camera) { return camera ? camera->object().name() : "no camera"; }

TEST_F(Scenario, InASlowWindowThePlayersUprightViewIsBackTheFrameEachShotEnds) {
    // Levels where a person saw the sky or an upside-down view after a shot in such a window.
    for (const int level : {4, 7, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayOptions o = options(level, 1);
        o.bot = true;
        o.settings_in_memory = true;
        PlaySession* s = start(o);
        ASSERT_NE(s, nullptr);
        int shots_ended = 0;
        bool was_flying = false;
        for (int frame = 0; frame < kFrameLimit && !s->finished(); ++frame) {
            s->world().step(kSlowFrame);
            s->after_frame();
            const game::Gun* gun = game::Gun::instance.get();
            if (!gun) continue;
            const bool flying = gun->bullet && !gun->bullet->is_destroyed();
            const bool ended = was_flying && !flying;
            was_flying = flying;
            if (flying || !gun->bullet.was_set()) continue;
            shots_ended += ended;
            const engine::Camera* seen = seen_view(s->world().scene());
            const engine::Camera* expected = players_view(*gun, s->world().scene());
            ASSERT_NE(expected, nullptr);
            const float up = seen ? seen->transform().up().y : 0.0f;
            if (seen != expected || up < kUprightUp) {
                ADD_FAILURE() << "frame " << frame << (ended ? ", the frame the shot ended" : "")
                              << ": the screen shows " << name_of(seen) << " (its up axis at " << up
                              << " of the world's) instead of " << name_of(expected) << " upright\n"
                              << trace_text();
                break;
            }
        }
        EXPECT_GT(shots_ended, 0) << "no shot ended\n" << trace_text();
    }
}

}  // namespace
}  // namespace app::testing

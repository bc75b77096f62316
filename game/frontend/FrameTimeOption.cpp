#include "game/frontend/FrameTimeOption.hpp"

#include "game/frontend/fpsDisplay.hpp"

namespace game {

void FrameTimeOption::scene_changed(engine::World& world) {
    // A scene that places its own display keeps it, and shows one frame time, not two.
    bool placed = false;
    world.scene().for_each_object([&](engine::SceneObject& o) { placed = placed || o.get<fpsDisplay>(); });
    if (!placed) world.create_object(kObjectName).add<fpsDisplay>();
}

}  // namespace game

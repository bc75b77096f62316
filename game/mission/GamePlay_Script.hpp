#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <vector>

namespace game {

/// Puts the player at the level's marker when the scene starts (no sky, camera or content).
class GamePlay_Script : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<GamePlay_Script>& type);

    engine::Handle<engine::SceneObject> _player;
    /// Per level: the marker the player is moved to.
    std::vector<engine::Handle<engine::SceneObject>> PlayerPositions;

    void on_start() override;
};

}  // namespace game

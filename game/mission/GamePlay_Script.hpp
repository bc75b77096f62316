#pragma once
#include "engine/core/core.hpp"

#include <vector>

namespace game {

/// Puts the player at the level's marker when the scene starts (no sky, camera or content).
class GamePlay_Script : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _player;
    /// Per level: the marker the player is moved to.
    std::vector<engine::Handle<engine::SceneObject>> PlayerPositions;

    void on_start() override;
};

}  // namespace game

#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render.hpp"

#include <vector>

namespace game {

/// Makes the chosen level the level on screen: switches its content on, picks a sky, puts the
/// opening camera and the player at the level's markers, and keeps the opening camera pinned
/// to its marker while that camera is active. The arrays are indexed by `CurrLevelIndex`.
class Game_Controller : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Game_Controller>& type);

    using SkyMaterial = engine::AssetRef<engine::Material, engine::AssetKind::material>;

    /// The live controller; set when the component is created.
    static engine::Handle<Game_Controller> instance;

    /// The player rig (rifle, look controller, cameras).
    engine::Handle<engine::SceneObject> _player;
    /// The camera that shows the level before play begins.
    engine::Handle<engine::SceneObject> Started_Camera;
    /// Per level: the marker whose pose the player takes.
    std::vector<engine::Handle<engine::SceneObject>> PlayerPositions;
    /// Per level: the marker whose pose the opening camera takes.
    std::vector<engine::Handle<engine::SceneObject>> Camera_Positions;
    /// Per level: the root of the level's content, inactive in the scene until chosen.
    std::vector<engine::Handle<engine::SceneObject>> all_Levels;
    /// The skies to choose from.
    std::vector<SkyMaterial> Skyboxes;

    void on_create() override;
    void on_start() override;
    void on_frame() override;

private:
    bool camera_gap_reported_ = false;
};

}  // namespace game

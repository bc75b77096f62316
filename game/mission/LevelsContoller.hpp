#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <vector>

namespace game {

/// Prepares the level given by `CurrLevelIndex`: sets the level clock to the level's time
/// limit, switches on the content of designed levels (indexes 0 to 9) and, on hunting levels
/// (10 and above), spawns the level's animals at distinct random spawn points. It also owns the
/// infrared vision's countdown and button: on for `TempinfraTime` seconds of game time, then
/// locked for as long again.
class LevelsContoller : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<LevelsContoller>& type);

    /// Highest designed level; above it levels are hunting levels.
    static constexpr int kLastDesignedLevel = 9;

    /// The live controller; the last one created.
    static engine::Handle<LevelsContoller> instance;

    /// Parent whose child i is the content root of designed level i.
    engine::Handle<engine::SceneObject> AllLevels;
    /// Per level: the time limit in seconds.
    std::vector<float> TimeCount;
    /// Per level: the number of animals to spawn.
    std::vector<int32_t> TargetCount;
    /// This level's entry of `TargetCount`.
    int32_t Total_TargetCount = 0;
    /// Parent whose children are the animal spawn points.
    engine::Handle<engine::SceneObject> Targets_Root;
    /// The children of `Targets_Root`, in child order.
    std::vector<engine::Handle<engine::SceneObject>> RandomPostions;
    /// Per spawn point: 1 once an animal has been placed there.
    std::vector<int32_t> isallocated;
    /// Parent whose children are player positions.
    engine::Handle<engine::SceneObject> Player_Root;
    /// The children of `Player_Root`, in child order.
    std::vector<engine::Handle<engine::SceneObject>> PlayerPostions;
    /// Entry of `PlayerPostions` used by `ActiveMainPlayer`.
    int32_t PlayerPosNo = 0;
    engine::Handle<engine::SceneObject> MainPlayer;
    /// Parent whose children are the animal templates (see `template_child`).
    engine::Handle<engine::SceneObject> TargetsObject;
    /// The animals spawned for this level, by spawn number.
    std::vector<engine::Handle<engine::SceneObject>> Animals;
    /// Every object tagged "Lungs", "Brain" and "Heart", collected again after each spawn.
    std::vector<engine::Handle<engine::SceneObject>> AnimalLungs;
    std::vector<engine::Handle<engine::SceneObject>> AnimalBrain;
    std::vector<engine::Handle<engine::SceneObject>> AnimalHeart;

    /// Infrared vision is on. Shared by everything that reacts to it; the controller clears it
    /// when it goes, so a level left with the vision on does not start the next one with it on.
    static bool isInfrared;
    /// The infrared button's fill image (1 = full); its nearest animator draws attention until
    /// first use.
    engine::Handle<engine::UiImage> infraimg;
    /// Seconds of infrared vision left (game time), and the full duration, which is also the
    /// cool-down.
    float infraTime = 5.0f;
    float TempinfraTime = 5.0f;
    /// The infrared button, remembered when it is pressed.
    engine::Handle<engine::Button> infra_btn;

    /// The infrared button's call (the button passes its own object): locks the button, stops
    /// its attention animation, stores "Pressed" and switches the vision on with a full fill.
    void Infra_Active(engine::SceneObject* btn);
    /// Applies `isInfrared` to the view: the colour filter of "FPSCamera", the camera of
    /// "AnimalCamera" and the scene's fog.
    void Infrared();
    /// The cool-down: `TempinfraTime` seconds of game time, then the button takes input again.
    engine::Routine wait_satandard();

    /// Rebuilds `RandomPostions` from `Targets_Root` and clears `isallocated` to match.
    void AssignedTarget_RandomPostion(int32_t ignored);
    /// Rebuilds `PlayerPostions` from `Player_Root`.
    void AssignedPlayer_RandomPostion(int32_t ignored);
    /// Spawns `Total_TargetCount` animals (nothing when it is 0 or less); only as many as there
    /// are free spawn points, with a diagnostic line for the shortfall.
    void Target_Instantiater();
    /// Spawns one animal at a free spawn point and stores it in `Animals` at `animalCount`
    /// (an animal without an entry there is spawned but not recorded).
    void EnemyGenerator(int32_t animalCount);
    /// Puts `player` at player position `PlayerPosNo` and switches it on.
    void ActiveMainPlayer(engine::SceneObject* player);

    /// The child of `TargetsObject` that holds the template of `level` (3→0, 4→1, 6→7, 7→6,
    /// every other level itself).
    static int template_child(int level);

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_destroy() override;

private:
    void collect_organs();
    void switch_fog(bool on);

    // The scene's own fog switch, kept while the vision holds the fog off.
    bool fog_was_on_ = false;
    bool fog_held_off_ = false;
};

}  // namespace game

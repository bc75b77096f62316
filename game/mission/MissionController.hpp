#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>
#include <vector>

namespace game {

/// Prepares a scene that holds a single mission: spawns several kinds of targets, each a given
/// number of times, at distinct random spawn points, then switches listed objects on and off.
/// It ignores the level index and the level clock and keeps no reference to what it spawns.
class MissionController : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<MissionController>& type);

    /// Parent whose children are the spawn points.
    engine::Handle<engine::SceneObject> Targets_Root;
    std::vector<engine::Handle<engine::SceneObject>> RandomPostions;
    /// Per spawn point: 1 once taken.
    std::vector<int32_t> isallocated;
    engine::Handle<engine::SceneObject> Player_Root;
    std::vector<engine::Handle<engine::SceneObject>> PlayerPostions;
    int32_t PlayerPosNo = 0;
    engine::Handle<engine::SceneObject> MainPlayer;
    /// Entry k: the template of target kind k.
    std::vector<engine::TemplateRef> TargetsObject;
    /// Entry k: how many copies of kind k to spawn.
    std::vector<int32_t> TargetCount;
    /// Spawning happens only when this is above 0; its value is otherwise unused.
    int32_t Total_TargetCount = 0;
    /// Switched on, then switched off, after spawning.
    std::vector<engine::Handle<engine::SceneObject>> EnableObjects;
    std::vector<engine::Handle<engine::SceneObject>> DisableObjects;

    void AssignedTarget_RandomPostion(int32_t ignored);
    void AssignedPlayer_RandomPostion(int32_t ignored);
    /// Spawns every kind in index order, all copies of one kind before the next; only as many
    /// copies as there are free spawn points, with a diagnostic line for the shortfall.
    void Target_Instantiater();
    /// Spawns one copy of kind `TargetIndex` at a free spawn point.
    void EnemyGenerator(int32_t TargetIndex);
    void ActiveMainPlayer(engine::SceneObject* player);

    void on_start() override;
};

}  // namespace game

/*
 * Fills a single-mission scene when it starts. The spawn point and player position lists are
 * rebuilt first, then Target_Instantiater walks the target kinds and calls EnemyGenerator for each
 * copy, and last the listed objects are switched on and off. The two spawning methods share
 * isallocated, which runs parallel to RandomPostions and decides how many copies still fit.
 */
#include "game/mission/MissionController.hpp"

#include "game/mission/placement.hpp"
#include "game/mission/spawn_points.hpp"
#include "game/state/state.hpp"

#include <algorithm>

namespace game {
namespace {
constexpr std::string_view kName = "MissionController";
}

void MissionController::on_start() {
    AssignedTarget_RandomPostion(0);
    AssignedPlayer_RandomPostion(0);
    Target_Instantiater();
    for (const auto& o : EnableObjects)
        if (o) o->set_active(true);
    // Runs after the enabling loop, so an object named in both lists ends up off.
    for (const auto& o : DisableObjects)
        if (o) o->set_active(false);
}

// Calling this again marks all points free, even those where targets already stand.
void MissionController::AssignedTarget_RandomPostion(int32_t) {
    RandomPostions = children_of(Targets_Root.get());
    isallocated.assign(RandomPostions.size(), 0);
}

void MissionController::AssignedPlayer_RandomPostion(int32_t) {
    PlayerPostions = children_of(Player_Root.get());
}

void MissionController::Target_Instantiater() {
    if (Total_TargetCount <= 0) return;
    // Summed in 64 bits because several 32-bit counts can exceed the 32-bit range together.
    // Negative counts add nothing, matching the loop below, which makes no copies for them: counts
    // of 2, -1 and 4 request 6.
    int64_t requested = 0;
    for (int32_t count : TargetCount) requested += std::max(count, 0);
    const int left = count_free_spawn_points(isallocated);
    if (requested > left) {
        engine::log::error(engine::log::str("MissionController: level ",
                                            GlobalScripts::CurrLevelIndex, " asks for ", requested,
                                            " targets but only ", left, " spawn points are free; ",
                                            requested - left, " targets are not spawned"));
    }
    // Stops where the points run out; the shortfall has been reported once above.
    for (std::size_t kind = 0; kind < TargetCount.size(); ++kind) {
        // With counts of 2, -1 and 4 and 5 free points, kind 0 is spawned twice, kind 1 not at all
        // and kind 2 three times; one copy is left out.
        for (int32_t copy = 0; copy < TargetCount[kind]; ++copy) {
            // Tested before each copy, so EnemyGenerator does not add its own message for each
            // copy that finds no point.
            if (count_free_spawn_points(isallocated) == 0) return;
            EnemyGenerator(static_cast<int32_t>(kind));
        }
    }
}

void MissionController::EnemyGenerator(int32_t TargetIndex) {
    engine::SceneObject* prefab =
        TargetIndex >= 0 && static_cast<std::size_t>(TargetIndex) < TargetsObject.size()
            ? TargetsObject[static_cast<std::size_t>(TargetIndex)].get()
            : nullptr;
    // Checked before a point is taken, so a kind without a template leaves the points to the kinds
    // after it. The message appears once per copy asked for.
    if (!prefab) {
        engine::log::error(engine::log::str("MissionController: TargetsObject has no template ",
                                            TargetIndex, " (", TargetsObject.size(),
                                            " entries); the target is not spawned"));
        return;
    }
    const std::optional<std::size_t> point = take_free_spawn_point(isallocated, random());
    engine::SceneObject* marker =
        point && *point < RandomPostions.size() ? RandomPostions[*point].get() : nullptr;
    if (!marker) {
        engine::log::error(engine::log::str(
            "MissionController: level ", GlobalScripts::CurrLevelIndex,
            " has no free spawn point left; a target of kind ", TargetIndex, " is not spawned"));
        return;
    }
    world().instantiate(*prefab, marker->transform().position(), marker->transform().rotation());
}

// The player is remembered even when null; placing needs PlayerPostions to be filled already.
void MissionController::ActiveMainPlayer(engine::SceneObject* player) {
    MainPlayer = player;
    if (player) place_main_player(*player, PlayerPostions, PlayerPosNo, kName);
}

// No level arrays are declared here, since none of these lists is indexed by level.
void MissionController::declare(engine::Declaration<MissionController>& type) {
    type.field("Targets_Root", &MissionController::Targets_Root)
        .field("RandomPostions", &MissionController::RandomPostions)
        .field("isallocated", &MissionController::isallocated)
        .field("Player_Root", &MissionController::Player_Root)
        .field("PlayerPostions", &MissionController::PlayerPostions)
        .field("PlayerPosNo", &MissionController::PlayerPosNo)
        .field("MainPlayer", &MissionController::MainPlayer)
        .field("TargetsObject", &MissionController::TargetsObject)
        .field("TargetCount", &MissionController::TargetCount)
        .field("Total_TargetCount", &MissionController::Total_TargetCount)
        .field("EnableObjects", &MissionController::EnableObjects)
        .field("DisableObjects", &MissionController::DisableObjects)
        .op("AssignedTarget_RandomPostion", &MissionController::AssignedTarget_RandomPostion)
        .op("AssignedPlayer_RandomPostion", &MissionController::AssignedPlayer_RandomPostion)
        .op("Target_Instantiater", &MissionController::Target_Instantiater)
        .op("EnemyGenerator", &MissionController::EnemyGenerator)
        .op("ActiveMainPlayer", &MissionController::ActiveMainPlayer);
}

}  // namespace game

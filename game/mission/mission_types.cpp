#include "engine/data/declaration.hpp"
#include "game/mission/mission.hpp"
#include "game/state/state.hpp"

namespace game {

void declare_mission_level_arrays() {
    declare_level_array("Game_Controller", "PlayerPositions", &Game_Controller::PlayerPositions);
    declare_level_array("Game_Controller", "Camera_Positions", &Game_Controller::Camera_Positions);
    declare_level_array("Game_Controller", "all_Levels", &Game_Controller::all_Levels);
    declare_level_array("GamePlay_Script", "PlayerPositions", &GamePlay_Script::PlayerPositions);
    declare_level_array("LevelsContoller", "TimeCount", &LevelsContoller::TimeCount);
    declare_level_array("LevelsContoller", "TargetCount", &LevelsContoller::TargetCount);
    declare_level_array("ObjectiveHandler", "AllObjectives", &ObjectiveHandler::AllObjectives);
    // Designed levels switch on a child of AllLevels; hunting levels copy a child of
    // TargetsObject (the level's own index there).
    declare_level_rule({"LevelsContoller", "AllLevels (children)",
                        [](const engine::Component& c) -> std::optional<std::size_t> {
                            auto* l = dynamic_cast<const LevelsContoller*>(&c);
                            if (!l || !l->AllLevels) return std::nullopt;
                            return l->AllLevels->child_count();
                        },
                        0, LevelsContoller::kLastDesignedLevel});
    declare_level_rule({"LevelsContoller", "TargetsObject (children)",
                        [](const engine::Component& c) -> std::optional<std::size_t> {
                            auto* l = dynamic_cast<const LevelsContoller*>(&c);
                            if (!l || !l->TargetsObject) return std::nullopt;
                            return l->TargetsObject->child_count();
                        },
                        LevelsContoller::kLastDesignedLevel + 1, -1});
}

void register_mission_types() {
    engine::declare_type<Timer>("Timer")
        .field("time", &Timer::time)
        .field("timerText", &Timer::timerText)
        .field("Timeup", &Timer::Timeup)
        .field("minutes", &Timer::minutes)
        .field("seconds", &Timer::seconds);

    engine::declare_type<TimeManager>("TimeManager")
        .field("slowDownFactor", &TimeManager::slowDownFactor)
        .field("slowDownLength", &TimeManager::slowDownLength);

    engine::declare_type<Game_Controller>("Game_Controller")
        .field("_player", &Game_Controller::_player)
        .field("Started_Camera", &Game_Controller::Started_Camera)
        .field("PlayerPositions", &Game_Controller::PlayerPositions)
        .field("Camera_Positions", &Game_Controller::Camera_Positions)
        .field("all_Levels", &Game_Controller::all_Levels)
        .field("Skyboxes", &Game_Controller::Skyboxes);

    engine::declare_type<GamePlay_Script>("GamePlay_Script")
        .field("_player", &GamePlay_Script::_player)
        .field("PlayerPositions", &GamePlay_Script::PlayerPositions);

    engine::declare_type<LevelsContoller>("LevelsContoller")
        .field("AllLevels", &LevelsContoller::AllLevels)
        .field("TimeCount", &LevelsContoller::TimeCount)
        .field("TargetCount", &LevelsContoller::TargetCount)
        .field("Total_TargetCount", &LevelsContoller::Total_TargetCount)
        .field("Targets_Root", &LevelsContoller::Targets_Root)
        .field("RandomPostions", &LevelsContoller::RandomPostions)
        .field("isallocated", &LevelsContoller::isallocated)
        .field("Player_Root", &LevelsContoller::Player_Root)
        .field("PlayerPostions", &LevelsContoller::PlayerPostions)
        .field("PlayerPosNo", &LevelsContoller::PlayerPosNo)
        .field("MainPlayer", &LevelsContoller::MainPlayer)
        .field("TargetsObject", &LevelsContoller::TargetsObject)
        .field("Animals", &LevelsContoller::Animals)
        .field("AnimalLungs", &LevelsContoller::AnimalLungs)
        .field("AnimalBrain", &LevelsContoller::AnimalBrain)
        .field("AnimalHeart", &LevelsContoller::AnimalHeart)
        .field("infraimg", &LevelsContoller::infraimg)
        .field("infraTime", &LevelsContoller::infraTime)
        .field("TempinfraTime", &LevelsContoller::TempinfraTime)
        .field("infra_btn", &LevelsContoller::infra_btn)
        .op("Infra_Active", &LevelsContoller::Infra_Active)
        .op("Infrared", &LevelsContoller::Infrared)
        .op("AssignedTarget_RandomPostion", &LevelsContoller::AssignedTarget_RandomPostion)
        .op("AssignedPlayer_RandomPostion", &LevelsContoller::AssignedPlayer_RandomPostion)
        .op("Target_Instantiater", &LevelsContoller::Target_Instantiater)
        .op("EnemyGenerator", &LevelsContoller::EnemyGenerator)
        .op("ActiveMainPlayer", &LevelsContoller::ActiveMainPlayer);

    engine::declare_type<MissionController>("MissionController")
        .field("Targets_Root", &MissionController::Targets_Root)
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

    engine::declare_record<AssociatedObject>("AssociatedObject")
        .field("DisableOnNext", &AssociatedObject::DisableOnNext)
        .field("Prefab", &AssociatedObject::Prefab)
        .field("AObject", &AssociatedObject::AObject)
        .field("Instanced", &AssociatedObject::Instanced);
    engine::declare_record<Objective>("Objective")
        .field("type", &Objective::type)
        .field("SwitchPlayer", &Objective::SwitchPlayer)
        .field("PositionRef", &Objective::PositionRef)
        .field("Use", &Objective::Use)
        .field("AsociatedObjectsToEnable", &Objective::AsociatedObjectsToEnable)
        .field("AsociatedObjectsToDisable", &Objective::AsociatedObjectsToDisable)
        .field("AsociatedObjects", &Objective::AsociatedObjects);
    engine::declare_record<Level>("Level")
        .field("SwitchPlayer", &Level::SwitchPlayer)
        .field("PositionRef", &Level::PositionRef)
        .field("Name", &Level::Name)
        .field("All", &Level::All);

    engine::declare_type<ObjectiveHandler>("ObjectiveHandler")
        .field("AllObjectives", &ObjectiveHandler::AllObjectives)
        .field("currentLevel", &ObjectiveHandler::currentLevel)
        .field("Progress", &ObjectiveHandler::Progress)
        .field("Started", &ObjectiveHandler::Started)
        .field("Enemies", &ObjectiveHandler::Enemies)
        .field("TotalEnemies", &ObjectiveHandler::TotalEnemies)
        .field("KilledEnem", &ObjectiveHandler::KilledEnem)
        .field("killedEnemies", &ObjectiveHandler::killedEnemies)
        .field("toFade", &ObjectiveHandler::toFade)
        .field("fading", &ObjectiveHandler::fading)
        .field("fadeIn", &ObjectiveHandler::fadeIn)
        .field("fadeOut", &ObjectiveHandler::fadeOut)
        .field("lastcheckpointtext", &ObjectiveHandler::lastcheckpointtext)
        .field("players", &ObjectiveHandler::players)
        .field("players1", &ObjectiveHandler::players1)
        .field("Player", &ObjectiveHandler::Player)
        .op("EnemyKilled", &ObjectiveHandler::EnemyKilled)
        .op("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech)
        .op("PreObjective", &ObjectiveHandler::PreObjective)
        .op("Progressed", &ObjectiveHandler::Progressed)
        .op("Pauseenemies", &ObjectiveHandler::Pauseenemies)
        .op("Resumeenemies", &ObjectiveHandler::Resumeenemies)
        .op("settextontext", &ObjectiveHandler::settextontext)
        .op("CalculateLevelTime", &ObjectiveHandler::CalculateLevelTime)
        .op("SwitchPlayerPosition", &ObjectiveHandler::SwitchPlayerPosition)
        .op("checklastobjective", &ObjectiveHandler::checklastobjective)
        .op("on_highlightedtext", &ObjectiveHandler::on_highlightedtext)
        .op("off_highlightedtext", &ObjectiveHandler::off_highlightedtext);

    declare_mission_level_arrays();
}

}  // namespace game

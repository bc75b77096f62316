#include "engine/data/data.hpp"
#include "game/mission/mission.hpp"
#include "game/state/state.hpp"

#include <mutex>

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
    engine::register_type<Timer>("Timer");
    engine::register_type<TimeManager>("TimeManager");
    engine::register_type<Game_Controller>("Game_Controller");
    engine::register_type<GamePlay_Script>("GamePlay_Script");
    engine::register_type<LevelsContoller>("LevelsContoller");
    engine::register_type<MissionController>("MissionController");
    engine::register_record<AssociatedObject>("AssociatedObject");
    engine::register_record<Objective>("Objective");
    engine::register_record<Level>("Level");
    engine::register_type<ObjectiveHandler>("ObjectiveHandler");

    declare_mission_level_arrays();
    static std::once_flag objective_check;
    std::call_once(objective_check, [] {
        engine::add_component_check<ObjectiveHandler>(
            [](const ObjectiveHandler& tracker, engine::CheckReport& report) {
                for (std::string& problem : objective_list_problems(tracker.AllObjectives))
                    report.error("AllObjectives", std::move(problem));
            });
    });
}

}  // namespace game

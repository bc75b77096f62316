/*
 * Ties each mission component and record type to the name it is registered under.
 */
#include "game/mission/mission.hpp"

namespace game {

void register_mission_types() {
    engine::register_type<Timer>("Timer");
    engine::register_type<TimeManager>("TimeManager");
    engine::register_type<Game_Controller>("Game_Controller");
    engine::register_type<GamePlay_Script>("GamePlay_Script");
    engine::register_type<LevelsContoller>("LevelsContoller");
    engine::register_type<MissionController>("MissionController");
    // Records go from the innermost out: `Objective` holds `AssociatedObject` entries, `Level`
    // holds objectives, and ObjectiveHandler holds the levels.
    engine::register_record<AssociatedObject>("AssociatedObject");
    engine::register_record<Objective>("Objective");
    engine::register_record<Level>("Level");
    engine::register_type<ObjectiveHandler>("ObjectiveHandler");
}

}  // namespace game

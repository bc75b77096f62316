#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

namespace game::testing {
namespace {

class MissionTypes : public GameFixture {
protected:
    MissionTypes() {
        register_state_types();
        register_hud_types();
        register_mission_types();
        world().add_subsystem<engine::RenderSettings>();
        world().add_subsystem<engine::Audio>();
    }
};

TEST_F(MissionTypes, ScenesReachFieldsAndOperationsByTheGamesNames) {
    const std::pair<const char*, std::vector<const char*>> fields[] = {
        {"Timer", {"time", "timerText", "Timeup"}},
        {"TimeManager", {"slowDownFactor", "slowDownLength"}},
        {"Game_Controller",
         {"_player", "Started_Camera", "PlayerPositions", "Camera_Positions", "all_Levels",
          "Skyboxes"}},
        {"GamePlay_Script", {"_player", "PlayerPositions"}},
        {"LevelsContoller",
         {"AllLevels", "TimeCount", "TargetCount", "Targets_Root", "Player_Root", "TargetsObject",
          "infraimg", "infraTime"}},
        {"MissionController",
         {"TargetsObject", "TargetCount", "Total_TargetCount", "EnableObjects", "DisableObjects"}},
        {"ObjectiveHandler",
         {"AllObjectives", "killedEnemies", "toFade", "lastcheckpointtext", "players", "players1",
          "Player"}},
    };
    const auto& registry = engine::TypeRegistry::instance();
    for (const auto& [type, names] : fields) {
        const engine::TypeInfo* info = registry.find(type);
        ASSERT_NE(info, nullptr) << type;
        for (const char* name : names) EXPECT_NE(info->field(name), nullptr) << type << "." << name;
    }
    EXPECT_EQ(registry.find("Timer")->info().creation_order, -100);

    GlobalScripts::CurrLevelIndex = 12;
    object("Clock").add<Timer>();
    auto& h = object("Tracker").add<ObjectiveHandler>();
    Objective kill;
    kill.type = ObjectiveTypes::Kill;
    kill.AsociatedObjects.resize(2);
    h.AllObjectives.assign(
        13, Level{.SwitchPlayer = false, .PositionRef = {}, .Name = "", .All = {kill}});
    EXPECT_TRUE(engine::call_operation(h, "InitObjeiveMech"));
    EXPECT_EQ(Timer::timemanager->time, 80.0f);
    EXPECT_TRUE(engine::call_operation(h, "EnemyKilled"));
    EXPECT_EQ(h.KilledEnem, 1);
}

TEST_F(MissionTypes, ObjectiveRecordsAreFilledFromSceneValues) {
    auto& h = object("Tracker").add<ObjectiveHandler>();
    auto& marker = object("Marker");
    const engine::FieldInfo* field =
        engine::TypeRegistry::instance().find("ObjectiveHandler")->field("AllObjectives");
    ASSERT_NE(field, nullptr);
    Level level;
    level.Name = "Harbour";
    Objective o;
    o.type = ObjectiveTypes::Kill;
    o.AsociatedObjects.push_back(
        {.DisableOnNext = true, .Prefab = {}, .AObject = &marker, .Instanced = {}});
    level.All = {o};
    ObjectiveHandler source;
    source.AllObjectives = {level};
    const engine::Value value = field->get(source);
    std::string error;
    ASSERT_TRUE(field->set(h, value, error)) << error;
    ASSERT_EQ(h.AllObjectives.size(), 1u);
    EXPECT_EQ(h.AllObjectives[0].Name, "Harbour");
    ASSERT_EQ(h.AllObjectives[0].All.size(), 1u);
    EXPECT_EQ(h.AllObjectives[0].All[0].type, ObjectiveTypes::Kill);
    EXPECT_EQ(h.AllObjectives[0].All[0].AsociatedObjects[0].AObject.get(), &marker);
    EXPECT_TRUE(h.AllObjectives[0].All[0].AsociatedObjects[0].DisableOnNext);
}

TEST_F(MissionTypes, TheSceneCheckReportsPerLevelArraysThatStopShort) {
    auto& root = object("Gameplay");
    auto& gc_object = object("GameController", &root);
    auto& gc = gc_object.add<Game_Controller>();
    gc.PlayerPositions.resize(16);
    gc.Camera_Positions.resize(12);
    gc.all_Levels.resize(16);
    auto& lc = object("Levels").add<LevelsContoller>();
    lc.TimeCount.resize(16);
    lc.TargetCount.resize(16);
    auto& content = object("Content");
    for (int i = 0; i < 8; ++i) object("Level" + std::to_string(i), &content);
    lc.AllLevels = &content;
    auto& animals = object("Animals");
    for (int i = 0; i < 14; ++i) object("Animal" + std::to_string(i), &animals);
    lc.TargetsObject = &animals;

    const auto problems = check_level_arrays(world().scene(), 16);
    auto reported = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_TRUE(reported(
        "Gameplay/GameController: Game_Controller.Camera_Positions has 12 entries; missing "
        "level indexes 12 to 15"));
    EXPECT_TRUE(
        reported("Levels: LevelsContoller.AllLevels (children) has 8 entries; missing level "
                 "indexes 8 to 9"));
    EXPECT_TRUE(reported(
        "LevelsContoller.TargetsObject (children) has 14 entries; missing level indexes 14 to 15"));
    EXPECT_FALSE(reported("Game_Controller.PlayerPositions"));
}

}  // namespace
}  // namespace game::testing

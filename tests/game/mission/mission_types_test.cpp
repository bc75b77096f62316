/*
 * Checks the bridge between scene data and the mission classes: fields and operations reached by
 * name, nested objective records carried through engine::Value, and checks that find level data
 * too short or incomplete before play. The fixture registers the types first, since lookups, scene
 * loads and calls by name go through the type registry. check_level_arrays looks at the lengths of
 * per-level arrays, objective_list_problems at the entries that objectives and the fixed steps of
 * certain levels address. Loading a scene reports findings of the second kind as errors.
 */
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

#include <gmock/gmock.h>

#include <functional>
#include <string_view>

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
    // Scenes address fields by these strings, so the exact spelling, underscores and capitals
    // included, is part of the scene format. Renaming a field in the registry breaks the scenes
    // that set it.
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
    const auto& registry = engine::TypeRegistry::current();
    for (const auto& [type, names] : fields) {
        const engine::TypeInfo* info = registry.find(type);
        // Ends the test when a type is missing, since the next line reads through the pointer.
        ASSERT_NE(info, nullptr) << type;
        for (const char* name : names) EXPECT_NE(info->field(name), nullptr) << type << "." << name;
    }
    // The low order creates the clock ahead of the controllers in the same batch, so a controller
    // can set its time during creation.
    EXPECT_EQ(registry.find("Timer")->info().creation_order, -100);

    GlobalScripts::CurrLevelIndex = 12;
    object("Clock").add<Timer>();
    auto& h = object("Tracker").add<ObjectiveHandler>();
    Objective kill;
    kill.type = ObjectiveTypes::Kill;
    kill.AsociatedObjects.resize(2);
    // 13 lists give indexes 0 to 12, just enough for level 12.
    h.AllObjectives.assign(
        13, Level{.SwitchPlayer = false, .PositionRef = {}, .Name = "", .All = {kill}});
    EXPECT_TRUE(engine::call_operation(h, "InitObjeiveMech"));
    // Two associated objects count as two enemies, and level 12 allows 40 seconds for each: 2 * 40
    // = 80.
    EXPECT_EQ(Timer::timemanager->time, 80.0f);
    EXPECT_TRUE(engine::call_operation(h, "EnemyKilled"));
    EXPECT_EQ(h.KilledEnem, 1);
}

TEST_F(MissionTypes, ObjectiveRecordsAreFilledFromSceneValues) {
    auto& h = object("Tracker").add<ObjectiveHandler>();
    auto& marker = object("Marker");
    const engine::FieldInfo* field =
        engine::TypeRegistry::current().find("ObjectiveHandler")->field("AllObjectives");
    ASSERT_NE(field, nullptr);
    Level level;
    level.Name = "Harbour";
    Objective o;
    o.type = ObjectiveTypes::Kill;
    o.AsociatedObjects.push_back(
        {.DisableOnNext = true, .Prefab = {}, .AObject = &marker, .Instanced = {}});
    level.All = {o};
    // A loose handler on no object, there to hold the list that get() turns into a value.
    ObjectiveHandler source;
    source.AllObjectives = {level};
    const engine::Value value = field->get(source);
    std::string error;
    ASSERT_TRUE(field->set(h, value, error)) << error;
    // Sizes are asserted before indexing, so a failed conversion ends the test instead of reading
    // past the end.
    ASSERT_EQ(h.AllObjectives.size(), 1u);
    EXPECT_EQ(h.AllObjectives[0].Name, "Harbour");
    ASSERT_EQ(h.AllObjectives[0].All.size(), 1u);
    EXPECT_EQ(h.AllObjectives[0].All[0].type, ObjectiveTypes::Kill);
    // A scene reference has to come back as the same object, not as a copy of it.
    EXPECT_EQ(h.AllObjectives[0].All[0].AsociatedObjects[0].AObject.get(), &marker);
    EXPECT_TRUE(h.AllObjectives[0].All[0].AsociatedObjects[0].DisableOnNext);
}

TEST_F(MissionTypes, TheSceneCheckReportsPerLevelArraysThatStopShort) {
    auto& root = object("Gameplay");
    auto& gc_object = object("GameController", &root);
    auto& gc = gc_object.add<Game_Controller>();
    // The new slots are empty references and still pass: the check counts entries and does not
    // look into them.
    gc.PlayerPositions.resize(16);
    gc.Camera_Positions.resize(12);
    gc.all_Levels.resize(16);
    auto& lc = object("Levels").add<LevelsContoller>();
    lc.TimeCount.resize(16);
    lc.TargetCount.resize(16);
    auto& content = object("Content");
    // For AllLevels and TargetsObject the children of the referenced object are counted, in place
    // of a vector's size.
    for (int i = 0; i < 8; ++i) object("Level" + std::to_string(i), &content);
    lc.AllLevels = &content;
    auto& animals = object("Animals");
    for (int i = 0; i < 14; ++i) object("Animal" + std::to_string(i), &animals);
    lc.TargetsObject = &animals;

    // 16 levels have to be covered. Camera_Positions ends at index 11, so 12 to 15 are missing.
    // AllLevels has to reach just index 9, so its 8 children leave 8 to 9 open.
    const auto problems = check_level_arrays(world().scene(), 16);
    auto reported = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    // The exact count shows that the arrays with 16 entries raise nothing.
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

/// Objective lists for levels 0 to 15 that every fixed step can use: objective 0 of each level
/// has four placed objects.
std::vector<Level> sound_objective_lists(engine::SceneObject& marker) {
    // Four objects, because the step of level 13 reaches object 3, the highest index a fixed step
    // uses. AObject is set because that is the object a step switches off.
    Objective first;
    first.type = ObjectiveTypes::Kill;
    first.AsociatedObjects.assign(4, {.DisableOnNext = false, .Prefab = {}, .AObject = &marker, .Instanced = {}});
    return std::vector<Level>(16, Level{.SwitchPlayer = false, .PositionRef = {}, .Name = "", .All = {first}});
}

TEST_F(MissionTypes, TheSceneCheckRefusesObjectiveListsWhoseStepsAddressMissingEntries) {
    auto& marker = object("Marker");
    // The check asks whether a Prefab is set, so a scene object wrapped in a TemplateRef is
    // enough.
    const engine::TemplateRef copied{engine::Handle<engine::SceneObject>(object("SoldierTemplate"))};
    struct Case {
        const char* what;
        // Changes one thing in a sound set of lists, so a message can be traced to that change.
        std::function<void(std::vector<Level>&)> spoil;
        const char* problem;  // empty: none
    };
    // With three objects, index 2 is still valid in level 13 and just object 3 is reported.
    // Cutting to 14 lists drops levels 14 and 15, yet one message results, since level 15 has no
    // fixed step. A Prefab needs AObject as the place for its copy, and SwitchPlayer needs
    // PositionRef as the place to move to.
    const Case cases[] = {
        {"sound lists", [](std::vector<Level>&) {}, ""},
        {"level 13 with three objects", [](auto& l) { l[13].All[0].AsociatedObjects.resize(3); },
         "level 13: its fixed step switches off object 3 of objective 0, which has 3 objects"},
        {"level 11 without objectives", [](auto& l) { l[11].All.clear(); },
         "level 11: its fixed step switches off object 1 of objective 0, but the level has no objective 0"},
        {"lists that stop at level 13", [](auto& l) { l.resize(14); },
         "level 14: its fixed step switches off object 1 of objective 0, but the level has no objective 0"},
        {"level 14's object without its object", [](auto& l) { l[14].All[0].AsociatedObjects[1].AObject = {}; },
         "level 14: its fixed step switches off object 1 of objective 0, which has no AObject"},
        {"a copy without a marker",
         [&](auto& l) { l[3].All[0].AsociatedObjects[2] = {.DisableOnNext = true, .Prefab = copied, .AObject = {}, .Instanced = {}}; },
         "level 3, objective 0, object 2: a Prefab without an AObject marker"},
        {"a move without a place", [](auto& l) { l[5].All[0].SwitchPlayer = true; },
         "level 5, objective 0: SwitchPlayer without a PositionRef"},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case, so the changes do not pile up.
        std::vector<Level> lists = sound_objective_lists(marker);
        c.spoil(lists);
        const auto problems = objective_list_problems(lists);
        // In the other cases the whole vector is compared, so an extra message fails the case just
        // as a missing one does.
        if (std::string_view(c.problem).empty())
            EXPECT_TRUE(problems.empty()) << c.what << ": " << ::testing::PrintToString(problems);
        else
            EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.what;
    }
}

TEST_F(MissionTypes, AnObjectiveListThatAFixedStepCannotUseIsALoadError) {
    // A separate world receives the scene; the types come from the registry that the fixture
    // filled.
    engine::World world({.seed = 1, .time = {}});
    // The text holds one level, so the lists end at index 0 and the levels with fixed steps, 11 to
    // 14, are missing.
    const engine::Report report = engine::load_scene_text(world, R"({"objects": [
      {"name": "Tracker", "components": [{"type": "ObjectiveHandler", "fields": {
        "AllObjectives": [{"All": [{"type": 1}]}]}}]}]})", "lists.json");
    std::vector<std::string> errors;
    // Lower severities are left out, so the test passes only if the problem counts as an error.
    for (const auto& p : report.problems())
        if (p.severity == engine::Severity::error) errors.push_back(p.text());
    // Several levels are missing at once, so one message is looked for among the errors.
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(
                            "ObjectiveHandler.AllObjectives: level 13: its fixed step switches off "
                            "object 2 of objective 0, but the level has no objective 0")))
        << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace game::testing

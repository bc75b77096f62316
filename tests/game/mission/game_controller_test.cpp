/*
 * Builds small scenes in code and checks how Game_Controller and GamePlay_Script set up the level
 * selected by GlobalScripts::CurrLevelIndex. Game_Controller acts in stages: adding it publishes
 * the instance and resumes audio, its first frame switches on the level, places player and camera
 * and picks a sky, and later frames keep the opening camera on its marker. A test therefore sets
 * the level index and the arrays before it runs the first frame.
 */
#include "engine/audio/audio.hpp"
#include "engine/render/render.hpp"
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

#include <set>

namespace game::testing {
namespace {

class Bootstrap : public GameFixture {
protected:
    // RenderSettings and Audio go in before a controller is added, because adding one already
    // resumes the audio and its start sets a sky.
    explicit Bootstrap(uint64_t seed = 7) : GameFixture(seed) {
        world().add_subsystem<engine::RenderSettings>();
        world().add_subsystem<engine::Audio>();
    }

    // The references are filled in after add() returns; that is early enough, since start reads
    // them in the first frame.
    Game_Controller& make_controller(int levels, int skies = 3) {
        auto& c = object("GameController").add<Game_Controller>();
        player = &object("Player");
        camera = &object("StartedCamera");
        c._player = player;
        c.Started_Camera = camera;
        for (int i = 0; i < levels; ++i) {
            auto& root = object("Level" + std::to_string(i));
            // Roots begin inactive, so one that is active after start was switched on by the
            // controller.
            root.set_active(false);
            c.all_Levels.emplace_back(&root);
            auto& p = object("PlayerMarker" + std::to_string(i));
            // The index is built into the pose, so a wrong pick shows up: marker 2 stands at (2,
            // 1, 0) turned by euler(0, 20, 0), marker 1 at (1, 1, 0) turned by euler(0, 10, 0).
            p.transform().set_pose({float(i), 1, 0}, engine::euler(0, float(i) * 10, 0));
            c.PlayerPositions.emplace_back(&p);
            auto& m = object("CameraMarker" + std::to_string(i));
            m.transform().set_pose({float(i), 20, -5}, engine::euler(15, 0, 0));
            c.Camera_Positions.emplace_back(&m);
        }
        for (int s = 0; s < skies; ++s) {
            const std::string name = "Sky" + std::to_string(s);
            c.Skyboxes.push_back({name, std::make_shared<engine::Material>(name)});
        }
        return c;
    }

    engine::SceneObject* player = nullptr;
    engine::SceneObject* camera = nullptr;
};

TEST_F(Bootstrap, OnStartTheChosenLevelIsSwitchedOnAndThePlayerAndCameraPlaced) {
    world().service<engine::Audio>().set_paused(true);  // as the front end left it
    GlobalScripts::CurrLevelIndex = 2;
    auto& c = make_controller(4);
    EXPECT_EQ(Game_Controller::instance.get(), &c);
    // No frame has run yet, so the resume comes from creation, not from start.
    EXPECT_FALSE(world().service<engine::Audio>().paused());
    frames(1);
    EXPECT_TRUE(c.all_Levels[2]->active_self());
    EXPECT_FALSE(c.all_Levels[1]->active_self());
    EXPECT_EQ(player->transform().position(), c.PlayerPositions[2]->transform().position());
    EXPECT_LT(engine::angle_between(player->transform().rotation(),
                                    c.PlayerPositions[2]->transform().rotation()),
              0.01f);
    EXPECT_EQ(camera->transform().position(), c.Camera_Positions[2]->transform().position());
    ASSERT_TRUE(world().service<engine::RenderSettings>().sky());
    // Which sky comes up depends on the seed, so a name beginning with "Sky" is enough; rfind from
    // position 0 matches just a prefix.
    EXPECT_EQ(world().service<engine::RenderSettings>().sky()->name().rfind("Sky", 0), 0u);
}

// With even picks among three skies, the chance that 40 loads miss one is about 3 * (2/3)^40,
// below one in a million. The seeds are fixed, so a result repeats from run to run.
TEST(BootstrapSkies, EverySkyComesUpOverRepeatedLoads) {
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // A plain TEST with its own worlds, so it calls reset_statics itself, before each world
        // and once more after the last.
        reset_statics();
        engine::World world(engine::WorldSettings{.seed = seed, .time = {}});
        world.add_subsystem<engine::RenderSettings>();
        world.add_subsystem<engine::Audio>();
        auto& c = world.create_object("GameController").add<Game_Controller>();
        c.all_Levels = c.PlayerPositions =
            c.Camera_Positions = {{}};  // one level, nothing to place
        for (const char* name : {"Dawn", "Noon", "Dusk"})
            c.Skyboxes.push_back({name, std::make_shared<engine::Material>(name)});
        world.step(kFrame);
        seen.insert(world.service<engine::RenderSettings>().sky()->name());
    }
    reset_statics();
    EXPECT_EQ(seen, (std::set<std::string>{"Dawn", "Noon", "Dusk"}));
}

TEST_F(Bootstrap, TheOpeningCameraFollowsItsMarkerWhileItIsActive) {
    GlobalScripts::CurrLevelIndex = 1;
    auto& c = make_controller(2);
    frames(1);
    auto& marker = *c.Camera_Positions[1];
    marker.transform().set_position({7, 8, 9});
    frames(1);
    EXPECT_EQ(camera->transform().position(), (engine::Vec3{7, 8, 9}));
    // The marker stays put this time: the camera comes back because its position is written again
    // in the next frame, not just when the marker moves.
    camera->transform().set_position({0, 0, 0});  // nothing else can move it
    frames(1);
    EXPECT_EQ(camera->transform().position(), (engine::Vec3{7, 8, 9}));

    camera->set_active(false);
    marker.transform().set_position({-1, -1, -1});
    frames(1);
    EXPECT_EQ(camera->transform().position(), (engine::Vec3{7, 8, 9}));
}

TEST_F(Bootstrap, ALevelBeyondTheArraysSkipsEachStepWithALine) {
    engine::log::Capture log;
    GlobalScripts::CurrLevelIndex = 5;
    make_controller(3, 0);
    // Three frames, so that a message written per frame would push the count below past 2.
    frames(3);
    EXPECT_TRUE(log.contains("Game_Controller: Skyboxes is empty"));
    EXPECT_TRUE(log.contains(
        "Game_Controller: all_Levels has no entry for level 5 (3 entries); step skipped"));
    EXPECT_TRUE(log.contains("Game_Controller: PlayerPositions has no entry for level 5"));
    // Once at start, once for the pinned camera; not every frame.
    EXPECT_EQ(log.count("Camera_Positions has no entry for level 5"), 2);
    EXPECT_EQ(player->transform().position(), (engine::Vec3{0, 0, 0}));
}

TEST_F(Bootstrap, GamePlayScriptOnlyPlacesThePlayer) {
    GlobalScripts::CurrLevelIndex = 1;
    auto& script = object("GamePlay").add<GamePlay_Script>();
    auto& p = object("Player");
    auto& marker0 = object("Marker0");
    auto& marker1 = object("Marker1");
    marker1.transform().set_pose({4, 5, 6}, engine::euler(0, 90, 0));
    script._player = &p;
    script.PlayerPositions = {&marker0, &marker1};
    frames(1);
    EXPECT_EQ(p.transform().position(), (engine::Vec3{4, 5, 6}));
    EXPECT_LT(engine::angle_between(p.transform().rotation(), marker1.transform().rotation()),
              0.01f);
    // No sky is set, which separates this script from Game_Controller.
    EXPECT_FALSE(world().service<engine::RenderSettings>().sky());
}

}  // namespace
}  // namespace game::testing

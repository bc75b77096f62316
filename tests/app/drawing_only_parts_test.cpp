// A figure's template stripped to what the game reads: its drawing-only parts and the bones only
// drawing follows go with their clip tracks; zones, colliders, other components and the parts a
// component names stay, a copy still moves its zones with its clips, and templates that wear no
// skin are no figures and stay whole.
#include "app/commands.hpp"
#include "app/drawing_only_parts.hpp"
#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::testing {
namespace {

// An animal in small: a spine bone the walk turns, carrying a zone, a look bone with two parts,
// an organ the infrared view names, a leg only the skin follows and the skin itself; a body
// part with a collider of its own and a sound beside them.
constexpr const char* kCritter = R"({
  "name": "Critter",
  "components": [
    {"type": "AnimationPlayer", "fields": {"clip": "Walk", "play_automatically": true, "clips": [
      {"name": "Walk", "length": 1.0, "wrap": 1, "tracks": [
        {"path": "Spine", "rotations": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 0.5, "rotation": [0, 90, 0]}]},
        {"path": "Spine/Look", "rotations": [{"time": 0, "rotation": [10, 0, 0]}, {"time": 0.5, "rotation": [30, 0, 0]}]},
        {"path": "Spine/Leg/Knee", "rotations": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 0.5, "rotation": [40, 0, 0]}]}]},
      {"name": "Idle", "length": 2.0, "wrap": 1, "tracks": [
        {"path": "Spine/Look", "rotations": [{"time": 0, "rotation": [5, 0, 0]}]}]}]}},
    {"type": "InfraredController", "fields": {"InfraradParts": [{"ref": 5}]}}],
  "children": [
    {"id": 2, "name": "Spine", "pose": {"position": [0, 1, 0]}, "children": [
      {"name": "Zone", "pose": {"position": [0, 0, 1]}, "components": [{"type": "BoxCollider"}]},
      {"name": "Look", "children": [
        {"name": "Ear", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]},
        {"name": "Nose", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]}]},
      {"id": 5, "name": "Organ", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]},
      {"id": 6, "name": "Leg", "children": [{"id": 7, "name": "Knee"}]},
      {"name": "Skin", "components": [{"type": "SkinnedMeshRenderer", "fields": {
        "bones": [{"ref": 2}, {"ref": 6}, {"ref": 7}],
        "parts": [{"mesh": "Capsule", "bone": 1}, {"mesh": "Capsule", "bone": 2}]}}]}]},
    {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}, {"type": "BoxCollider"}]},
    {"name": "Sound", "components": [{"type": "AudioSource"}]}]
})";

class DrawingOnlyParts : public ::testing::Test {
protected:
    void SetUp() override {
        register_all_types();
        world.add_subsystem<engine::AnimationSystem>();
        const engine::Report r = engine::load_template_text(world, kCritter, "Critter.json");
        ASSERT_TRUE(r.ok());
        critter = engine::find_template(world, "Critter");
        ASSERT_NE(critter, nullptr);
    }
    /// Strips the store's templates; the objects go at the end of the frame.
    std::size_t strip() {
        const std::size_t removed = remove_drawing_only_parts_of_figures(world);
        world.step(1.0 / 60.0);
        return removed;
    }
    /// The paths of a clip's tracks.
    static std::vector<std::string> track_paths(const engine::AnimationPlayer& player, std::string_view clip) {
        std::vector<std::string> paths;
        for (const engine::AnimationClip& c : player.clips())
            if (c.name == clip)
                for (const engine::BoneTrack& t : c.tracks) paths.push_back(t.path);
        return paths;
    }

    engine::World world{engine::WorldSettings{.seed = 1, .time = {}}};
    engine::SceneObject* critter = nullptr;
};

TEST_F(DrawingOnlyParts, GoWithTheBonesOnlyDrawingFollowsAndKeepWhatTheGameReads) {
    // Look with its two parts, Leg with Knee, and the skin.
    EXPECT_EQ(strip(), 6u);

    struct Case {
        const char* path;
        bool kept;
    };
    const Case cases[] = {
        {"Spine", true},       {"Spine/Zone", true},  {"Spine/Organ", true}, {"Body", true},
        {"Sound", true},       {"Spine/Look", false}, {"Spine/Look/Ear", false},
        {"Spine/Leg", false},  {"Spine/Leg/Knee", false}, {"Spine/Skin", false},
    };
    for (const Case& c : cases) EXPECT_EQ(critter->find_child(c.path) != nullptr, c.kept) << c.path;
    EXPECT_NE(critter->find_child("Body")->get<engine::MeshRenderer>(), nullptr)
        << "a part with a collider keeps its drawing too";
}

TEST_F(DrawingOnlyParts, TakeTheirClipTracksWithThemAndLeaveTheRest) {
    strip();
    const auto* player = critter->get<engine::AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(track_paths(*player, "Walk"), std::vector<std::string>{"Spine"});
    EXPECT_TRUE(track_paths(*player, "Idle").empty()) << "a clip with no track left is still there";
    EXPECT_TRUE(player->has_clip("Idle"));
    EXPECT_TRUE(player->missing_bones().empty());
}

TEST_F(DrawingOnlyParts, LeaveACopyWhoseZonesStillMoveWithItsClips) {
    strip();
    engine::SceneObject& copy = world.instantiate(*critter, engine::Vec3(0, 0, 0), engine::kIdentity);
    engine::SceneObject* zone = copy.find_child("Spine/Zone");
    ASSERT_NE(zone, nullptr);
    world.step(1.0 / 60.0);
    const engine::Vec3 before = zone->transform().position();
    for (int i = 0; i < 20; ++i) world.step(1.0 / 60.0);
    const engine::Vec3 after = zone->transform().position();
    // The spine turns toward 90 degrees about +Y: the zone a metre ahead of it swings to the right.
    EXPECT_NEAR(before.x, 0.0f, 0.1f);
    EXPECT_GT(after.x, 0.5f);
    EXPECT_NEAR(after.y, 1.0f, 1e-4f);
}

TEST_F(DrawingOnlyParts, LeaveTemplatesThatWearNoSkinWhole) {
    // A bullet's marker mesh is found by name while its shot is followed.
    const engine::Report r = engine::load_template_text(world, R"({"name": "Shot", "children": [
        {"name": "TopMesh", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]},
        {"name": "Zone", "components": [{"type": "BoxCollider"}]}]})",
                                                        "Shot.json");
    ASSERT_TRUE(r.ok());
    strip();
    const engine::SceneObject* shot = engine::find_template(world, "Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(shot->find_child("TopMesh"), nullptr);
    EXPECT_EQ(critter->find_child("Spine/Look"), nullptr);
}

}  // namespace
}  // namespace app::testing

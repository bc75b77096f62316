/*
 * Exercises the animation components through the routes a scene uses: fields set by registered
 * type name, scene text, template copies and operations called by name. The fixture registers the
 * types and gives its world the animation system, and a test then builds an object and steps the
 * world at a fixed rate. Clip events and bone poses show up only after stepping, while playback
 * state, parameters and load problems are checked straight away. A small counting component on the
 * animated object records which events arrived.
 */
#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"
#include "engine/data/scene_files.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Receives the operation an animation event names.
class Ejector : public Component {
public:
    // The name given here is what clip events put in their "operation" field; the two strings must
    // match for the event to reach this method.
    static void declare(Declaration<Ejector>& type) { type.op("Eject", &Ejector::Eject); }
    void Eject() { ++ejected; }
    int ejected = 0;
};

Value record(std::vector<RecordEntry> entries) { return Value{ValueRecord{std::move(entries)}}; }

/// A bolt clip as a scene file gives it: 0.5 s, an event at half way calling "Eject".
Value bolt_clips() {
    const Value event = record({{"normalized_time", Value{0.5f}}, {"operation", Value{std::string("Eject")}}});
    const Value clip = record({{"name", Value{std::string("Bolt")}},
                               {"length", Value{0.5f}},
                               {"wrap", Value{int32_t(0)}},
                               {"events", Value{ValueList{event}}}});
    return Value{ValueList{clip}};
}

// GoogleTest constructs a new fixture for each test, so a test gets its own world, while the
// constructor repeats the registrations.
class AnimTypesTest : public ::testing::Test {
protected:
    // Registration comes before any lookup: add_from_file finds types by these names, and the
    // event tests need Ejector's operation declared.
    AnimTypesTest() {
        register_anim_types();
        register_type<Ejector>("Ejector");
        world.add_subsystem<AnimationSystem>();
    }

    /// Adds a registered component and sets fields the way scene loading does, before creation.
    Component& add_from_file(SceneObject& o, std::string_view type,
                             std::vector<std::pair<std::string, Value>> fields) {
        const TypeInfo* info = TypeRegistry::current().find(type);
        EXPECT_NE(info, nullptr);
        // Held until the function returns, so creation waits for the loop below to set the fields.
        // A player created earlier would have no clips or clip name to start from.
        auto batch = world.batch_creation();
        Component& c = o.add_component(info->create(), info->info());
        for (const auto& [name, value] : fields) {
            std::string error;
            EXPECT_TRUE(info->field(name)->set(c, value, error)) << name << ": " << error;
        }
        return c;
    }

    World world;
};

TEST_F(AnimTypesTest, PlayerFromAFilePlaysItsClipAndCallsTheNamedOperation) {
    auto& rifle = world.create_object("rifle");
    auto& ejector = rifle.add<Ejector>();
    auto& player = static_cast<AnimationPlayer&>(add_from_file(
        rifle, "AnimationPlayer",
        {{"clips", bolt_clips()}, {"clip", Value{std::string("Bolt")}}, {"play_automatically", Value{true}}}));
    EXPECT_TRUE(player.has_clip("Bolt"));
    EXPECT_TRUE(player.is_playing("Bolt"));
    // The event is due at 0.5 * 0.5 s = 0.25 s, which is frame 15. After 14 frames the clip is at
    // about 0.233 s, so nothing may have fired.
    for (int i = 0; i < 14; ++i) world.step(kFrame);
    EXPECT_EQ(ejector.ejected, 0);
    // Two steps rather than one: frame 15 lands on 0.25 s itself, where rounding could put the
    // event on either side, and frame 16 is clearly past it.
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(ejector.ejected, 1);
    // 46 frames in total reach about 0.767 s. A repeating clip would pass its event again at 0.75
    // s, so a count still at 1 shows that it fires once.
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_EQ(ejector.ejected, 1);
}

TEST_F(AnimTypesTest, CopyOfATemplateCallsItsOwnObject) {
    auto& original = world.templates().create_object("dead_deer");
    original.add<Ejector>();
    auto& tp = original.add<AnimationPlayer>();
    // The event sits at the very end of the clip, so this also covers an event at normalized time
    // 1.0 not being lost when playback finishes.
    tp.add_clip({.name = "deer_died", .length = 0.2,
                 .events = {{.normalized_time = 1.0, .operation = "Eject"}}});
    tp.set_clip("deer_died");

    SceneObject& copy = world.instantiate(original);
    auto* player = copy.get<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->is_playing("deer_died"));
    // 20 frames are about 0.333 s, well past the 0.2 s end.
    for (int i = 0; i < 20; ++i) world.step(kFrame);
    EXPECT_EQ(copy.get<Ejector>()->ejected, 1);
    // The template's own counter stays at 0, which it would not if the copied player still called
    // the object it was copied from.
    EXPECT_EQ(original.get<Ejector>()->ejected, 0);
}

TEST_F(AnimTypesTest, AnimatorParametersFromAFileAreNormalised) {
    // Must exist before the component is added, since the warning checked at the end is logged
    // while the parameters are taken in.
    log::Capture capture;
    auto& dog = world.create_object("dog");
    const Value params{ValueList{
        record({{"name", Value{std::string("speed")}}, {"kind", Value{int32_t(2)}}, {"value", Value{0.5f}}}),
        record({{"name", Value{std::string("Run")}}, {"kind", Value{int32_t(0)}}, {"value", Value{3.0f}}}),
        record({{"name", Value{std::string("odd")}}, {"kind", Value{int32_t(9)}}, {"value", Value{1.0f}}})}};
    auto& animator = static_cast<Animator&>(add_from_file(dog, "Animator", {{"parameters", params}}));
    EXPECT_FLOAT_EQ(animator.get_float("speed"), 0.5f);
    // Kind 0 reads as a bool, so the stored 3.0 counts as true.
    EXPECT_TRUE(animator.get_bool("Run"));
    // The unknown kind 9 does not drop the parameter: it is still readable as a bool, and the log
    // names it.
    EXPECT_TRUE(animator.get_bool("odd"));
    EXPECT_TRUE(capture.contains("parameter 'odd' has an unknown kind"));
}

TEST_F(AnimTypesTest, ScenesCanCallTriggersAndPlaybackByName) {
    auto& o = world.create_object("bridge");
    auto& animator = o.add<Animator>();
    auto& player = o.add<AnimationPlayer>();
    player.add_clip({.name = "Drop", .length = 1.0});
    EXPECT_TRUE(call_operation(animator, "set_trigger", Value{std::string("Fall")}));
    EXPECT_TRUE(animator.consume_trigger("Fall"));
    EXPECT_TRUE(call_operation(player, "play", Value{std::string("Drop")}));
    EXPECT_TRUE(player.is_playing("Drop"));
    EXPECT_TRUE(call_operation(player, "stop"));
    EXPECT_FALSE(player.is_playing());
}

TEST_F(AnimTypesTest, ScenesCarryBoneTracksAndRulesThatMoveTheFigure) {
    // A leg swung by a walk that the animator's "Walk" parameter picks over the idle clip.
    const Report report = load_scene_text(world, R"({"objects": [{"name": "Man", "components": [
        {"type": "Animator", "fields": {"parameters": [{"name": "Walk", "kind": 0, "value": 1}],
            "rules": [{"clip": "Walk", "parameter": "Walk", "fade": 0}, {"clip": "Idle"}]}},
        {"type": "AnimationPlayer", "fields": {"clip": "Idle", "clips": [
            {"name": "Idle", "length": 1, "wrap": 1},
            {"name": "Walk", "length": 1, "wrap": 1, "tracks": [{"path": "Hip/LegL",
                "rotations": [{"time": 0, "rotation": [40, 0, 0]}, {"time": 1, "rotation": [40, 0, 0]}],
                "positions": [{"time": 0, "position": [0.1, 0.9, 0]}]}]}]}}],
        "children": [{"name": "Hip", "children": [{"name": "LegL"}]}]}]})", "walker.json");
    ASSERT_TRUE(report.ok()) << report.lines().front();
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    const SceneObject* leg = world.scene().find("Man")->find_child("Hip/LegL");
    ASSERT_NE(leg, nullptr);
    // Both rotation keys hold 40 degrees, so the expected angle does not depend on how far the
    // clip has played. The player's own clip is "Idle", which has no tracks, so the angle can only
    // come from the rule choosing "Walk"; its zero fade leaves no blend to wait for.
    EXPECT_NEAR(euler_angles(leg->transform().local_rotation()).x, 40.0f, 0.05f);
    EXPECT_FLOAT_EQ(leg->transform().local_position().y, 0.9f);
}

TEST_F(AnimTypesTest, TheValidatorNamesEachMissingBoneOnceAndRulesWithoutTheirClip) {
    // "Hip/Tail" is moved by two clips and by two tracks of one; "Jump" is no clip of the player.
    const Report report = load_scene_text(world, R"({"objects": [{"name": "Dog", "components": [
        {"type": "Animator", "fields": {"rules": [{"clip": "Jump", "parameter": "Up"}, {"clip": "Walk"}]}},
        {"type": "AnimationPlayer", "fields": {"clips": [
            {"name": "Walk", "tracks": [{"path": "Hip/Tail"}, {"path": "Hip"}, {"path": "Hip/Tail"}]},
            {"name": "Run", "tracks": [{"path": "Hip/Tail"}, {"path": "Head"}]}]}}],
        "children": [{"name": "Hip"}]}]})", "dog.json");
    std::vector<std::string> lines;
    for (const Problem& p : report.problems()) lines.push_back(p.text());
    // Counts the report lines containing the fragment, so an expected 1 catches both a missing
    // warning and a repeated one.
    const auto count = [&](std::string_view fragment) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    };
    // Three tracks across the two clips name this path, yet one line is expected.
    EXPECT_EQ(count("dog.json: warning: Dog: AnimationPlayer.clips: a clip moves bone 'Hip/Tail', "
                    "which is not below this object"), 1);
    EXPECT_EQ(count("bone 'Head'"), 1);
    // "Hip" is a real child, so its track is accepted.
    EXPECT_EQ(count("bone 'Hip'"), 0);
    EXPECT_EQ(count("Dog: Animator.rules: rule plays clip 'Jump', which no AnimationPlayer of this object has"), 1);
    EXPECT_EQ(count("clip 'Walk'"), 0);
}

}  // namespace
}  // namespace engine::testing

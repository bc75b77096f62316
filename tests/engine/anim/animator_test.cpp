/*
 * Checks an animator as a store of named parameters: what is set reads back, unknown names give
 * defaults, and a name keeps the kind it was first given. Triggers differ from the other kinds in
 * that consuming one lowers it, while merely asking whether it is set does not. No rules or clips
 * are involved, so nothing but the tests themselves reads or consumes a parameter.
 */
#include "engine/anim/anim.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    // Must stay above `animator`, whose initializer creates an object in this world; members are
    // initialized in the order they are declared.
    World world;
    Animator& animator = world.create_object("dog").add<Animator>();
};

TEST_F(AnimatorTest, ParametersReadBackWhatWasSet) {
    animator.set_bool("Run", true);
    animator.set_float("speed", 0.75f);
    animator.set_integer("state", -3);
    EXPECT_TRUE(animator.get_bool("Run"));
    EXPECT_FLOAT_EQ(animator.get_float("speed"), 0.75f);
    EXPECT_EQ(animator.get_integer("state"), -3);
    animator.set_bool("Run", false);
    EXPECT_FALSE(animator.get_bool("Run"));
}

TEST_F(AnimatorTest, UnknownParametersReadAsDefaults) {
    EXPECT_FALSE(animator.get_bool("Walk"));
    EXPECT_FLOAT_EQ(animator.get_float("speed"), 0.0f);
    EXPECT_EQ(animator.get_integer("state"), 0);
    EXPECT_FALSE(animator.is_trigger_set("Attack"));
    EXPECT_FALSE(animator.consume_trigger("Attack"));
    EXPECT_FALSE(animator.has_parameter("Walk"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheFirstRead) {
    animator.set_trigger("Attack");
    animator.set_trigger("Attack");  // raising twice is still one raise
    EXPECT_TRUE(animator.is_trigger_set("Attack"));
    EXPECT_TRUE(animator.consume_trigger("Attack"));
    EXPECT_FALSE(animator.consume_trigger("Attack"));
    EXPECT_FALSE(animator.is_trigger_set("Attack"));
}

TEST_F(AnimatorTest, ResetTriggerLowersItUnread) {
    animator.set_trigger("Hit");
    animator.reset_trigger("Hit");
    EXPECT_FALSE(animator.consume_trigger("Hit"));
}

TEST_F(AnimatorTest, TriggerOutlivesFrames) {
    animator.set_trigger("Attack");
    // Stepping the world must not lower a trigger that nobody has consumed, so a reader that looks
    // several frames later still sees it.
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    EXPECT_TRUE(animator.consume_trigger("Attack"));
}

TEST_F(AnimatorTest, ParameterKeepsItsKind) {
    log::Capture capture;
    animator.set_bool("Run", true);
    animator.set_float("Run", 0.5f);
    animator.set_trigger("Run");
    EXPECT_TRUE(animator.get_bool("Run"));
    EXPECT_FLOAT_EQ(animator.get_float("Run"), 0.0f);  // read as another kind: the default
    EXPECT_FALSE(animator.consume_trigger("Run"));
    // One report for each refused write, set_float and set_trigger. The reads of the wrong kind
    // add none.
    EXPECT_EQ(capture.count("parameter 'Run' is a bool"), 2);
}

TEST_F(AnimatorTest, DeclaredDefaultsAreNormalised) {
    animator.declare({.name = "zoom", .kind = AnimatorParameterKind::boolean, .value = 5.0});
    animator.declare({.name = "count", .kind = AnimatorParameterKind::integer, .value = 2.7});
    animator.declare({.name = "speed", .kind = AnimatorParameterKind::floating, .value = 0.25});
    EXPECT_TRUE(animator.get_bool("zoom"));
    // 2.7 is cut to 2, not rounded to 3, just as the 5.0 given for a boolean becomes plain true.
    EXPECT_EQ(animator.get_integer("count"), 2);
    EXPECT_FLOAT_EQ(animator.get_float("speed"), 0.25f);
    EXPECT_EQ(animator.parameters().size(), 3u);
}

TEST_F(AnimatorTest, FloatThatIsNotANumberIsStoredAsZero) {
    // A standing agent's speed ratio can come out as 0 / 0.
    animator.set_float("speed", 0.0f / 0.0f);
    // NaN compares unequal to everything, itself included, so this would fail if it had been
    // stored as given.
    EXPECT_FLOAT_EQ(animator.get_float("speed"), 0.0f);
}

TEST_F(AnimatorTest, NearestAnimatorIsFoundUpTheParentChain) {
    auto& child = world.create_object("image", &animator.object());
    // The child has no animator of its own, so the search has to climb to its parent "dog".
    EXPECT_EQ(child.get_in_parent<Animator>(), &animator);
}

}  // namespace
}  // namespace engine::testing

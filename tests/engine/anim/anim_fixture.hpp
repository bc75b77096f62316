#pragma once
// A world with the animation subsystem and one object carrying a player with three clips.
#include "engine/anim/anim.hpp"

#include <gtest/gtest.h>

namespace engine::testing {

inline constexpr double kFrame = 1.0 / 60.0;

class AnimFixture : public ::testing::Test {
protected:
    AnimFixture() {
        world.add_subsystem<AnimationSystem>();
        player.add_clip({.name = "Idle", .length = 1.0, .wrap = WrapMode::loop});
        // Lengths that do not fall on a frame boundary, so "which frame ends it" is unambiguous.
        player.add_clip({.name = "Bolt", .length = 0.51});
        player.add_clip({.name = "Reload", .length = 1.01});
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }

    World world;
    AnimationPlayer& player = world.create_object("rifle").add<AnimationPlayer>();
};

}  // namespace engine::testing

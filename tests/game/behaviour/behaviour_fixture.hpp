#pragma once
// Scenes for the creature, civilian and trigger components, built in code on the targets
// fixture's world (physics, animation, audio, the HUD) with a navigation mesh over flat ground
// and a player that physics triggers notice.
#include "../targets/targets_fixture.hpp"
#include "game/behaviour/behaviour.hpp"

#include <string>
#include <vector>

namespace game::testing {

class BehaviourFixture : public TargetsFixture {
protected:
    BehaviourFixture() {
        wildlife::register_types();
        register_behaviour_types();
        navigation = &world().add_subsystem<engine::NavigationSystem>();
        EXPECT_TRUE(navigation->build(flat_ground(-60, 60)));
    }

    /// Two triangles facing up over the square from (lo, lo) to (hi, hi) at height 0.
    static std::vector<engine::Vec3> flat_ground(float lo, float hi) {
        const engine::Vec3 a{lo, 0, lo}, b{lo, 0, hi}, c{hi, 0, hi}, d{hi, 0, lo};
        return {a, b, c, a, c, d};
    }

    /// The player: tagged "Player", a character mover that triggers meet, health to lose.
    engine::SceneObject& make_player(engine::Vec3 at) {
        engine::SceneObject& p = object("Player");
        p.set_tag("Player");
        p.transform().set_position(at);
        auto& mover = p.add<engine::CharacterMover>();
        mover.set_height(1.8f);
        mover.set_radius(0.4f);
        mover.set_centre({0, 0.9f, 0});
        p.add<DamageCharacter>();
        return p;
    }

    /// Moves `o` and steps two frames of 1/60 s: at least one physics step of 0.02 s, where
    /// trigger contacts are found.
    void teleport(engine::SceneObject& o, engine::Vec3 at) {
        o.transform().set_position(at);
        frames(2);
    }

    /// A sound clip of `seconds` in the audio library's way.
    static std::shared_ptr<engine::SoundClip> clip(const std::string& name, double seconds = 1.0) {
        return engine::SoundClip::tone(name, 440.0, seconds);
    }

    engine::NavigationSystem* navigation = nullptr;
};

}  // namespace game::testing

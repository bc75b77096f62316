#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"

#include <algorithm>
#include <mutex>

namespace engine {

void register_anim_types() {
    register_record<AnimationEvent>("AnimationEvent");
    register_record<RotationKey>("RotationKey");
    register_record<PositionKey>("PositionKey");
    register_record<BoneTrack>("BoneTrack");
    register_record<AnimationClip>("AnimationClip");
    register_type<AnimationPlayer>("AnimationPlayer");
    register_record<AnimatorParameter>("AnimatorParameter");
    register_record<AnimatorRule>("AnimatorRule");
    register_type<Animator>("Animator");
    static std::once_flag checked;
    std::call_once(checked, [] {
        add_component_check<AnimationPlayer>([](const AnimationPlayer& player, CheckReport& report) {
            for (const std::string& path : player.missing_bones())
                report.warning("clips", "a clip moves bone '" + path + "', which is not below this object");
        });
        add_component_check<Animator>([](const Animator& animator, CheckReport& report) {
            const AnimationPlayer* player = animator.object().get<AnimationPlayer>();
            for (const AnimatorRule& rule : animator.rules())
                if (!player || std::none_of(player->clips().begin(), player->clips().end(),
                                            [&](const AnimationClip& c) { return c.name == rule.clip; }))
                    report.warning("rules", "rule plays clip '" + rule.clip + "', which no AnimationPlayer of this object has");
        });
    });
}

}  // namespace engine

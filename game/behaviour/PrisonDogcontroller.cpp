/*
 * Splits the dog's work between a pass over each frame and timed steps. The frame pass measures
 * the distance to the player, lets chase update the agent, derives canPunch and hands over to
 * bite_rhythm, which counts time and calls start_bite. A bite then carries on through two
 * scheduled steps that switch the collider on and off. The dead flag is read again in the frame
 * pass and in both steps, so it takes effect even in the middle of a bite.
 */
#include "game/behaviour/PrisonDogcontroller.hpp"

#include <cmath>

namespace game {

namespace {
constexpr const char* kName = "PrisonDogcontroller";
}  // namespace

void PrisonDogcontroller::on_start() {
    animator = object().get<engine::Animator>();
    navAgent = object().get<engine::NavAgent>();
    audio = object().get<engine::AudioSource>();
    // The volume is live only during a bite; one left on in the scene would bite at first touch.
    set_volume(false);
}

void PrisonDogcontroller::on_frame() {
    engine::SceneObject* player = find_player(*this);
    Target = player;
    // With no player the last distance is kept, but nothing acts on it: the check below skips the
    // chase and the bite.
    if (player) distance = engine::distance(player->transform().position(), transform().position());
    if (dead) {
        stand_dead();
    } else if (missing_.check(player, *this, kName, "Target", "no active object tagged \"Player\"",
                              "the chase and the bite")) {
        if (distance < max_followdistance) chase(*player);
        // Read after chase, which may have just changed the stopping distance. A dog without an
        // agent cannot bite; one at exactly the stopping distance can.
        const engine::NavAgent* agent = navAgent.get();
        canPunch = agent && distance <= agent->stopping_distance();
        if (canPunch) UpdateRotation();
        bite_rhythm();
    }
    YPrevAngle = transform().euler_angles().y;
}

void PrisonDogcontroller::stand_dead() {
    engine::NavAgent* agent = navAgent.get();
    // Once the agent is off, later dead frames end here. The stop comes first, while the agent is
    // still enabled.
    if (!agent || !agent->enabled()) return;
    agent->stop();
    agent->set_enabled(false);
}

void PrisonDogcontroller::chase(const engine::SceneObject& player) {
    engine::NavAgent* agent = navAgent.get();
    if (!missing_.check(agent, *this, kName, "navAgent", "no NavAgent on the dog", "the chase"))
        return;
    if (!agent->enabled()) agent->set_enabled(true);
    agent->set_stopping_distance(navstopdistance);
    agent->set_destination(player.transform().position());
    engine::Animator* anim = animator.get();
    if (!missing_.check(anim, *this, kName, "animator", "no Animator on the dog", "its animation"))
        return;
    // An agent configured to stand (speed 0) runs at no fraction of its speed.
    const float speed = agent->speed();
    // The animation gets a fraction of full speed: moving at 1.75 with a speed of 3.5 gives 0.5.
    anim->set_float("speed", speed > 0.0f ? engine::length(agent->velocity()) / speed : 0.0f);
}

void PrisonDogcontroller::UpdateRotation() {
    const engine::SceneObject* player = Target.get();
    if (!player) return;
    const engine::Vec3 to = player->transform().position() - transform().position();
    // With x given before z, yaw 0 faces +z: a player straight along +x gives atan2(1, 0), which
    // is 90 degrees.
    const float toward = glm::degrees(std::atan2(to.x, to.z));
    const engine::Vec3 angles = transform().euler_angles();
    // At 1/60 s a frame this is 0.1, so a player 90 degrees to the side turns the dog by 9 degrees
    // now, and by less on later frames as the gap closes.
    const float t = static_cast<float>(time().delta()) * kTurnRate;
    transform().set_euler_angles({angles.x, engine::lerp_angle(angles.y, toward, t), angles.z});
}

// With punchRate 2 and frames of 0.25 s, nine frames raise rate from 0 to 2.25 and the tenth
// starts the bite, so bites come 2.5 s apart.
void PrisonDogcontroller::bite_rhythm() {
    if (!canPunch) {
        punch = false;
        return;
    }
    // The frame that lets a bite start resets the count and adds nothing to it.
    if (rate > punchRate) {
        rate = 0.0f;
        punch = true;
    } else {
        rate += static_cast<float>(time().delta());
    }
    if (punch) start_bite();
}

void PrisonDogcontroller::start_bite() {
    punch = false;
    engine::AudioSource* source = audio.get();
    if (source) {
        // The bark's clip and loop are cleared here and set again in re_offcollider.
        source->set_clip(nullptr);
        source->loop = false;
        source->stop();
    }
    if (engine::Animator* anim = animator.get()) anim->set_trigger("Attack");
    schedule(kBiteOnDelay, [this] { re_oncollider(); }, engine::Clock::game, "re_oncollider");
    schedule(kBiteOffDelay, [this] { re_offcollider(); }, engine::Clock::game, "re_offcollider");
    // The sound comes last, so a dog with no AudioSource still attacks.
    if (missing_.check(source, *this, kName, "audio", "no AudioSource on the dog", "its sound") &&
        attacksound.asset)
        source->play_one_shot(attacksound.asset, kAttackVolume);
}

void PrisonDogcontroller::re_oncollider() {
    // A dog that died during the bite's first half does not bite.
    if (!dead) set_volume(true);
}

void PrisonDogcontroller::re_offcollider() {
    // Done before the dead test, so a dog that dies during a bite does not keep its volume on;
    // only the bark is skipped.
    set_volume(false);
    if (dead) return;
    engine::AudioSource* source = audio.get();
    if (!source) return;
    source->set_clip(barksound.asset);
    source->loop = true;
    source->play();
}

void PrisonDogcontroller::set_volume(bool on) {
    engine::CapsuleCollider* volume = enemycol.get();
    if (!missing_.check(volume, *this, kName, "enemycol", "not set", "the bite volume")) return;
    volume->set_enabled(on);
}

void PrisonDogcontroller::declare(engine::Declaration<PrisonDogcontroller>& type) {
    type.field("animator", &PrisonDogcontroller::animator)
        .field("navAgent", &PrisonDogcontroller::navAgent)
        .field("audio", &PrisonDogcontroller::audio)
        .field("Target", &PrisonDogcontroller::Target)
        .field("distance", &PrisonDogcontroller::distance)
        .field("dead", &PrisonDogcontroller::dead)
        .field("navstopdistance", &PrisonDogcontroller::navstopdistance, engine::non_negative())
        .field("canPunch", &PrisonDogcontroller::canPunch)
        .field("punch", &PrisonDogcontroller::punch)
        .field("punchRate", &PrisonDogcontroller::punchRate, engine::non_negative())
        .field("rate", &PrisonDogcontroller::rate)
        .field("YPrevAngle", &PrisonDogcontroller::YPrevAngle)
        .field("max_followdistance", &PrisonDogcontroller::max_followdistance, engine::non_negative())
        .field("enemycol", &PrisonDogcontroller::enemycol)
        .field("barksound", &PrisonDogcontroller::barksound)
        .field("attacksound", &PrisonDogcontroller::attacksound)
        .op("UpdateRotation", &PrisonDogcontroller::UpdateRotation)
        .op("re_oncollider", &PrisonDogcontroller::re_oncollider)
        .op("re_offcollider", &PrisonDogcontroller::re_offcollider);
}

}  // namespace game

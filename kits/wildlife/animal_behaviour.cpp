/*
 * Runs an animal as a state machine stepped once per frame: `on_frame` finds the player and the
 * agent, `choose` picks a state from the distance, `enter` resets the leg on a change, and one
 * handler per living state steers the agent. Roaming, fleeing and chasing share `has_leg_`, which
 * means that the current state has already set a destination. `ApplyDamage` acts between these
 * steps: it can mark the animal startled, which `choose` reads later, or make it dead, after which
 * `on_frame` does nothing.
 */
#include "kits/wildlife/animal_behaviour.hpp"

#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"

#include <cmath>
#include <limits>

namespace wildlife {

namespace {

/// A fleeing animal runs on until the player is this much farther than `FleeDistance`, so it
/// does not stop and start at the edge.
constexpr float kFleeHysteresis = 1.25f;
/// Metres the player moves before a chase plans again.
constexpr float kReplanDistance = 0.5f;

engine::Vec3 flat(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }

/// The component `kept` still points at when it is alive on `object`, else the object's first
/// one of that type, which `kept` then holds.
template <class T>
T* kept_component(engine::Handle<T>& kept, const engine::SceneObject& object) {
    if (T* t = kept.get(); t && !t->is_destroyed()) return t;
    T* found = object.get<T>();
    // A failed search stores null, so an object without the component is searched again on the
    // next call.
    kept = found;
    return found;
}

}  // namespace

void AnimalBehaviour::on_create() {
    CurrentHealth = StartingHealth;
    // Roaming destinations are measured from this point, so an animal drifts back to it after a
    // chase or flight.
    home_ = transform().position();
}

engine::Animator* AnimalBehaviour::animator() { return kept_component(animator_, object()); }

engine::NavAgent* AnimalBehaviour::agent() { return kept_component(agent_, object()); }

engine::SceneObject* AnimalBehaviour::player() {
    engine::SceneObject* kept = player_.get();
    // A kept player that changed scene, was deactivated or lost its tag fails this test and is
    // replaced by a new tag search.
    if (kept && &kept->scene() == &scene() && !kept->is_destroyed() && kept->active_in_hierarchy() &&
        kept->compare_tag(PlayerTag))
        return kept;
    engine::SceneObject* found = scene().find_with_tag(PlayerTag);
    player_ = found;
    return found;
}

void AnimalBehaviour::ApplyDamage(float damage) {
    // NaN would spread into the health, and `CurrentHealth <= 0` would then never be true, so the
    // animal could not die.
    if (!std::isfinite(damage)) {
        engine::log::warn(engine::log::str("\"", object().name(), "\" ignores damage that is not a number"));
        return;
    }
    CurrentHealth -= damage;
    // Zero or negative damage does not startle; a negative amount raises the health.
    if (damage > 0.0f && FleeDistance > 0.0f) startled_ = true;
    // Later hits still lower the health, but the state check keeps `die` from running again.
    if (CurrentHealth <= 0.0f && state_ != AnimalState::dead) die();
}

void AnimalBehaviour::die() {
    state_ = AnimalState::dead;
    if (engine::NavAgent* a = agent(); a && a->is_active_and_enabled()) a->stop();
    if (engine::Animator* a = animator(); a && !DeadParameter.empty()) a->set_bool(DeadParameter, true);
}

void AnimalBehaviour::on_frame() {
    if (state_ == AnimalState::dead) return;
    const float dt = float(time().delta());
    engine::SceneObject* player = this->player();
    const float distance = player ? engine::distance(player->transform().position(), transform().position())
                                  : std::numeric_limits<float>::infinity();
    engine::NavAgent* agent = this->agent();
    // A disabled agent counts as absent: the moving states do nothing, while an attack still turns
    // the animal and strikes.
    if (agent && !agent->is_active_and_enabled()) agent = nullptr;
    if (!agent && !warned_no_agent_) {
        warned_no_agent_ = true;
        engine::log::warn(engine::log::str("animal \"", object().name(), "\" has no enabled navigation agent: it stands"));
    }

    const AnimalState next = choose(player, distance);
    if (next != state_) enter(next, agent);
    // `player` is not null in the first three cases, because `choose` returns roaming when there
    // is none.
    switch (state_) {
        case AnimalState::attacking: attack(agent, *player, dt); break;
        case AnimalState::fleeing: if (agent) flee(*agent, *player); break;
        case AnimalState::chasing: if (agent) chase(*agent, *player); break;
        case AnimalState::roaming: if (agent) roam(*agent, dt); break;
        case AnimalState::dead: break;
    }
    if (engine::Animator* a = animator(); a && agent && !SpeedParameter.empty())
        a->set_float(SpeedParameter, engine::length(agent->velocity()));
}

AnimalState AnimalBehaviour::choose(const engine::SceneObject* player, float distance) const {
    if (!player) return AnimalState::roaming;
    // This comes before the flee test, so even a startled animal attacks a player within range.
    if (AttackRange > 0.0f && distance <= AttackRange) return AnimalState::attacking;
    if (FleeDistance > 0.0f) {
        // With `FleeDistance` 20, flight starts below 20 metres and lasts until the player is 25
        // away.
        const float keep = state_ == AnimalState::fleeing ? FleeDistance * kFleeHysteresis : FleeDistance;
        if (distance < keep || startled_) return AnimalState::fleeing;
    }
    if (ChaseDistance > 0.0f && distance < ChaseDistance) return AnimalState::chasing;
    return AnimalState::roaming;
}

void AnimalBehaviour::enter(AnimalState next, engine::NavAgent* agent) {
    state_ = next;
    // Makes the new state set its own destination; otherwise roaming would first finish the leg
    // left by a chase.
    has_leg_ = false;
    // A new animal is already roaming and does not pass through here, so its pause starts at 0 and
    // its first leg begins without a wait.
    if (next == AnimalState::roaming) pause_left_ = RoamPause;
    if (!agent) return;
    if (next == AnimalState::attacking) agent->stop();
    else agent->resume();
}

void AnimalBehaviour::roam(engine::NavAgent& agent, float dt) {
    agent.set_speed(RoamSpeed);
    // Past this line the leg has ended, by arrival or by losing its path, or none was set. An
    // ended leg starts the pause, which is then counted down frame by frame.
    if (has_leg_ && agent.has_path() && !agent.has_arrived()) return;
    if (has_leg_) {
        has_leg_ = false;
        pause_left_ = RoamPause;
    }
    pause_left_ -= dt;
    if (pause_left_ > 0.0f) return;
    const engine::Vec2 offset = random().inside_unit_circle() * RoamRadius;
    // The circle's y becomes world z: radius 15 and a point (0.6, -0.4) give home plus 9 on x and
    // minus 6 on z.
    agent.set_destination(home_ + engine::Vec3{offset.x, 0.0f, offset.y});
    has_leg_ = true;
}

void AnimalBehaviour::flee(engine::NavAgent& agent, const engine::SceneObject& player) {
    agent.set_speed(RunSpeed);
    // The destination stays fixed while the leg lasts, even if the player moves meanwhile.
    if (has_leg_ && agent.has_path() && !agent.has_arrived()) return;
    // A startled animal runs one flight, then only the player's nearness keeps it running.
    if (has_leg_) startled_ = false;
    const engine::Vec3 here = transform().position();
    engine::Vec3 away = engine::normalized(flat(here - player.transform().position()));
    // Straight above or below the player there is no horizontal direction away, so the animal's
    // own backward direction is used, and a world axis if that is vertical too.
    if (engine::length(away) == 0.0f) away = -engine::normalized(flat(transform().forward()));
    if (engine::length(away) == 0.0f) away = engine::axis::forward;
    agent.set_destination(here + away * FleeLength);
    has_leg_ = true;
}

void AnimalBehaviour::chase(engine::NavAgent& agent, const engine::SceneObject& player) {
    agent.set_speed(RunSpeed);
    const engine::Vec3 target = player.transform().position();
    // Compares with the point last planned for, not with the previous frame, so slow movement adds
    // up until it passes the limit.
    if (has_leg_ && engine::distance(target, chased_point_) <= kReplanDistance) return;
    agent.set_destination(target);
    chased_point_ = target;
    has_leg_ = true;
}

void AnimalBehaviour::attack(engine::NavAgent* agent, engine::SceneObject& player, float dt) {
    if (agent) agent->stop();
    const engine::Vec3 toward = flat(player.transform().position() - transform().position());
    if (engine::length(toward) > 0.0f) {
        const engine::Quat goal = engine::look_rotation(toward);
        transform().set_rotation(engine::rotate_towards(transform().rotation(), goal, TurnSpeed * dt));
    }
    // The clock runs only while attacking and is not reset by `enter`. With an interval of 1.5, an
    // animal that breaks off at 1.0 strikes 0.5 seconds after it attacks again.
    attack_clock_ += dt;
    if (attack_clock_ < AttackInterval) return;
    attack_clock_ = 0.0f;
    if (engine::Animator* a = animator(); a && !AttackTrigger.empty()) a->set_trigger(AttackTrigger);
    engine::send_operation_upwards(player, "ApplyDamage", engine::Value{AttackDamage});
}

void AnimalBehaviour::declare(engine::Declaration<AnimalBehaviour>& type) {
    type.field("StartingHealth", &AnimalBehaviour::StartingHealth)
        .field("CurrentHealth", &AnimalBehaviour::CurrentHealth)
        .field("RoamRadius", &AnimalBehaviour::RoamRadius)
        .field("RoamSpeed", &AnimalBehaviour::RoamSpeed)
        .field("RoamPause", &AnimalBehaviour::RoamPause)
        .field("RunSpeed", &AnimalBehaviour::RunSpeed)
        .field("FleeDistance", &AnimalBehaviour::FleeDistance)
        .field("FleeLength", &AnimalBehaviour::FleeLength)
        .field("ChaseDistance", &AnimalBehaviour::ChaseDistance)
        .field("AttackRange", &AnimalBehaviour::AttackRange)
        .field("AttackDamage", &AnimalBehaviour::AttackDamage)
        .field("AttackInterval", &AnimalBehaviour::AttackInterval)
        .field("TurnSpeed", &AnimalBehaviour::TurnSpeed)
        .field("PlayerTag", &AnimalBehaviour::PlayerTag)
        .field("SpeedParameter", &AnimalBehaviour::SpeedParameter)
        .field("AttackTrigger", &AnimalBehaviour::AttackTrigger)
        .field("DeadParameter", &AnimalBehaviour::DeadParameter)
        .op("ApplyDamage", &AnimalBehaviour::ApplyDamage);
}

}  // namespace wildlife

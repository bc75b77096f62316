#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <string>

namespace engine {
class Animator;
class NavAgent;
}  // namespace engine

namespace wildlife {

/// What an animal is doing.
enum class AnimalState { roaming, fleeing, chasing, attacking, dead };

/// Drives a wild animal over the navigation mesh with the `NavAgent` on its object: it roams
/// around where it started, flees from the player inside `FleeDistance`, chases inside
/// `ChaseDistance` and attacks inside `AttackRange` (a distance of 0 switches that behaviour
/// off), checked in that order: attack, flee, chase, roam. It holds the animal's health, which
/// damage delivered under the name "ApplyDamage" lowers; at 0 or below it dies once and stands.
/// Being hurt makes an animal that can flee run from the player wherever the player is. The
/// player is the active object tagged `PlayerTag`: the one found is kept while it stays active,
/// tagged and alive, and looked up again only then; attacks deliver `AttackDamage` to it as
/// "ApplyDamage". Everything runs in game time.
class AnimalBehaviour : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<AnimalBehaviour>& type);

    /// Health at the start; the current health is set to it when the component is created.
    float StartingHealth = 100.0f;
    float CurrentHealth = 100.0f;

    /// Metres around the starting point it wanders.
    float RoamRadius = 15.0f;
    /// Metres per second while roaming.
    float RoamSpeed = 1.5f;
    /// Game seconds it stands between two roaming legs.
    float RoamPause = 3.0f;
    /// Metres per second while fleeing or chasing.
    float RunSpeed = 7.0f;
    /// The player closer than this (metres) makes it flee; 0: it never flees.
    float FleeDistance = 0.0f;
    /// Metres of one flight away from the player.
    float FleeLength = 25.0f;
    /// The player closer than this (metres) makes it chase; 0: it never chases.
    float ChaseDistance = 0.0f;
    /// The player within this (metres) is attacked; 0: it never attacks.
    float AttackRange = 0.0f;
    /// Damage of one attack.
    float AttackDamage = 10.0f;
    /// Game seconds between attacks while in range.
    float AttackInterval = 1.5f;
    /// Degrees per second it turns toward the player while attacking.
    float TurnSpeed = 360.0f;
    std::string PlayerTag = "Player";
    /// Animator parameters it drives when the object has an animator (empty: not driven):
    /// its speed in metres per second, a trigger per attack, a boolean once dead.
    std::string SpeedParameter = "Speed";
    std::string AttackTrigger = "Attack";
    std::string DeadParameter = "Dead";

    float current_health() const { return CurrentHealth; }
    float starting_health() const { return StartingHealth; }
    bool is_dead() const { return state_ == AnimalState::dead; }
    AnimalState state() const { return state_; }

    /// Lowers the health by `damage`; the death comes once, at 0 or below.
    void ApplyDamage(float damage);

    void on_create() override;
    void on_frame() override;

private:
    AnimalState choose(const engine::SceneObject* player, float distance) const;
    void enter(AnimalState next, engine::NavAgent* agent);
    void roam(engine::NavAgent& agent, float dt);
    void flee(engine::NavAgent& agent, const engine::SceneObject& player);
    void chase(engine::NavAgent& agent, const engine::SceneObject& player);
    void attack(engine::NavAgent* agent, engine::SceneObject& player, float dt);
    void die();
    engine::SceneObject* player();
    engine::NavAgent* agent();
    engine::Animator* animator();

    // Found once and kept while they resolve: a scan of the scene or of the object's components
    // every frame for every animal cost more than all the rest of its frame.
    engine::Handle<engine::SceneObject> player_;
    engine::Handle<engine::NavAgent> agent_;
    engine::Handle<engine::Animator> animator_;

    AnimalState state_ = AnimalState::roaming;
    engine::Vec3 home_{0, 0, 0};
    engine::Vec3 chased_point_{0, 0, 0};
    float pause_left_ = 0.0f;
    float attack_clock_ = 0.0f;
    bool startled_ = false;
    bool has_leg_ = false;
    bool warned_no_agent_ = false;
};

}  // namespace wildlife

#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>
#include <vector>

namespace game {

/// Hit points of a huntable body, on the body's root. Zone receivers on its colliders pass the
/// bullet's damage here; when the points run out the body dies: the first kill of the level
/// starts the level-complete sequence, the live body is swapped for a dead-body copy posed like
/// it (under the same parent, so it rides along with whatever carried the body), and the kill is
/// scored on the scene's `ScoreManager`.
class DamageManager : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<DamageManager>& type);

    /// Dead-body variants; the index is the death variant (`suffix`).
    std::vector<engine::TemplateRef> deadbody;
    /// Current hit points; 0 or below is dead.
    int32_t hp = 100;
    /// Base points of this kill.
    int32_t Score = 10;
    /// Metres from the shooting point to the last damaging hit; scored with the kill.
    float distancedamage = 0.0f;

    /// Level-ending kills counted in the current level; the HUD shows it and resets it.
    static int32_t KilledAnimal;
    /// True once a kill has ended the current level; cleared whenever a body starts.
    static bool isDead;

    /// Damage without a zone: the per-frame check finds the body dead on the next frame.
    /// `velosity` is accepted and ignored.
    void ApplyDamage(int32_t damage, engine::Vec3 velosity, float distance);
    /// Damage from a zone: a hit that kills runs `Dead` at once with the zone's `suffix`.
    void ApplyDamage(int32_t damage, engine::Vec3 velosity, float distance, int32_t suffix);
    /// The death sequence: level outcome on the level's first kill, the body swap, the score.
    /// Runs once per body; the body is deactivated and removed a second later even when no
    /// dead-body variant matches `suffix`.
    void Dead(int32_t suffix);
    /// Scores the kill: `Score`, five-fold for variant 2, at `distancedamage`.
    void AfterDead(int32_t suffix);
    /// Places `dst` (and, by child names, its children) where `src` (and its namesakes) are.
    /// Only position and rotation are copied.
    static void CopyTransformsRecurse(const engine::Transform& src, engine::SceneObject& dst);

    /// True once `Dead` has run on this body.
    bool death_handled() const { return death_handled_; }

    void on_start() override;
    void on_frame() override;

private:
    /// Lowers `hp` and records `distance`; false when the body was already dead.
    bool take(int32_t damage, float distance);
    void end_level();
    void swap_body(int32_t suffix);

    bool death_handled_ = false;
};

/// Seconds of game time between the swap and the removal of the live body.
inline constexpr double kDeadBodyRemoveDelay = 1.0;
/// The global time scale after the level-ending kill.
inline constexpr double kKillTimeScale = 0.3;

}  // namespace game

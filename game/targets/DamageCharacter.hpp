#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace game {

/// Float health with a health bar, for enemies (tag "Enemy"), the player (tag "Player") and
/// other bodies such as a lion. Bullets reach it through "ApplyDamage" up the struck object's
/// parent chain; contact volumes call `ApplyDamage` directly. An enemy's death is reported to
/// the objective tracker, the player's death fails the level; either happens once.
class DamageCharacter : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<DamageCharacter>& type);

    /// Full health.
    float TotalHealth = 100.0f;
    /// Current health; set to `TotalHealth` when the component starts.
    float currentHealth = 100.0f;
    /// Dead-body template placed at death (optional); the body itself is then removed.
    engine::TemplateRef DeathObject;
    /// The bar's fill; its parent object is the whole bar, shown on damage, hidden at death.
    engine::Handle<engine::UiImage> HealthBar;
    bullettime::SoundRef hitsound;
    bullettime::SoundRef deadSound;
    /// Plays the two clips.
    engine::Handle<engine::AudioSource> audioSource;
    /// True once the player's death has been handled.
    bool PlayerDied = false;

    /// The damage entry of bullets and contact volumes.
    void ApplyDamage(float damageReceived);
    /// The scene-bound damage entry: the hit sound whatever the tag, a diagnostic line, the
    /// lion's flinch, then as `ApplyDamage`.
    void Damage(float damageReceived);
    /// The death step: hides the bar; then, once per life of the component, swaps in
    /// `DeathObject` and fails the level for the player or reports an enemy kill.
    void Death();

    /// True once `Death` has run.
    bool died() const { return died_; }

    void on_start() override;

private:
    void show_bar(bool shown);
    void lose_health(float damage);
    void play_once(const bullettime::SoundRef& clip);

    bool died_ = false;
};

/// `current` / `total` for a fill; a body without full health reads 1 while alive, 0 when dead.
float health_fraction(float current, float total);

}  // namespace game

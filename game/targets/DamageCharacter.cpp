/*
 * Takes float damage, refills a health bar and runs the death step at zero. Both damage entries
 * show the bar and then go through lose_health, which calls Death when nothing is left; scene
 * events can also call Death directly. Two flags divide the work: died_ keeps the outcome to one
 * run, while PlayerDied stops later hits on a dead player from calling Death at all.
 */
#include "game/targets/DamageCharacter.hpp"

#include "engine/anim/anim.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"

namespace game {

// 25 of 100 gives 0.25. The quotient is not clamped here, so -10 of 100 gives -0.1; the total is
// tested first so that a zero total is never divided by.
float health_fraction(float current, float total) {
    if (total > 0.0f) return current / total;
    return current > 0.0f ? 1.0f : 0.0f;
}

void DamageCharacter::on_start() {
    PlayerDied = false;
    died_ = false;
    currentHealth = TotalHealth;
    if (engine::UiImage* bar = HealthBar.get()) bar->set_fill_amount(health_fraction(currentHealth, TotalHealth));
}

void DamageCharacter::play_once(const bullettime::SoundRef& clip) {
    if (!clip) return;
    if (engine::AudioSource* source = audioSource.get()) source->play_one_shot(clip.asset);
}

void DamageCharacter::show_bar(bool shown) {
    engine::UiImage* bar = HealthBar.get();
    if (!bar) return;
    if (engine::SceneObject* whole = bar->object().parent()) whole->set_active(shown);
}

void DamageCharacter::ApplyDamage(float damageReceived) {
    if (object().compare_tag("Player")) play_once(hitsound);
    // Shown before the health drops, because a killing hit hides the bar again in Death.
    show_bar(true);
    lose_health(damageReceived);
}

void DamageCharacter::Damage(float damageReceived) {
    play_once(hitsound);
    show_bar(true);
    engine::log::info("DamageCalled");
    if (object().name().find("Lion") != std::string::npos) {
        if (auto* animator = object().get<engine::Animator>()) animator->set_trigger("Hit");
    }
    lose_health(damageReceived);
}

void DamageCharacter::lose_health(float damage) {
    currentHealth -= damage;
    if (engine::UiImage* bar = HealthBar.get()) bar->set_fill_amount(health_fraction(currentHealth, TotalHealth));
    // PlayerDied stays false for enemies, so a further hit on a dead one calls Death again, which
    // hides the bar that hit just showed.
    if (currentHealth <= 0.0f && !PlayerDied) Death();
}

void DamageCharacter::Death() {
    show_bar(false);
    // The rest once per life: an enemy left in play without a dead-body template would
    // otherwise be reported as killed again on every later hit.
    if (died_) return;
    died_ = true;
    if (engine::SceneObject* body = DeathObject.get()) {
        world().instantiate(*body, transform().position(), transform().rotation());
        // The tag is still read below, so the removal must not free the object within this call.
        world().destroy(object());
    }
    if (object().compare_tag("Player")) {
        play_once(deadSound);
        if (GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get()) hud->Level_Failed();
        PlayerDied = true;
    } else if (object().compare_tag("Enemy")) {
        if (ObjectiveHandler* tracker = ObjectiveHandler::instance.get()) tracker->EnemyKilled();
        play_once(deadSound);
    }
}

void DamageCharacter::declare(engine::Declaration<DamageCharacter>& type) {
    type.field("TotalHealth", &DamageCharacter::TotalHealth)
        .field("currentHealth", &DamageCharacter::currentHealth)
        .field("DeathObject", &DamageCharacter::DeathObject)
        .field("HealthBar", &DamageCharacter::HealthBar)
        .field("hitsound", &DamageCharacter::hitsound)
        .field("deadSound", &DamageCharacter::deadSound)
        .field("audioSource", &DamageCharacter::audioSource)
        .field("PlayerDied", &DamageCharacter::PlayerDied)
        .op("ApplyDamage", &DamageCharacter::ApplyDamage)  // the bullet's delivery by name
        .op("Damage", &DamageCharacter::Damage)
        .op("Death", &DamageCharacter::Death);
}

}  // namespace game

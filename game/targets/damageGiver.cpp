/*
 * Damages the player on entering a trigger volume and flashes the HUD's blood overlay. The start
 * step fetches the overlay from the HUD; each contact shows it, schedules its hiding and then
 * applies the damage.
 */
#include "game/targets/damageGiver.hpp"

#include "game/hud/hud.hpp"
#include "game/targets/DamageCharacter.hpp"

namespace game {

void damageGiver::on_start() {
    engine::SceneObject* controller = scene().find_with_tag("GameController");
    auto* hud = controller ? controller->get<GamePlay_UI_Handler>() : nullptr;
    // Without a HUD the overlay handle keeps the value it had, and contacts still deal damage.
    if (!hud) {
        engine::log::warn("damageGiver: no HUD on the object tagged \"GameController\"");
        return;
    }
    DamageImage = hud->BloodImage;
}

void damageGiver::on_trigger_enter(engine::Collider& other) {
    engine::SceneObject& body = other.object();
    // The tag is read from the object of the entering collider itself, so a collider on an
    // untagged child of the player does nothing.
    if (!body.compare_tag("Player")) return;
    if (engine::SceneObject* blood = DamageImage.get()) blood->set_active(true);
    // Each contact hides the overlay a second after itself, so the first of several quick
    // contacts decides when it goes.
    schedule(kBloodFlashSeconds, [this] { HideImage(); }, engine::Clock::game, "HideImage");
    if (auto* health = body.get_in_parent<DamageCharacter>()) health->ApplyDamage(static_cast<float>(DamageHealth));
}

void damageGiver::HideImage() {
    if (engine::SceneObject* blood = DamageImage.get()) blood->set_active(false);
}

void damageGiver::declare(engine::Declaration<damageGiver>& type) {
    type.field("DamageImage", &damageGiver::DamageImage)
        .field("DamageHealth", &damageGiver::DamageHealth)
        .op("HideImage", &damageGiver::HideImage);
}

}  // namespace game

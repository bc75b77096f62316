/*
 * Copies an animal's current and starting health from the behaviour on the same object and turns
 * them into a bar fill, refreshed when ChangeHealthBar is called rather than on every frame.
 */
#include "game/targets/Change_Health_Bar.hpp"

#include "game/targets/DamageCharacter.hpp"
#include "kits/wildlife/wildlife.hpp"

namespace game {

bool Change_Health_Bar::copy_health() {
    const auto* animal = object().get<wildlife::AnimalBehaviour>();
    if (!animal) return false;
    currentHelth = animal->current_health();
    TotalHealth = animal->starting_health();
    return true;
}

void Change_Health_Bar::on_start() {
    if (!copy_health())
        engine::log::warn(engine::log::str("Change_Health_Bar on \"", object().name(),
                                           "\": no animal behaviour to read the health of"));
}

void Change_Health_Bar::ChangeHealthBar() {
    engine::UiImage* fill = Healthbar.get();
    engine::SceneObject* bar = fill ? fill->object().parent() : nullptr;
    if (bar) bar->set_active(true);
    // The result is ignored: without an animal the fields keep their last values, and those are
    // what gets drawn.
    copy_health();
    if (!fill) return;
    fill->set_fill_amount(health_fraction(currentHelth, TotalHealth));
    // Undoes the showing above, so the bar of a dead animal ends up hidden.
    if (fill->fill_amount() == 0.0f && bar) bar->set_active(false);
}

void Change_Health_Bar::declare(engine::Declaration<Change_Health_Bar>& type) {
    type.field("Healthbar", &Change_Health_Bar::Healthbar)
        .field("currentHelth", &Change_Health_Bar::currentHelth)
        .field("TotalHealth", &Change_Health_Bar::TotalHealth)
        .op("ChangeHealthBar", &Change_Health_Bar::ChangeHealthBar);
}

}  // namespace game

#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/physics/physics.hpp"

#include <cstdint>

namespace game {

/// A trigger volume that hurts the player on contact: the HUD's blood overlay flashes for one
/// second of game time and the player's `DamageCharacter` takes `DamageHealth`.
class damageGiver : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<damageGiver>& type);

    /// The HUD's blood overlay, taken from the HUD on the "GameController" object at start.
    engine::Handle<engine::SceneObject> DamageImage;
    /// Damage per contact.
    int32_t DamageHealth = 10;

    /// Hides the blood overlay.
    void HideImage();

    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
};

/// Game seconds the blood overlay stays after a contact.
inline constexpr double kBloodFlashSeconds = 1.0;

}  // namespace game

#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

namespace game {

/// Mirrors the health of an animal that the animal behaviour drives into a health bar.
class Change_Health_Bar : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Change_Health_Bar>& type);

    /// The bar's fill; its parent object is the whole bar.
    engine::Handle<engine::UiImage> Healthbar;
    /// Copy of the animal's current health.
    float currentHelth = 0.0f;
    /// Copy of the animal's starting health.
    float TotalHealth = 0.0f;

    /// Shows the bar, copies the health again and fills the bar with it; hides the bar when the
    /// fill comes to 0 (health at or below 0).
    void ChangeHealthBar();

    void on_start() override;

private:
    /// False when the object carries no animal behaviour.
    bool copy_health();
};

}  // namespace game

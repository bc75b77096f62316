/*
 * Gives scene buttons two operations that activate or deactivate the panel passed as argument; a
 * missing panel is logged as a warning and changes nothing.
 */
#include "game/frontend/PanelSwitch.hpp"

namespace game {

void PanelSwitch::Show(engine::SceneObject* panel) {
    if (panel) panel->set_active(true);
    else engine::log::warn("PanelSwitch: Show without a panel");
}

void PanelSwitch::Hide(engine::SceneObject* panel) {
    if (panel) panel->set_active(false);
    else engine::log::warn("PanelSwitch: Hide without a panel");
}

void PanelSwitch::declare(engine::Declaration<PanelSwitch>& type) {
    type.op("Show", &PanelSwitch::Show)
        .op("Hide", &PanelSwitch::Hide);
}

}  // namespace game
